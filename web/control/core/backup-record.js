// Backups as the page sees them: when the browser keeps its own, which reason, what a backup
// holds, and whether one should replace the stored record at start-up.
export const PERIODIC_BACKUP_MS = 10 * 60 * 1000;
export const BROWSER_BACKUP_LIMIT = 10;

// Short, and none the same as a settings row's title, so a row is found by its title alone.
export const BACKUP_REASON_LABELS = {
  daily: '当天首次保存',
  periodic: '定时备份',
  close: '关闭时',
  manual: '手动备份',
  import: '导入名单前',
  'delete-class': '删除班级前',
  'clear-classes': '清空班级前',
  'clear-history': '清空历史前',
  'reset-rounds': '重置点名前',
  restore: '恢复备份前',
  'store-failed': '保存失败时',
};

const dayOf = (date) => `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;

/**
 * The reason a save should be backed up for, or null: the first save of a local day, then at
 * most every ten minutes while the record changes. `last` is the newest backup's
 * { time: Date, text } (null when there is none); `lastWriteMs` when this page last wrote one.
 */
export function automaticBackupReason(last, lastWriteMs, text, now, nowMs) {
  if (!last || dayOf(last.time) !== dayOf(now)) return 'daily';
  if (nowMs - lastWriteMs >= PERIODIC_BACKUP_MS && text !== last.text) return 'periodic';
  return null;
}

/** Classes, students and history entries of a record, for the backup list; null for damaged text. */
export function recordCounts(text) {
  let record;
  try { record = JSON.parse(text); } catch { return null; }
  if (!record || typeof record !== 'object' || Array.isArray(record)) return null;
  const classes = Array.isArray(record.classes) ? record.classes.filter((c) => c && typeof c === 'object') : [];
  const students = classes.reduce((sum, c) => sum + (Array.isArray(c.students) ? c.students.length : 0), 0);
  const history = Array.isArray(record.history) ? record.history.length : 0;
  return { classes: classes.length, students, history, savedAt: typeof record.savedAt === 'number' ? record.savedAt : null };
}

/**
 * Whether the newest backup replaces what local storage gave at start-up: when the stored
 * record was missing or only the seeded demonstration, or when the backup was saved later
 * (a record without a save time counts as older than any backup that has one).
 */
export function backupIsNewer(backup, stored) {
  if (!backup || recordCounts(backup.text) === null) return false;
  if (stored.seeded) return true;
  const backupAt = typeof backup.savedAt === 'number' ? backup.savedAt : 0;
  const storedAt = typeof stored.savedAt === 'number' ? stored.savedAt : 0;
  return backupAt > storedAt;
}
