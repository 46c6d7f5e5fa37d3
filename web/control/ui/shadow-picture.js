// Blurred shadows painted once into pictures: the stage's card's, and the deck's and its well's
// that tools/bake-shadows.mjs bakes for the control page's style.
// Painting on the CPU, WebKit blurs a box's shadow anew under every repaint that touches it;
// a picture of it costs a copy. The picture is drawn by the engine's own canvas shadow (the same
// blur as the page's) at the screen's pixel ratio.

/**
 * A `width` × `height` (CSS pixels) picture of the shadow's `layers` ({ blur, offsetY, colour },
 * the first on top, as a box's shadows are painted) as a PNG's address, or null where no canvas
 * can draw it. `fillShape(ctx, x)` fills the shape whose shadow falls on the picture, moved `x`
 * pixels along: it is drawn off the picture, so only its shadow is on it. With `outsideOnly` the
 * shape's own area is erased, as a box's outer shadow shows outside it only.
 */
export function shadowPicture({ width, height = width, ratio, layers }, fillShape, { outsideOnly = false } = {}) {
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const ctx = canvas.getContext('2d');
  if (!ctx || typeof ctx.roundRect !== 'function') return null;
  const away = 2 * width;
  ctx.scale(ratio, ratio);
  ctx.fillStyle = '#000';
  // Shadows are measured in the canvas's own pixels.
  for (const { blur, offsetY, colour } of [...layers].reverse()) {
    ctx.shadowColor = colour;
    ctx.shadowBlur = blur * ratio;
    ctx.shadowOffsetX = away * ratio;
    ctx.shadowOffsetY = offsetY * ratio;
    fillShape(ctx, -away);
  }
  if (outsideOnly) {
    ctx.shadowColor = 'transparent';
    ctx.globalCompositeOperation = 'destination-out';
    fillShape(ctx, 0);
  }
  return canvas.toDataURL('image/png');
}

const watching = new Map();

/**
 * Runs `use()` once every picture of `urls` is decoded, so that the frame that swaps them in
 * paints them; then `again()` whenever the screen's pixel ratio moves away from `ratio`. A
 * picture that fails to decode leaves the painted shadow.
 */
export function whenDecoded(urls, ratio, use, again) {
  Promise.all(urls.map((url) => {
    const picture = new Image();
    picture.src = url;
    return picture.decode();
  })).then(() => {
    use();
    watching.get(again)?.removeEventListener('change', again);
    const watched = window.matchMedia?.(`(resolution: ${ratio}dppx)`) ?? null;
    watched?.addEventListener('change', again);
    watching.set(again, watched);
  }, () => {});
}
