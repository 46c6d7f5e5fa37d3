// Start-up's second look, just after the first render: when local storage lost the newest
// record (a logout killed WebKit before it wrote, a damaged store was set aside), the newest
// backup is newer and is taken, unless the teacher has already changed something.
import { backupIsNewer, BACKUP_REASON_LABELS } from '../core/backup-record.js';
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
  if (saveCount() !== loaded.saves || !backupIsNewer(backup, loaded)) return false;
  adoptRecord(backup.text);
  const when = backup.time ? `${backup.time} ` : '';
  const reason = BACKUP_REASON_LABELS[backup.reason] ?? '';
  const why = loaded.seeded ? '本机存储里没有找到名单记录' : '本机存储里的记录比最新的备份旧';
  showNotice('backup-start', {
    text: `${why}，已从 ${when}的备份${reason ? `（${reason}）` : ''}恢复名单、历史与统计。`,
  });
  return true;
}
