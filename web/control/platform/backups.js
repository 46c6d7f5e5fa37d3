// The page's backups: written and listed by the shell in its backups folder, or kept by the
// browser in IndexedDB when there is no shell. Callers see one interface either way.
import { hasShell, invoke } from './shell.js';
import { afterNextFrame } from './after-frame.js';
import { automaticBackupReason } from '../core/backup-record.js';
import {
  listBrowserBackups, newestBrowserBackup, readBrowserBackup, writeBrowserBackup,
} from './browser-backups.js';

export const canOpenBackupsFolder = () => hasShell();

let pendingText = null;
let lastBrowserBackup;  // { time, text } of the newest, once read; null when there is none
let browserText = null;
let browserLooking = false;
const BROWSER_WRITE_DELAY_MS = 1500;
const written = new Set();

/** Calls `fn` whenever a backup was written (the settings list reads the folder again). */
export function onBackupWritten(fn) { written.add(fn); }
const announce = (name) => { if (name) written.forEach((fn) => fn(name)); return name; };
let lastBrowserWriteMs = Date.now();

function handOver() {
  const text = pendingText;
  pendingText = null;
  if (hasShell()) {
    invoke('record_saved', { text }).then((answer) => announce(answer?.backup)).catch(() => {});
    return;
  }
  // The browser looks a moment later, at the newest text then: never in the frames that end a
  // draw, and one look at a time, so two saves in a row never both take the day's first backup.
  browserText = text;
  if (!browserLooking) {
    browserLooking = true;
    setTimeout(lookInBrowser, BROWSER_WRITE_DELAY_MS);
  }
}

async function lookInBrowser() {
  try {
    if (lastBrowserBackup === undefined) {
      const last = await newestBrowserBackup();
      lastBrowserBackup = last ? { time: new Date(last.at ?? 0), text: last.text } : null;
    }
    const reason = automaticBackupReason(lastBrowserBackup, lastBrowserWriteMs, browserText, new Date(), Date.now());
    if (reason) await writeInBrowser(browserText, reason);
  } catch { /* the browser keeps no backups then; local storage still has the record */ }
  browserLooking = false;
}

function writeInBrowser(text, reason) {
  lastBrowserWriteMs = Date.now();
  lastBrowserBackup = { time: new Date(), text };
  return writeBrowserBackup(text, reason).then(announce);
}

// Handing a large record over costs milliseconds: it waits until the frame showing the change
// (a draw's result) is painted, and the newest text then goes as one hand-over for all saves
// made until that moment.
const HAND_OVER_LATEST_MS = 100;

/** Called with every saved record's text: the shell holds the newest and backs it up when due. */
export function recordSaved(text) {
  const scheduled = pendingText !== null;
  pendingText = text;
  if (!scheduled) afterNextFrame(handOver, HAND_OVER_LATEST_MS);
}

/** Backs up `text` now (before a destructive action, or at the teacher's asking); resolves with its name. */
export async function backupNow(reason, text) {
  if (hasShell()) return announce((await invoke('backup_now', { reason, text }))?.name);
  return writeInBrowser(text, reason);
}

/** { folder, backups: [{ name, reason, time, readable, classes, students, history, error }] }, newest first. */
export async function listBackups() {
  if (hasShell()) return invoke('list_backups');
  return { folder: null, backups: await listBrowserBackups() };
}

export async function readBackup(name) {
  if (hasShell()) return (await invoke('read_backup', { name })).text;
  return readBrowserBackup(name);
}

/** The newest readable backup { name, reason, time?, savedAt, text }, or null. */
export async function newestBackup() {
  if (hasShell()) return invoke('newest_backup');
  const item = await newestBrowserBackup();
  return item && item.readable ? item : null;
}

export function openBackupsFolder() {
  return invoke('open_backups_folder');
}
