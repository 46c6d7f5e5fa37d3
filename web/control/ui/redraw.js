// The full redraw, owned here so that pages can ask for it without knowing the frame: the
// frame hands its renderer in at start-up; before that a redraw draws nothing. Drawings no
// click asked for wait here while a press lasts.
let renderer = () => {};
let pressing = false;
// Drawings held back by a press, each once, run in the order asked.
const held = new Set();

export function setRenderAll(fn) {
  renderer = fn;
}

/** Redraws the sidebar, the page of the current route and, in mini mode, the capsule. */
export function renderAll() {
  held.delete(renderAll);
  renderer();
}

/**
 * Runs `draw` now or, while a press lasts, at its click (or its end). A drawing that replaces
 * the button under the pointer between its press and its release loses the click: no engine
 * sends it to the new button. So a drawing no click asked for (a field committed by a press
 * elsewhere, a list read in the background) waits for the press.
 */
export function drawAfterPress(draw) {
  if (pressing) held.add(draw);
  else draw();
}

/** The full redraw for a field committed by a press elsewhere: its change fires on that press. */
export function renderAllAfterPress() {
  drawAfterPress(renderAll);
}

/** Runs the drawings that wait for the press; the click's action runs after them. */
export function flushPendingRedraw() {
  const draws = [...held];
  held.clear();
  for (const draw of draws) draw();
}

export function watchPresses(target) {
  target.addEventListener('pointerdown', () => { pressing = true; }, true);
  const release = () => {
    pressing = false;
    // A press released away from where it began ends without a click.
    if (held.size) setTimeout(flushPendingRedraw, 0);
  };
  target.addEventListener('pointerup', release, true);
  target.addEventListener('pointercancel', release, true);
  target.addEventListener('click', flushPendingRedraw);
}
