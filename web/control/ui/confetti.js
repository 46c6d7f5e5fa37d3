// One burst of paper from the two lower corners of the cassette well, on its canvas.
// Motion is counted per display frame; the fade is measured in time (1450 ms). Each frame
// clears only where the last one drew (paper.js), so the well repaints around the pieces.
import { state } from './store.js';
import { paperPainter } from './paper.js';

const COLOURS = ['#0A84FF', '#30D158', '#FFD60A', '#FF9F0A', '#FF375F', '#BF5AF2'];
const BURST_MS = 1450;

function makePieces(count, w, h) {
  const u = Math.random;
  return Array.from({ length: count }, (_, i) => {
    const left = i % 2 === 0;
    const dir = left ? -Math.PI / 3 - 0.65 * u() : (-2 * Math.PI) / 3 + 0.65 * u();
    const speed = 4.5 + 6.5 * u();
    const size = 4 + 4.5 * u();
    return {
      x: left ? 24 : w - 24, y: h - 14,
      vx: Math.cos(dir) * speed, vy: Math.sin(dir) * speed - 2.2,
      w: size, h: size * 0.62, angle: 6.28 * u(), spin: (u() - 0.5) * 0.28,
      colour: COLOURS[i % 6],
    };
  });
}

/**
 * Starts a burst on `canvas`; `onEnd` runs once it has ended, however it ends. Returns false,
 * and never runs `onEnd`, when no burst starts at all (no canvas, effects off).
 */
export function burstConfetti(canvas, onEnd = () => {}) {
  const level = state.effectLevel;
  if (!canvas || level === 'off') return false;
  const t0 = performance.now();
  let w = 0;
  let h = 0;
  let painter = null;
  let pieces = null;

  // Sized in the first animation frame, before anything is drawn: the page has been laid out
  // by then, whereas reading the size at once would lay out the freshly rebuilt page mid-script.
  const start = () => {
    if (!canvas.isConnected) { onEnd(); return; }
    w = canvas.clientWidth;
    h = canvas.clientHeight;
    // Hidden (mini mode): nothing would be seen, so nothing is drawn.
    if (!w || !h) { onEnd(); return; }
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
    painter = paperPainter(canvas, { ratio });
    if (!painter.ready) { onEnd(); return; }
    pieces = makePieces(level === 'light' ? 28 : 68, w, h);
    frame();
  };

  const frame = () => {
    // A re-render replaced the canvas: the burst ends with it.
    if (!canvas.isConnected) { onEnd(); return; }
    const dt = (performance.now() - t0) / BURST_MS;
    if (dt >= 1) {
      painter.clear();
      canvas.width = 0; // frees the backing store until the next burst
      onEnd();
      return;
    }
    for (const p of pieces) {
      p.x += p.vx; p.y += p.vy; p.vy += 0.21; p.vx *= 0.99; p.angle += p.spin;
    }
    painter.frame(pieces, Math.max(0, 1 - dt));
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(start);
  return true;
}
