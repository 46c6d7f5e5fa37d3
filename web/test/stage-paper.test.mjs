// The stage's paper canvas covers only part of the window: no piece of any burst may fly where
// the canvas is not, or it would be cut off there.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { paperReach, throwPieces, piecesAt, BURST_MS } from '../stage/confetti.js';

/** Random sources: the extremes of every draw, and a seeded spread between them. */
function* sources() {
  for (const fixed of [0, 0.999999]) yield () => fixed;
  for (const phase of [0, 1]) {
    let k = phase;
    yield () => { k += 1; return k % 2 === 0 ? 0 : 0.999999; }; // alternating extremes
  }
  let seed = 12345;
  for (let n = 0; n < 40; n++) yield () => { seed = (seed * 16807) % 2147483647; return (seed - 1) / 2147483646; };
}

test('every piece of a burst stays on the canvas while it is in the window, at projector sizes and shapes', () => {
  for (const [w, h] of [[1920, 1080], [1280, 720], [1024, 768], [1280, 1024], [800, 1280], [3840, 2160]]) {
    const reach = paperReach(w, h);
    // On a landscape window the paper flies over the middle and the lower half only.
    if (w > h) assert.ok(reach.width * reach.height < 0.5 * w * h, `${w}×${h}: the canvas is ${reach.width}×${reach.height}`);
    for (const random of sources()) {
      const pieces = throwPieces(w, h, 36, random);
      for (let ms = 0; ms <= BURST_MS; ms += 1000 / 60) {
        for (const p of piecesAt(pieces, ms / 1000)) {
          // The part of the piece's round in the window must be on the canvas.
          const r = Math.hypot(p.w, p.h) / 2 + 1;
          const [left, right] = [Math.max(0, p.x - r), Math.min(w, p.x + r)];
          const [top, bottom] = [Math.max(0, p.y - r), Math.min(h, p.y + r)];
          if (left >= right || top >= bottom) continue;
          const on = left >= reach.left && right <= reach.left + reach.width && top >= reach.top && bottom <= reach.top + reach.height;
          assert.ok(on, `${w}×${h} at ${ms.toFixed(0)} ms: a piece at ${p.x.toFixed(0)},${p.y.toFixed(0)} off the canvas ${JSON.stringify(reach)}`);
        }
      }
    }
  }
});
