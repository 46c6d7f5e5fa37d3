// Pure geometry of the stage: how a batch of tiles fits the card, how long a reel waits between
// two previews, how much of a countdown is left. No DOM here, so Node tests drive it directly.

/**
 * The column count that shows `count` tiles of natural size `tile` ({ width, height }) the
 * largest inside `box`, with `gap` between them, and the scale (at most 1) they get.
 */
export function chooseGrid(count, box, tile, gap) {
  let best = { columns: 1, scale: 0 };
  if (!(count > 0) || !(tile.width > 0) || !(tile.height > 0)) return { columns: 1, scale: 1 };
  for (let columns = 1; columns <= count; columns++) {
    const rows = Math.ceil(count / columns);
    const width = (box.width - gap * (columns - 1)) / columns;
    const height = (box.height - gap * (rows - 1)) / rows;
    const scale = Math.max(0, Math.min(1, width / tile.width, height / tile.height));
    // Strictly larger only: at equal size fewer columns keep the rows long and readable.
    if (scale > best.scale + 1e-9) best = { columns, scale };
  }
  return best;
}

/** The deck's easing: fast at first, settling towards the end (p in [0, 1]). */
export const easeOut = (p) => 1 - (1 - p) ** 3;

/** Milliseconds between two previews at progress p: the deck's own rhythm. */
export const previewGap = (p) => 40 + 125 * easeOut(p);

/** How long ago a reel started at `startedAt` began, at `now`, in ms (never negative). */
export function reelElapsed(startedAt, now) {
  if (typeof startedAt !== 'number' || !Number.isFinite(startedAt)) return 0;
  // A start stamped in the future (a clock set back) counts as just begun.
  return Math.max(0, now - startedAt);
}

/** Seconds left of a countdown sent at `at` with `left` seconds, at time `now`. */
export function secondsLeft(left, running, at, now) {
  if (!running || typeof at !== 'number' || !Number.isFinite(at)) return Math.max(0, left);
  return Math.max(0, left - Math.floor(Math.max(0, now - at) / 1000));
}
