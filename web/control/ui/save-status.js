// A save that did not reach the disk is said, and stays said until a save does: local storage
// refusing the record (too large), or the shell finding that WebKit could not write it (a full
// disk, a read-only folder). The teacher is offered the roster's export and the backups.
import { showNotice, clearNotice } from './notice.js';
import { onSaveResult } from './store.js';
import { navigate } from './routes.js';
import { exportRoster } from './roster-import.js';
import { defineActions } from './actions.js';
import { $ } from './dom.js';
import { listen } from '../platform/shell.js';

const KEY = 'save-failed';
let refusedByPage = null;  // the reason local storage gave at the last save
let failedOnDisk = null;   // the reason the shell gave, until it finds a save on disk again

function show() {
  const reason = refusedByPage ?? failedOnDisk;
  if (!reason) { clearNotice(KEY); return; }
  showNotice(KEY, {
    text: `保存失败：更改只保存在内存中（${reason}）`,
    tone: 'warn',
    dismissable: false,
    actions: [{ label: '导出名单', action: 'save-failed-export' }, { label: '打开备份', action: 'save-failed-backups' }],
  });
}

export function initSaveStatus() {
  onSaveResult((reason) => {
    if (reason === refusedByPage) return;
    refusedByPage = reason;
    show();
  });
  listen('store-status', ({ payload }) => {
    failedOnDisk = payload?.ok === false ? String(payload.reason || '本机存储没有写入') : null;
    show();
  });
}

defineActions('click', {
  'save-failed-export': () => exportRoster(),
  'save-failed-backups': () => {
    navigate('settings');
    $('backupSection')?.scrollIntoView({ block: 'start' });
  },
});
