// The draw as the class sees it: the stage's own reel of preview names for the draw's duration,
// in the deck's rhythm. The layout is built and fitted once; a frame then only swaps texts at
// the preview rhythm and moves one thin progress bar, so a CPU repaint stays small.
import { el, setText } from './dom.js';
import { resultView } from './result.js';
import { shrinkToFit, fitTiles } from './fit.js';
import { previewGap, reelElapsed } from './layout.js';

const STALE_AFTER_MS = 2500;

function pickPreviews(previews, take) {
  const pool = previews.slice();
  for (let i = pool.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [pool[i], pool[j]] = [pool[j], pool[i]];
  }
  const batch = [];
  for (let i = 0; i < take; i++) batch.push(pool.length ? pool[i % pool.length] : { noText: '?', name: '…' });
  return batch;
}

const slotTexts = (batch, byName) => batch.flatMap((s) =>
  (byName ? [s.name, `${s.noText} 号`] : [s.noText, s.name]));

/** The widest preview's texts in every slot, so fitting once fits every later preview. */
function widestBatch(previews, take) {
  if (previews.length === 0) return pickPreviews(previews, take);
  const widest = previews.reduce((a, b) => (b.name.length > a.name.length ? b : a));
  return Array.from({ length: take }, () => widest);
}

/**
 * Takes the reel's look (rolling, landed) off the card. Stopping a reel leaves it on: a result
 * after the reel keeps it until the result itself replaces the reel, so the frame before, which
 * shows the count alone, repaints nothing of the card.
 */
export function endReelLook(card) {
  card.classList.remove('rolling', 'landed');
}

/**
 * Starts the reel on the card: `body`, the card's content box, holds it; `card` says it rolls.
 * draw: { take, durationMs, startedAt, previews: [{ noText, name }] }.
 * `onLanded()` runs when the reel has played its time; the caller then waits for the result.
 * Returns { stop() } (the card keeps the look: `endReelLook`) and, for a start older than the
 * reel, null (nothing is shown).
 */
export function startReel({ card, body }, draw, byName, onLanded) {
  const elapsed0 = reelElapsed(draw.startedAt, Date.now());
  if (elapsed0 > draw.durationMs + STALE_AFTER_MS) return null;
  const views = resultView(widestBatch(draw.previews, draw.take), byName, false, '');
  body.textContent = '';
  card.classList.add('rolling');
  views.forEach((v) => body.appendChild(v));
  const bar = el('div', 'reel-bar');
  body.appendChild(bar);
  const grid = body.querySelector('.tiles');
  if (grid) fitTiles(card, grid);
  else shrinkToFit(Array.from(body.querySelectorAll('.fit')));
  const slots = Array.from(body.querySelectorAll('.fit'));

  const t0 = performance.now() - elapsed0;
  let lastSwap = -Infinity;
  let handle = 0;
  let stopped = false;

  const show = (batch) => {
    const texts = slotTexts(batch, byName);
    slots.forEach((slot, i) => setText(slot, texts[i]));
  };
  const frame = () => {
    if (stopped) return;
    const now = performance.now();
    const p = Math.min(1, (now - t0) / draw.durationMs);
    bar.style.transform = `scaleX(${p.toFixed(3)})`;
    if (now - lastSwap >= previewGap(p) && p < 1) {
      lastSwap = now;
      show(pickPreviews(draw.previews, draw.take));
    }
    if (p < 1) {
      handle = requestAnimationFrame(frame);
      return;
    }
    card.classList.add('landed');
    onLanded();
  };
  show(pickPreviews(draw.previews, draw.take));
  lastSwap = performance.now();
  handle = requestAnimationFrame(frame);
  return {
    stop() {
      stopped = true;
      cancelAnimationFrame(handle);
    },
  };
}
