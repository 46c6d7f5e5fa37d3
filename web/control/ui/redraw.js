// The full redraw, owned here so that pages can ask for it without knowing the frame: the
// frame hands its renderer in at start-up; before that a redraw draws nothing.
let renderer = () => {};

export function setRenderAll(fn) {
  renderer = fn;
}

/** Redraws the sidebar, the page of the current route and, in mini mode, the capsule. */
export function renderAll() {
  renderer();
}
