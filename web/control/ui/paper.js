// Paper pieces on a 2D canvas, frame by frame, shared by the deck's well and the stage.
// Painting on the CPU, WebKit repaints in each frame the one box around everything a canvas was
// cleared or drawn at: clearing the whole canvas repaints all of it every frame the paper flies.
// So each frame clears only the boxes the last one drew, and the repaint stays around the pieces.

/** Device-pixel box around a piece (centre `x`, `y`, size `w` × `h`, turned by `angle`), with a pixel for its edge. */
function boxOf(p, ratio) {
  const c = Math.abs(Math.cos(p.angle));
  const s = Math.abs(Math.sin(p.angle));
  const ex = (c * p.w + s * p.h) / 2;
  const ey = (s * p.w + c * p.h) / 2;
  const x = Math.floor((p.x - ex) * ratio) - 1;
  const y = Math.floor((p.y - ey) * ratio) - 1;
  return [x, y, Math.ceil((p.x + ex) * ratio) + 1 - x, Math.ceil((p.y + ey) * ratio) + 1 - y];
}

/**
 * A painter for `canvas`, whose backing store is `ratio` device pixels per CSS pixel. `frame`
 * draws pieces ({ x, y, w, h, angle, colour } in CSS pixels from the canvas's corner, the centre
 * at x, y) at `alpha`, in place of the last frame's; `clear` takes the last frame's away.
 * `radius` rounds the pieces' corners where the canvas can (`roundRect`).
 */
export function paperPainter(canvas, { ratio = 1, radius = 0 } = {}) {
  const ctx = canvas.getContext('2d');
  let drawn = [];
  const clear = () => {
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    for (const [x, y, w, h] of drawn) ctx.clearRect(x, y, w, h);
    drawn = [];
  };
  const rounded = radius > 0 && ctx && typeof ctx.roundRect === 'function';
  const frame = (pieces, alpha = 1) => {
    if (!ctx) return;
    clear();
    ctx.globalAlpha = alpha;
    for (const p of pieces) {
      const box = boxOf(p, ratio);
      // Out of the canvas (thrown past its edge): drawing it would change nothing.
      if (box[0] >= canvas.width || box[1] >= canvas.height || box[0] + box[2] <= 0 || box[1] + box[3] <= 0) continue;
      const cos = Math.cos(p.angle) * ratio;
      const sin = Math.sin(p.angle) * ratio;
      ctx.setTransform(cos, sin, -sin, cos, p.x * ratio, p.y * ratio);
      ctx.fillStyle = p.colour;
      if (rounded) {
        ctx.beginPath();
        ctx.roundRect(-p.w / 2, -p.h / 2, p.w, p.h, radius);
        ctx.fill();
      } else {
        ctx.fillRect(-p.w / 2, -p.h / 2, p.w, p.h);
      }
      drawn.push(box);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
  };
  return { ready: !!ctx, frame, clear };
}
