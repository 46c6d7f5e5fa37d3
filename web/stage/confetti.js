// The reveal's paper burst, sized for a projector: pieces in proportion to the window, thrown
// from the two lower corners. Each piece is a small element moved by a transform, so a frame
// repaints only the small boxes that move, never the whole screen. The pieces are made once and
// kept, resting hidden (class "spare") between bursts: adding or removing children of the
// full-window layer would lay it out and repaint all of it.
const COLOURS = ['#0A84FF', '#30D158', '#FFD60A', '#FF9F0A', '#FF375F', '#BF5AF2'];
const BURST_MS = 1600;
const GRAVITY = 1.15; // in window heights per second squared
const MOST_PIECES = 36;

let running = null;

/** Puts a burst's pieces back to rest, hidden where they are. */
export function stopConfetti() {
  if (!running) return;
  cancelAnimationFrame(running.handle);
  for (const p of running.pieces) p.node.className = 'spare';
  running = null;
}

/** The layer's resting pieces, made on first use: ahead of any burst, see `prepareConfetti`. */
function sparePieces(layer) {
  while (layer.children.length < MOST_PIECES) {
    const node = document.createElement('span');
    node.className = 'spare';
    node.style.background = COLOURS[layer.children.length % COLOURS.length];
    layer.appendChild(node);
  }
  return Array.from(layer.children);
}

/** Makes the pieces while nothing moves yet, so the first burst changes no layout. */
export function prepareConfetti(layer) {
  if (layer) sparePieces(layer);
}

const setStyle = (node, name, value) => { if (node.style[name] !== value) node.style[name] = value; };

/** One burst on `layer` (a fixed, full-window element); `level` is "full" or "light". */
export function burstConfetti(layer, level) {
  stopConfetti();
  if (!layer || (level !== 'full' && level !== 'light')) return;
  const w = window.innerWidth;
  const h = window.innerHeight;
  const unit = Math.min(w, h);
  const count = level === 'light' ? 16 : MOST_PIECES;
  const spares = sparePieces(layer);
  const pieces = [];
  for (let i = 0; i < count; i++) {
    const left = i % 2 === 0;
    const dir = left ? -Math.PI / 3 - 0.6 * Math.random() : (-2 * Math.PI) / 3 + 0.6 * Math.random();
    const speed = h * (0.5 + 0.4 * Math.random()); // px per second
    const size = unit * (0.012 + 0.012 * Math.random());
    const node = spares[i];
    setStyle(node, 'width', `${size.toFixed(1)}px`);
    setStyle(node, 'height', `${(size * 0.62).toFixed(1)}px`);
    setStyle(node, 'opacity', '');
    pieces.push({
      node, x: left ? w * 0.3 : w * 0.7, y: h * 0.8,
      vx: Math.cos(dir) * speed, vy: Math.sin(dir) * speed, angle: 6.28 * Math.random(), spin: (Math.random() - 0.5) * 12,
    });
  }
  const place = (p, t) => {
    const x = p.x + p.vx * t;
    const y = p.y + p.vy * t + 0.5 * GRAVITY * h * t * t;
    p.node.style.transform = `translate(${x.toFixed(1)}px, ${y.toFixed(1)}px) rotate(${(p.angle + p.spin * t).toFixed(2)}rad)`;
  };
  let t0 = 0;
  const frame = () => {
    const t = (performance.now() - t0) / 1000;
    if (t * 1000 >= BURST_MS) { stopConfetti(); return; }
    // Faded piece by piece: an opacity on the layer would repaint the whole burst's extent.
    const fading = t * 1000 > BURST_MS * 0.7;
    const alpha = Math.min(1, Math.max(0, (1 - (t * 1000) / BURST_MS) / 0.3)).toFixed(2);
    for (const p of pieces) {
      if (fading) p.node.style.opacity = alpha;
      place(p, t);
    }
    running.handle = requestAnimationFrame(frame);
  };
  // The pieces come up two frames on, so a frame after the result they follow, whether it went
  // up in a task or a frame callback: in its frame they would join its repaint, one box over the
  // card and both corners, in the frame that already costs the most.
  const start = () => {
    for (const p of pieces) {
      place(p, 0);
      p.node.className = 'piece';
    }
    t0 = performance.now();
    running.handle = requestAnimationFrame(frame);
  };
  running = { pieces, handle: requestAnimationFrame(() => { running.handle = requestAnimationFrame(start); }) };
}
