// The full redraw, owned here so that pages can ask for it without knowing the frame: the
// frame hands its renderer in at start-up; before that a redraw draws nothing.
let renderer = () => {};
let pressing = false;
let pending = false;

export function setRenderAll(fn) {
  renderer = fn;
}

/** Redraws the sidebar, the page of the current route and, in mini mode, the capsule. */
export function renderAll() {
  pending = false;
  renderer();
}

/**
 * The full redraw for a field committed by a press elsewhere: its change fires on that press,
 * and rebuilding the page then would replace the key under the pointer, losing the click.
 * While a press lasts the redraw waits for its click (or its end).
 */
export function renderAllAfterPress() {
  if (pressing) pending = true;
  else renderAll();
}

/** Runs a redraw that waits for the press; the click's action runs after it. */
export function flushPendingRedraw() {
  if (pending) renderAll();
}

export function watchPresses(target) {
  target.addEventListener('pointerdown', () => { pressing = true; }, true);
  const release = () => {
    pressing = false;
    // A press released away from where it began ends without a click.
    if (pending) setTimeout(flushPendingRedraw, 0);
  };
  target.addEventListener('pointerup', release, true);
  target.addEventListener('pointercancel', release, true);
  target.addEventListener('click', flushPendingRedraw);
}
