// Start-up's second look, just after the first render: when local storage lost the newest
// record (a logout killed WebKit before it wrote, a damaged store was set aside), the newest
// backup is newer and is taken, unless the teacher has already changed something. A store the
// shell set aside is said in a warning that stays until dismissed, whether or not a backup was there.
import { backupIsNewer, recordCounts, BACKUP_REASON_LABELS } from '../core/backup-record.js';
import { newestBackup } from '../platform/backups.js';
import { loaded, replaceState, saveCount } from './store.js';
import { showNotice } from './notice.js';
import { renderAll } from './redraw.js';
import { applyAppearance, applyStageScale } from './theme.js';
import { syncTB } from './top-bar.js';

const ANSWER_WITHIN_MS = 3000;

/** Puts a whole record (a backup's text) in place of the current one, saved and drawn. */
export function adoptRecord(text) {
  replaceState(text);
  syncTB();
  applyStageScale();
  applyAppearance();
  renderAll();
}

/** Resolves once decided; true when the record was replaced by the backup. */
export async function startFromNewerBackup() {
  let backup;
  try {
    backup = await Promise.race([newestBackup(), new Promise((ok) => setTimeout(() => ok(null), ANSWER_WITHIN_MS))]);
  } catch {
    return false;
  }
  // Whatever the teacher did meanwhile is newer than any backup.
  const taken = saveCount() === loaded.saves && backupIsNewer(backup, loaded);
  if (taken) adoptRecord(backup.text);
  const restored = taken
    ? `已从 ${backup.time ? `${backup.time} ` : ''}的备份${labelOf(backup.reason)}恢复名单、历史与统计。`
    : '';
  const setAside = backup?.setAside;
  if (setAside) {
    // The shell found WebKit's store damaged before it opened it, and kept the file as it was.
    const otherwise = recordCounts(backup.text ?? '') === null
      ? '没有找到可以恢复的备份。'
      : '可以在「设置 › 备份与恢复」里选一份备份恢复。';
    showNotice('backup-start', {
      tone: 'warn',
      text: `本机存储的数据文件已损坏，Tavlo 已把它原样保留为 ${setAside.file}。${restored || otherwise}`,
    });
  } else if (taken) {
    const why = loaded.seeded ? '本机存储里没有找到名单记录' : '本机存储里的记录比最新的备份旧';
    showNotice('backup-start', { text: `${why}，${restored}` });
  }
  return taken;
}

const labelOf = (reason) => (BACKUP_REASON_LABELS[reason] ? `（${BACKUP_REASON_LABELS[reason]}）` : '');
