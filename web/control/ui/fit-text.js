// Names are never broken inside themselves: shown on one line, and a name wider than its box
// gets a smaller font instead. Measures once per render (all reads, then all writes), never
// per animation frame. Shared by the control page and the stage.

const MIN_SHRINK = 0.25;

/** Shrinks the font of each element whose one-line text is wider than the element's box. */
export function shrinkToFit(elements) {
  const sizes = Array.from(elements, (node) => ({
    node, box: node.clientWidth, need: node.scrollWidth, font: parseFloat(getComputedStyle(node).fontSize),
    lineHeight: node.offsetHeight,
  }));
  for (const { node, box, need, font, lineHeight } of sizes) {
    if (box > 0 && need > box + 0.5 && font > 0) {
      const ratio = Math.max(MIN_SHRINK, (box / need) * 0.97);
      node.style.fontSize = `${(font * ratio).toFixed(2)}px`;
      // The line keeps its height, so a shrunk name sits level with its neighbours.
      if (lineHeight > 0) node.style.lineHeight = `${lineHeight}px`;
    }
  }
}

/** Fits every `.fit-name` inside `root` (the page, the capsule). */
export function fitNames(root) {
  if (!root) return;
  const names = root.querySelectorAll('.fit-name');
  // A name kept from the last render may carry the size fitted to its former text.
  for (const node of names) {
    if (node.style.fontSize) node.style.fontSize = '';
    if (node.style.lineHeight) node.style.lineHeight = '';
  }
  shrinkToFit(names);
}
