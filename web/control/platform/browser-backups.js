// The browser's own backups, without the shell: the newest ten records in IndexedDB, kept by
// write order (never by the clock, which a teacher may set back).
import { BROWSER_BACKUP_LIMIT, recordCounts } from '../core/backup-record.js';
import { formatTimestamp } from '../core/state.js';

const DB_NAME = 'tavlo-backups';
const STORE = 'backups';

let opening = null;

function database() {
  if (!opening) {
    opening = new Promise((ok, fail) => {
      if (typeof indexedDB === 'undefined') { fail(new Error('此浏览器不能保存备份')); return; }
      const request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE, { keyPath: 'id', autoIncrement: true });
      request.onsuccess = () => ok(request.result);
      request.onerror = () => fail(request.error ?? new Error('备份数据库无法打开'));
    });
    opening.catch(() => { opening = null; });
  }
  return opening;
}

function requestOf(mode, work) {
  return database().then((db) => new Promise((ok, fail) => {
    const tx = db.transaction(STORE, mode);
    const result = work(tx.objectStore(STORE));
    tx.oncomplete = () => ok(result.result);
    tx.onerror = () => fail(tx.error ?? new Error('备份没有写入'));
    tx.onabort = () => fail(tx.error ?? new Error('备份没有写入'));
  }));
}

const all = () => requestOf('readonly', (store) => store.getAll());

/** Every backup, newest first, without its text. */
export async function listBrowserBackups() {
  const items = await all();
  return items.reverse().map(({ text: _text, ...rest }) => rest);
}

export function newestBrowserBackup() {
  return requestOf('readonly', (store) => store.openCursor(null, 'prev'))
    .then((cursor) => (cursor ? cursor.value : null));
}

export async function readBrowserBackup(name) {
  const found = (await all()).find((item) => item.name === name);
  if (!found) throw new Error('备份不存在');
  return found.text;
}

export async function writeBrowserBackup(text, reason, now = new Date()) {
  const counts = recordCounts(text);
  const time = formatTimestamp(now);
  const item = { name: `${time} ${reason} ${now.getTime()}`, reason, time, at: now.getTime(), readable: counts !== null, ...counts, text };
  await requestOf('readwrite', (store) => store.add(item));
  const keys = await requestOf('readonly', (store) => store.getAllKeys());
  const stale = keys.slice(0, Math.max(0, keys.length - BROWSER_BACKUP_LIMIT));
  if (stale.length) await requestOf('readwrite', (store) => { stale.forEach((key) => store.delete(key)); return store; });
  return item.name;
}
