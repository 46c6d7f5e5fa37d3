// Where an export went. In a browser the browser says so itself; under the shell the file lands
// in a folder the teacher did not pick, so the shell reports it ("download-saved" with the
// folder and file name, or "download-failed") and the toast names both and offers to open the
// folder. The export pages call exportedToast instead of toast.
import { hasShellEvents, invoke, listen } from '../platform/shell.js';
import { defineActions } from './actions.js';
import { toast } from './toast.js';

/** The export's own toast, where no shell reports the file. */
export function exportedToast(text) {
  if (!hasShellEvents()) toast(text);
}

export function initExportToasts() {
  if (!hasShellEvents()) return;
  listen('download-saved', ({ payload }) => {
    toast(`已导出到「${payload?.folderName ?? ''}」：${payload?.name ?? ''}`,
      { action: 'open-download-folder', label: '打开文件夹' });
  });
  listen('download-failed', ({ payload }) => toast(`导出失败：无法保存「${payload?.name ?? ''}」`));
  defineActions('click', {
    'open-download-folder': () => {
      invoke('open_download_folder').catch((err) => toast(`无法打开文件夹：${err?.message ?? err}`));
    },
  });
}
