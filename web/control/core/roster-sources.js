// What each kind of file becomes before the preview: a .tavloroster is a catalogue; a workbook
// gives one class per non-empty sheet, titled by the sheet; a CSV or text file one class, titled
// by the file name. The refusals are shared by every way a file comes in.
import { parseDelimited } from './delimited-text.js';
import { draftClass } from './roster-table.js';
import { uniqueClassId } from './editor-lines.js';

// A workbook is compressed and may carry pictures: its size says little of the record it makes,
// which the store then accepts or refuses. A text file's characters nearly all reach the record
// (as more characters, in JSON): local storage keeps at most 5 MiB, 2.5 Mi Chinese characters,
// 7.5 MB of them in UTF-8, so a text roster over 8 MB could never be stored.
export const MAX_IMPORT_BYTES = 20 * 1024 * 1024;
export const MAX_TEXT_IMPORT_BYTES = 8 * 1024 * 1024;
export const TOO_LARGE = '文件超过 20 MB';
export const TEXT_TOO_LARGE = '文件超过 8 MB，本机存储放不下这么大的名单';
export const NOT_SPREADSHEET = '文件不是有效的 Excel 表格（可能已损坏，或是网页另存的 .xls），请在 Excel 或 WPS 中另存为 .xlsx 后再导入';
export const NO_CLASS = '表格里没有可导入的学生';

export function fileKind(fileName) {
  const ext = /\.([^.]+)$/.exec(String(fileName))?.[1]?.toLowerCase() ?? '';
  if (ext === 'xlsx' || ext === 'xls') return 'sheet';
  if (ext === 'csv' || ext === 'txt' || ext === 'tsv') return 'text';
  return 'roster';
}

/** Why a file of `bytes` is refused by its size alone, or null. */
export function sizeRefusal(fileName, bytes) {
  if (bytes > MAX_IMPORT_BYTES) return TOO_LARGE;
  if (fileKind(fileName) !== 'sheet' && bytes > MAX_TEXT_IMPORT_BYTES) return TEXT_TOO_LARGE;
  return null;
}

export function fileStem(fileName) {
  const base = String(fileName).split(/[\\/]/).pop();
  const dot = base.lastIndexOf('.');
  return (dot > 0 ? base.slice(0, dot) : base).trim() || '导入的班级';
}

const startsWith = (bytes, magic) => magic.every((b, i) => bytes[i] === b);
const ZIP = [0x50, 0x4b, 0x03, 0x04];
const OLE2 = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

// Workbooks are zip (.xlsx) or OLE2 (.xls) containers, whatever their extension says; anything
// else (an HTML page saved as .xls by old school systems, a cut-off download) is refused here
// rather than read as a one-cell table.
export function checkWorkbookBytes(bytes) {
  if (!startsWith(bytes, ZIP) && !startsWith(bytes, OLE2)) throw new Error(NOT_SPREADSHEET);
}

// Lines like "1 张三" with neither commas nor tabs are split at the first space, as the editor reads them.
function splitSeatedLines(rows) {
  if (rows.some((row) => row.length > 1)) return rows;
  return rows.map(([line = '']) => {
    const match = /^\s*([0-9]+)\s+(.+)$/.exec(line);
    return match ? [match[1], match[2]] : [line];
  });
}

export function textRows(text) {
  return splitSeatedLines(parseDelimited(text));
}

const hasContent = (rows) => rows.some((row) => row.some((cell) => String(cell ?? '').trim() !== ''));

// sheets: [{ name, rows }] → the classes to preview and the sheets left out, with why.
export function draftsFromSheets(sheets) {
  const drafts = [];
  const skipped = [];
  for (const sheet of sheets) {
    const title = String(sheet.name ?? '').trim() || `第 ${drafts.length + skipped.length + 1} 张表`;
    if (!hasContent(sheet.rows)) { skipped.push({ title, reason: '空表' }); continue; }
    const draft = draftClass(title, sheet.rows);
    if (draft.error === '没有学生' && draft.skippedEmpty === 0 && draft.headerRow >= 0) {
      skipped.push({ title, reason: '只有表头' });
      continue;
    }
    drafts.push(draft);
  }
  return { drafts, skipped };
}

export function draftsFromText(fileName, text) {
  return draftsFromSheets([{ name: fileStem(fileName), rows: textRows(text) }]);
}

// The classes the teacher confirmed, ids made from their titles and unique among them.
export function classesFromDrafts(drafts) {
  const classes = [];
  for (const draft of drafts) {
    if (draft.dropped) continue;
    if (draft.error) throw new Error(`${draft.title}：${draft.error}`);
    const title = String(draft.title).trim() || '未命名班级';
    classes.push({ id: uniqueClassId(classes, title), title, students: draft.students });
  }
  if (classes.length === 0) throw new Error(NO_CLASS);
  return classes;
}

// "下载模板": opens in Excel (the byte-order mark tells it UTF-8) and imports as one class.
export const TEMPLATE_FILE_NAME = '班级名单模板.csv';
export const TEMPLATE_CSV = '\uFEFF学号,姓名\r\n1,张三\r\n2,李四\r\n';
