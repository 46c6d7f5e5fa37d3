// The spreadsheet reader lives in its own file (sheet-reader.js beside the page) and is loaded
// the first time a workbook is imported, so the first render never pays for it.
const READER_FILE = 'sheet-reader.js';
let loading = null;

export function loadSheetReader() {
  if (globalThis.tavloSheetReader) return Promise.resolve(globalThis.tavloSheetReader);
  if (loading) return loading;
  loading = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = READER_FILE;
    script.onload = () => (globalThis.tavloSheetReader ? resolve(globalThis.tavloSheetReader) : reject(new Error('表格读取组件无效')));
    script.onerror = () => reject(new Error('无法加载表格读取组件'));
    document.head.appendChild(script);
  }).finally(() => { loading = null; });
  return loading;
}
