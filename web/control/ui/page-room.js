// Room at the roll-call page's foot for the round's list to grow into. WebKitGTK painting on the
// CPU repaints the whole page area when a layout changes its scroll height together with what it
// shows, so a draw that added a row to the round's list repainted all of it in the frame that
// shows the lists. The page's box holds the page area's bottom padding inside itself instead (a
// min-height that much taller than its sections, and as much taken off below it): the page looks
// the same at rest, and a new row only moves what lies below it. Fitting the room again changes
// the page's height, so it waits until the draw has settled and nothing moves.

let observer = null;
let held = null;
let heldWidth = 0;

/** The height the box's sections take: they lay out from its top, the last one's margin included. */
function contentHeight(box) {
  const last = box.lastElementChild;
  if (!last) return 0;
  return last.getBoundingClientRect().bottom + parseFloat(getComputedStyle(last).marginBottom) - box.getBoundingClientRect().top;
}

/** Fits the room below `box`'s sections to the page area's bottom padding. */
export function fitPageRoom(box) {
  const area = box?.closest('.page-area');
  if (!area || box.getClientRects().length === 0) return;
  heldWidth = box.clientWidth;
  const room = parseFloat(getComputedStyle(area).paddingBottom) || 0;
  const minHeight = `${contentHeight(box) + room}px`;
  const marginBottom = `${-room}px`;
  if (box.style.minHeight !== minHeight) box.style.minHeight = minHeight;
  if (box.style.marginBottom !== marginBottom) box.style.marginBottom = marginBottom;
}

// Sections that grow within the room leave it as it is until it is fitted again; a resized
// window, or sections grown past the room (the page then grows as it would without it), fit it
// at once.
function sectionsResized() {
  const box = held;
  if (!box?.isConnected) return;
  if (box.clientWidth !== heldWidth || contentHeight(box) > parseFloat(box.style.minHeight || '0')) fitPageRoom(box);
}

/** Fits the room below `box`'s sections now, and keeps it fitted to a resized window. */
export function holdPageRoom(box) {
  if (!box) return;
  fitPageRoom(box);
  held = box;
  if (typeof ResizeObserver !== 'function') return;
  // The sections, not the box: fitting the room resizes the box, which would notify again at once.
  observer ??= new ResizeObserver(sectionsResized);
  observer.disconnect();
  for (const section of box.children) observer.observe(section);
}
