// The page's one state record, loaded once at start-up and saved whole after every change.
import { STORE_KEY, UNREADABLE_KEY, defaultState, restoreState, appendHistory } from '../core/state.js';
import { readText, writeText } from '../platform/storage.js';

export let state = defaultState();

export function loadState() {
  const restored = restoreState(readText(STORE_KEY), new Date());
  // A record that could not be taken whole is kept aside before the first save overwrites it.
  if (restored.unreadableText !== null) writeText(UNREADABLE_KEY, restored.unreadableText);
  state = restored.state;
  return state;
}

/**
 * The same text as JSON.stringify(record) for a plain object, built field by field: V8 takes
 * several times longer over one large record than over its fields one at a time.
 */
export function recordText(record) {
  const parts = [];
  for (const key of Object.keys(record)) {
    const text = JSON.stringify(record[key]);
    if (text !== undefined) parts.push(`${JSON.stringify(key)}:${text}`);
  }
  return `{${parts.join(',')}}`;
}

export function save() {
  let text;
  try { text = recordText(state); } catch { return; }
  writeText(STORE_KEY, text);
}

export function logHist(kind, clsTitle, text) {
  appendHistory(state, kind, clsTitle, text, new Date());
  save();
}
