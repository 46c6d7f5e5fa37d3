// Work that must not delay the next picture runs right after it has been painted. A page that
// paints no frames (hidden, minimised) runs it all the same, `latestMs` later at the most.
export function afterNextFrame(fn, latestMs) {
  let done = false;
  const once = () => { if (!done) { done = true; fn(); } };
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, latestMs);
}

/** Runs each step after the frame that follows the step before it: one frame's work apiece. */
export function frameByFrame(steps, latestMs) {
  const [first, ...rest] = steps;
  if (!first) return;
  afterNextFrame(() => { first(); frameByFrame(rest, latestMs); }, latestMs);
}
