// Touch mode for interactive whiteboards: large, spaced targets (styles/touch.css), controls
// that otherwise wait for a hover always shown, and a long press for what a right click opens.
// "auto" follows the primary pointer: a coarse one (a finger) turns it on.
import { state } from './store.js';

const LONG_PRESS_MS = 500;
const SLOP_PX = 10;  // a finger wobbles; more than this is a scroll or a drag, not a press
const CLICK_AFTER_PRESS_MS = 600;

const coarsePointer = () => typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;

export function touchModeOn() {
  if (state.touchMode === 'on') return true;
  if (state.touchMode === 'off') return false;
  return coarsePointer();
}

export function applyTouchMode() {
  document.body.classList.toggle('touch-mode', touchModeOn());
}

let press = null;  // { id, x, y, target, timer, fired }
let swallowClickUntil = 0;

function cancelPress() {
  if (press) clearTimeout(press.timer);
  press = null;
}

function firePress() {
  const p = press;
  if (!p) return;
  p.fired = true;
  const menu = new MouseEvent('contextmenu', {
    bubbles: true, cancelable: true, composed: true, clientX: p.x, clientY: p.y, button: 2, buttons: 0,
  });
  p.target.dispatchEvent(menu);
  // Something opened: the release must not also tap the element, nor close what just opened.
  p.handled = menu.defaultPrevented;
}

function onPointerDown(event) {
  cancelPress();
  if (!event.isPrimary || event.button !== 0 || !(event.target instanceof Element)) return;
  // Whiteboards often report a finger as a mouse; a mouse long press counts in touch mode.
  if (event.pointerType === 'mouse' && !touchModeOn()) return;
  press = { id: event.pointerId, x: event.clientX, y: event.clientY, target: event.target, fired: false, handled: false };
  press.timer = setTimeout(firePress, LONG_PRESS_MS);
}

function onPointerMove(event) {
  if (!press || event.pointerId !== press.id || press.fired) return;
  if (Math.hypot(event.clientX - press.x, event.clientY - press.y) > SLOP_PX) cancelPress();
}

function onPointerUp(event) {
  if (!press || event.pointerId !== press.id) return;
  if (press.handled) swallowClickUntil = performance.now() + CLICK_AFTER_PRESS_MS;
  cancelPress();
}

function onClickCapture(event) {
  if (swallowClickUntil === 0) return;
  const swallow = performance.now() < swallowClickUntil;
  swallowClickUntil = 0;
  if (!swallow) return;
  event.preventDefault();
  event.stopPropagation();
}

// The engine's own long-press menu would come on top of ours: one menu per press.
function onContextMenuCapture(event) {
  if (!event.isTrusted || !press) return;
  if (press.fired) {
    event.preventDefault();
    event.stopPropagation();
  } else {
    cancelPress();  // the engine was first: its event opens the menu, ours never comes
  }
}

export function initTouchMode() {
  applyTouchMode();
  if (typeof matchMedia === 'function') matchMedia('(pointer: coarse)').addEventListener?.('change', applyTouchMode);
  window.addEventListener('pointerdown', onPointerDown, true);
  window.addEventListener('pointermove', onPointerMove, true);
  window.addEventListener('pointerup', onPointerUp, true);
  window.addEventListener('pointercancel', cancelPress, true);
  window.addEventListener('click', onClickCapture, true);
  window.addEventListener('contextmenu', onContextMenuCapture, true);
}
