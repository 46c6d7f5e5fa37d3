// The reveal's paper burst, sized for a projector: pieces in proportion to the window, thrown
// from the two lower corners of the card. The pieces are drawn on one canvas that covers only
// where a piece can fly, and each frame clears only where the last one drew (ui/paper.js): the
// CPU painter then repaints a box around the pieces, never the whole screen. The canvas keeps its
// pixels between bursts: letting them go would repaint all of it once more.
import { paperPainter } from '../control/ui/paper.js';

const COLOURS = ['#0A84FF', '#30D158', '#FFD60A', '#FF9F0A', '#FF375F', '#BF5AF2'];
export const BURST_MS = 1600;
const GRAVITY = 1.15; // in window heights per second squared
const MOST_PIECES = 36;
const FAN = 0.6; // radians each side's directions spread over, from 60° off the horizontal
const SPEED = { least: 0.5, spread: 0.4 }; // in window heights per second
const SIZE = { least: 0.012, spread: 0.012 }; // of the window's smaller side
const FROM = { x: [0.3, 0.7], y: 0.8 }; // where each side throws from, in window widths and heights

let running = null;
let paper = null; // { canvas, painter, box, width, height, ratio }

/**
 * The part of a `w` × `h` window any piece of a burst can reach, as { left, top, width, height }:
 * the fastest throw to each side and straight up, and the largest piece around that.
 */
export function paperReach(w, h) {
  const t = BURST_MS / 1000;
  const fastest = h * (SPEED.least + SPEED.spread);
  // A piece's place is its corner: turned about its centre it reaches 1.09 of its width past it.
  const margin = Math.ceil(1.1 * Math.min(w, h) * (SIZE.least + SIZE.spread)) + 2;
  // Each side throws inwards, at most 60° off the horizontal; past the vertical by at most this.
  const inwards = Math.cos(Math.PI / 3) * fastest * t;
  const outwards = Math.max(0, -Math.cos(Math.PI / 3 + FAN)) * fastest * t;
  const left = Math.max(0, Math.floor(Math.min(FROM.x[0] * w - outwards, FROM.x[1] * w - inwards) - margin));
  const right = Math.min(w, Math.ceil(Math.max(FROM.x[1] * w + outwards, FROM.x[0] * w + inwards) + margin));
  const top = Math.max(0, Math.floor(FROM.y * h - (fastest * fastest) / (2 * GRAVITY * h) - margin));
  return { left, top, width: Math.max(0, right - left), height: h - top };
}

/** The canvas placed over the reach of the window's present size, made anew only when that changed. */
function paperFor(canvas) {
  const width = window.innerWidth;
  const height = window.innerHeight;
  const ratio = window.devicePixelRatio || 1;
  if (paper && paper.canvas === canvas && paper.width === width && paper.height === height && paper.ratio === ratio) return paper;
  const box = paperReach(width, height);
  Object.assign(canvas.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` });
  canvas.width = Math.round(box.width * ratio);
  canvas.height = Math.round(box.height * ratio);
  paper = { canvas, painter: paperPainter(canvas, { ratio, radius: 1 }), box, width, height, ratio };
  return paper;
}

/** Takes a burst's pieces away. */
export function stopConfetti() {
  if (!running) return;
  cancelAnimationFrame(running.handle);
  running.paper.painter.clear();
  running.paper.canvas.classList.remove('flying');
  running = null;
}

/** Sizes the canvas while nothing moves yet (at start, and when the window changes), so a burst starts drawing at once. */
export function prepareConfetti(canvas) {
  if (canvas && typeof canvas.getContext === 'function' && !running) paperFor(canvas);
}

/** A burst's pieces for a `w` × `h` window, their directions, speeds and sizes from `random`. */
export function throwPieces(w, h, count, random = Math.random) {
  const unit = Math.min(w, h);
  const pieces = [];
  for (let i = 0; i < count; i++) {
    const left = i % 2 === 0;
    const dir = left ? -Math.PI / 3 - FAN * random() : (-2 * Math.PI) / 3 + FAN * random();
    const speed = h * (SPEED.least + SPEED.spread * random()); // px per second
    const size = unit * (SIZE.least + SIZE.spread * random());
    // Sizes and places to a tenth of a pixel, angles to a hundredth of a radian, as the paper
    // always has been.
    pieces.push({
      x0: left ? w * FROM.x[0] : w * FROM.x[1], y0: h * FROM.y, fall: GRAVITY * h,
      w: Number(size.toFixed(1)), h: Number((size * 0.62).toFixed(1)), colour: COLOURS[i % COLOURS.length],
      vx: Math.cos(dir) * speed, vy: Math.sin(dir) * speed, turn: 6.28 * random(), spin: (random() - 0.5) * 12,
    });
  }
  return pieces;
}

/** The pieces `t` seconds into the burst, for the painter: centres in window pixels less `from`'s corner. */
export function piecesAt(pieces, t, from = { left: 0, top: 0 }) {
  return pieces.map((p) => ({
    x: Number((p.x0 + p.vx * t).toFixed(1)) + p.w / 2 - from.left,
    y: Number((p.y0 + p.vy * t + 0.5 * p.fall * t * t).toFixed(1)) + p.h / 2 - from.top,
    w: p.w, h: p.h, angle: Number((p.turn + p.spin * t).toFixed(2)), colour: p.colour,
  }));
}

/** One burst on `canvas` (the page's paper layer); `level` is "full" or "light". */
export function burstConfetti(canvas, level) {
  stopConfetti();
  if (!canvas || typeof canvas.getContext !== 'function' || (level !== 'full' && level !== 'light')) return;
  const on = paperFor(canvas);
  if (!on.painter.ready) return;
  const pieces = throwPieces(on.width, on.height, level === 'light' ? 16 : MOST_PIECES);
  let t0 = 0;
  const frame = () => {
    const t = (performance.now() - t0) / 1000;
    if (t * 1000 >= BURST_MS) { stopConfetti(); return; }
    const alpha = t * 1000 > BURST_MS * 0.7 ? Number(Math.min(1, Math.max(0, (1 - (t * 1000) / BURST_MS) / 0.3)).toFixed(2)) : 1;
    on.painter.frame(piecesAt(pieces, t, on.box), alpha);
    running.handle = requestAnimationFrame(frame);
  };
  // The pieces come up two frames on, so a frame after the result they follow, whether it went
  // up in a task or a frame callback: in its frame they would join its repaint, one box over the
  // card and both corners, in the frame that already costs the most.
  const start = () => {
    on.canvas.classList.add('flying');
    on.painter.frame(piecesAt(pieces, 0, on.box), 1);
    t0 = performance.now();
    running.handle = requestAnimationFrame(frame);
  };
  running = { paper: on, handle: requestAnimationFrame(() => { running.handle = requestAnimationFrame(start); }) };
}
