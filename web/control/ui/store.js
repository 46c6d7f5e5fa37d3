// The page's one state record, loaded once at start-up and saved whole after every change,
// and the readers that every page shares. A change starts with update(): apply, save, redraw.
import { STORE_KEY, UNREADABLE_KEY, defaultState, restoreState, appendHistory } from '../core/state.js';
import { fmtNo as formatSeat, shuffle as shuffleWith, findActiveClass } from '../core/draw.js';
import { readText, writeText, tryWriteText } from '../platform/storage.js';
import { renderAll } from './redraw.js';
import { backupNow, recordSaved } from '../platform/backups.js';
import { recordText } from '../core/record-text.js';

export { recordText };

export let state = defaultState();

/** What start-up found in local storage: its save time, and whether the demo stood in for it. */
export const loaded = { savedAt: 0, seeded: true, saves: 0 };
let saves = 0;

function takeState(text) {
  const restored = restoreState(text, new Date());
  state = restored.state;
  // The pages show the first class when the stored id names none; the record says so too.
  const cls = findActiveClass(state);
  if (cls) state.activeClassId = cls.id;
  return restored;
}

export function loadState() {
  const restored = takeState(readText(STORE_KEY));
  // A record that could not be taken whole is kept aside before the first save overwrites it.
  if (restored.unreadableText !== null) writeText(UNREADABLE_KEY, restored.unreadableText);
  Object.assign(loaded, { savedAt: state.savedAt, seeded: restored.seeded, saves });
  return state;
}

/** Replaces the whole record by one read from `text` (a backup) and saves it. */
export function replaceState(text) {
  takeState(text);
  save();
  return state;
}

/** How many saves this page has made: start-up compares it to know the teacher changed nothing yet. */
export const saveCount = () => saves;

/**
 * Puts a record's text back in storage as it was, character for character, and takes the
 * page's state from it (the way back after a destructive key). Redrawing is the caller's.
 */
export function restoreRecord(text) {
  writeText(STORE_KEY, text);
  takeState(text);
  // The shell's copy follows, or a close would keep the record the teacher just took back.
  recordSaved(text);
}

export function save() {
  saves += 1;
  state.savedAt = Date.now();
  let text;
  try { text = recordText(state); } catch { return; }
  const refused = tryWriteText(STORE_KEY, text);
  saveListeners.forEach((fn) => fn(refused));
  recordSaved(text);
}

/**
 * Writes the record's text once, without saving it: the first save then adds to the texts kept
 * from here (record-text.js), where writing all of them held the frame of the session's first
 * draw result some 25 ms with a large record.
 */
export function prepareRecordText() {
  try { recordText(state); } catch { /* the next save reports what fails */ }
}

const saveListeners = new Set();
/** `fn(reason)` after every save: null when local storage took the record. */
export function onSaveResult(fn) { saveListeners.add(fn); }

/**
 * The one way to change the saved state: `change(state)` applies the change, the record is
 * saved, and `redraw` shows it: the whole page unless the caller names a smaller part, nothing
 * when it passes null.
 */
export function update(change, redraw = renderAll) {
  change(state);
  save();
  if (redraw) redraw();
}

/** Appends a history entry and saves; `details` are a roll-call entry's own fields. */
export function logHist(kind, clsTitle, text, details) {
  const entry = appendHistory(state, kind, clsTitle, text, new Date(), details);
  save();
  return entry;
}

export const getCls = () => findActiveClass(state);

/** A seat number as shown; padZero is read at every call so a change shows at the next render. */
export const fmtNo = (n) => formatSeat(n, state.padZero);

export const shuffle = (list) => shuffleWith(list, Math.random);
/** Backs up the record as it stands, before an action that takes something away. */
export function backupBefore(reason) {
  let text;
  try { text = recordText(state); } catch { return; }
  backupNow(reason, text).catch(() => {});
}
