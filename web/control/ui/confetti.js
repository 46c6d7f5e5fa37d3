// One burst of paper from the two lower corners of the cassette well, on its canvas.
// Motion is counted per display frame; the fade is measured in time (1450 ms).
import { state } from './store.js';

const COLOURS = ['#0A84FF', '#30D158', '#FFD60A', '#FF9F0A', '#FF375F', '#BF5AF2'];
const BURST_MS = 1450;

function makePieces(count, w, h) {
  const u = Math.random;
  return Array.from({ length: count }, (_, i) => {
    const left = i % 2 === 0;
    const dir = left ? -Math.PI / 3 - 0.65 * u() : (-2 * Math.PI) / 3 + 0.65 * u();
    const speed = 4.5 + 6.5 * u();
    return {
      x: left ? 24 : w - 24, y: h - 14,
      vx: Math.cos(dir) * speed, vy: Math.sin(dir) * speed - 2.2,
      size: 4 + 4.5 * u(), angle: 6.28 * u(), spin: (u() - 0.5) * 0.28,
      colour: COLOURS[i % 6],
    };
  });
}

export function burstConfetti(canvas) {
  const level = state.effectLevel;
  if (!canvas || level === 'off') return;
  const t0 = performance.now();
  let w = 0;
  let h = 0;
  let ctx = null;
  let pieces = null;

  // Sized in the first animation frame, before anything is drawn: the page has been laid out
  // by then, whereas reading the size at once would lay out the freshly rebuilt page mid-script.
  const start = () => {
    if (!canvas.isConnected) return;
    w = canvas.clientWidth;
    h = canvas.clientHeight;
    // Hidden (mini mode): nothing would be seen, so nothing is drawn.
    if (!w || !h) return;
    ctx = canvas.getContext('2d');
    if (!ctx) return;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    pieces = makePieces(level === 'light' ? 28 : 68, w, h);
    frame();
  };

  const frame = () => {
    // A re-render replaced the canvas: the burst ends with it.
    if (!canvas.isConnected) return;
    const dt = (performance.now() - t0) / BURST_MS;
    ctx.clearRect(0, 0, w, h);
    if (dt >= 1) {
      canvas.width = 0; // frees the backing store until the next burst
      return;
    }
    ctx.globalAlpha = Math.max(0, 1 - dt);
    for (const p of pieces) {
      p.x += p.vx; p.y += p.vy; p.vy += 0.21; p.vx *= 0.99; p.angle += p.spin;
      ctx.save();
      ctx.translate(p.x, p.y);
      ctx.rotate(p.angle);
      ctx.fillStyle = p.colour;
      ctx.fillRect(-p.size / 2, -p.size * 0.31, p.size, p.size * 0.62);
      ctx.restore();
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(start);
}
