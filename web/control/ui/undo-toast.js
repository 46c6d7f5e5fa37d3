// A way back from the destructive keys: the record's stored text is taken before the action,
// and for eight seconds a toast offers 撤销, which puts that very text back and reloads from it.
import { STORE_KEY } from '../core/state.js';
import { readText } from '../platform/storage.js';
import { recordText, restoreRecord, state } from './store.js';
import { session } from './session.js';
import { renderAll } from './redraw.js';
import { $ } from './dom.js';
import { defineActions } from './actions.js';

export const UNDO_MS = 8000;

let offeredText = null;
let pendingHide = 0;

/** The record as it stands in storage now (as it would be saved, before the first save). */
export function recordBefore() {
  return readText(STORE_KEY) ?? recordText(state);
}

function hide() {
  clearTimeout(pendingHide);
  offeredText = null;
  $('undoToast')?.classList.remove('show');
}

/** Shows `message` with 撤销; a newer offer replaces an older one, whose way back then ends. */
export function offerUndo(message, beforeText) {
  const el = $('undoToast');
  if (!el) return;
  $('undoToastText').textContent = String(message);
  offeredText = beforeText;
  el.classList.add('show');
  clearTimeout(pendingHide);
  pendingHide = setTimeout(hide, UNDO_MS);
}

function undoLast() {
  const text = offeredText;
  hide();
  // A draw running meanwhile commits onto the restored record only if its class is there
  // with the same students (its commit checks).
  if (text === null) return;
  restoreRecord(text);
  // What was shown belonged to the record that is gone.
  session.lastPickBatch = [];
  session.lastPickEntryId = null;
  session.lastGroup = null;
  session.lastSeq = null;
  renderAll();
}

defineActions('click', { 'undo-offer': undoLast });
