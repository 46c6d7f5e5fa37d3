// Keys of a presenter remote (and the plain keyboard) on the roll-call page: PageDown, Space,
// Enter and → draw, PageUp and ← undo, B and "." black out the stage. In the mini capsule only
// the draw keys count. The Ctrl shortcuts live in shortcuts.js.
import { state } from './store.js';
import { isClassRoute } from './routes.js';
import { session } from './session.js';
import { runPick, undoPick } from './roll-call.js';
import { toggleStageBlank } from './stage-blank.js';

const DRAW_KEYS = new Set(['PageDown', ' ', 'Enter', 'ArrowRight']);
const MINI_DRAW_KEYS = new Set(['PageDown', ' ', 'Enter']);
const UNDO_KEYS = new Set(['PageUp', 'ArrowLeft']);
const BLANK_KEYS = new Set(['b', 'B', '.']);
// Space and Enter belong to a control the teacher reached with Tab; PageDown and the rest never do.
const ACTIVATING_KEYS = new Set([' ', 'Enter']);

const onRollCall = () => isClassRoute(state.selected) || state.selected === 'classroom';

const TEXT_INPUT_TYPES = new Set(['', 'text', 'search', 'number', 'email', 'url', 'tel', 'password', 'date', 'time']);

/** Whether the key belongs to the focused element: a text field, a select, the open editor. */
function keyBelongsToFocus(target, key) {
  if (!(target instanceof Element)) return false;
  if (target.closest('.modal-mask.show, [contenteditable=""], [contenteditable="true"], textarea, select')) return true;
  if (target instanceof HTMLInputElement && TEXT_INPUT_TYPES.has(target.type)) return true;
  return ACTIVATING_KEYS.has(key) && target.matches('button, a[href], input, [role="button"], [tabindex]') &&
    target.matches(':focus-visible');
}

function onKeyDown(event) {
  if (state.remoteKeys === false || typeof event.key !== 'string') return;
  if (event.ctrlKey || event.metaKey || event.altKey || event.isComposing) return;
  if (!onRollCall() || document.querySelector('.modal-mask.show')) return;
  if (keyBelongsToFocus(event.target, event.key)) return;
  const key = event.key;
  const draw = session.miniActive ? MINI_DRAW_KEYS.has(key) : DRAW_KEYS.has(key);
  if (draw) {
    // A held key repeats: one press, one draw.
    if (!event.repeat) runPick(false);
  } else if (!session.miniActive && UNDO_KEYS.has(key)) {
    if (!event.repeat) undoPick();
  } else if (!session.miniActive && BLANK_KEYS.has(key)) {
    if (!event.repeat) toggleStageBlank();
  } else {
    return;
  }
  event.preventDefault();
}

export function initRemoteKeys() {
  window.addEventListener('keydown', onKeyDown);
}
