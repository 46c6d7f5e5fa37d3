// Blurred shadows painted once into pictures, shared by the deck's well and the stage's card.
// Painting on the CPU, WebKit blurs a box's shadow anew under every repaint that touches it;
// a picture of it costs a copy. The picture is drawn by the engine's own canvas shadow (the same
// blur as the page's) at the screen's pixel ratio.

/**
 * A `size` × `size` (CSS pixels) picture as a PNG's address, or null where no canvas can draw
 * it. `paint(ctx, away)` fills the shape whose shadow falls on the picture, drawn `away` pixels
 * to the left of where its shadow lands, so that only the shadow is on the picture.
 */
export function shadowPicture({ size, ratio, blur, offsetY, colour }, paint) {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = Math.round(size * ratio);
  const ctx = canvas.getContext('2d');
  if (!ctx || typeof ctx.roundRect !== 'function') return null;
  const away = 2 * size;
  ctx.scale(ratio, ratio);
  // Shadows are measured in the canvas's own pixels.
  ctx.shadowColor = colour;
  ctx.shadowBlur = blur * ratio;
  ctx.shadowOffsetX = away * ratio;
  ctx.shadowOffsetY = offsetY * ratio;
  ctx.fillStyle = '#000';
  paint(ctx, away);
  return canvas.toDataURL('image/png');
}

const watching = new Map();

/**
 * Runs `use()` once the picture at `url` is decoded, so that the frame that swaps it in paints
 * it; then `again()` whenever the screen's pixel ratio moves away from `ratio`.
 */
export function whenDecoded(url, ratio, use, again) {
  const picture = new Image();
  picture.src = url;
  picture.decode().then(() => {
    use();
    watching.get(again)?.removeEventListener('change', again);
    const watched = window.matchMedia?.(`(resolution: ${ratio}dppx)`) ?? null;
    watched?.addEventListener('change', again);
    watching.set(again, watched);
  }, () => {});
}
