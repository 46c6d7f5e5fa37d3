// The deck well's inner shadow, painted once into a picture the well then shows as the border
// image of a layer under its content, clipped by its rounded edge. Painting on the CPU, WebKit
// blurs a box's inset shadow anew under every repaint that touches it, and every frame of a draw
// repaints the well: drawing the picture costs a copy. The picture is drawn by the engine's own
// canvas shadow (the same blur) at the screen's pixel ratio.
// The well takes the picture when the deck is next drawn whole (a draw's result, another class):
// the well is repainted then anyway, so the swap, a level of a colour at most, is never a change
// of its own on screen. Until then, and where no canvas can draw it, the shadow itself is painted.
const RADIUS = 15;
const BLUR = 12;
const OFFSET_Y = 3;
const COLOUR = 'rgba(0, 0, 0, 0.5)';
// Each corner's slice: the corner's curve, the blur's reach and the offset, with room to spare,
// so that between two slices the shadow no longer changes along the edge.
const SLICE = 40;
const SIZE = 2 * SLICE + 8;

function shadowPicture(ratio) {
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = Math.round(SIZE * ratio);
  const ctx = canvas.getContext('2d');
  if (!ctx || typeof ctx.roundRect !== 'function') return null;
  // A frame around the well, drawn a picture's width off to the left: only its shadow, thrown
  // back by as much, falls on the picture. Shadows are measured in the canvas's own pixels.
  const away = 2 * SIZE;
  ctx.scale(ratio, ratio);
  ctx.beginPath();
  ctx.rect(-away - SIZE, -SIZE, 3 * SIZE, 3 * SIZE);
  ctx.roundRect(-away, 0, SIZE, SIZE, RADIUS);
  ctx.shadowColor = COLOUR;
  ctx.shadowBlur = BLUR * ratio;
  ctx.shadowOffsetX = away * ratio;
  ctx.shadowOffsetY = OFFSET_Y * ratio;
  ctx.fillStyle = '#000';
  ctx.fill('evenodd');
  return canvas.toDataURL('image/png');
}

let baked = false;
let sheet = null;
let watched = null;

/** Whether the deck's markup gives its well the baked picture. */
export const wellShadowBaked = () => baked;

/** Bakes the picture for the screen's pixel ratio, and again whenever the ratio changes. */
export function bakeWellShadow() {
  const ratio = window.devicePixelRatio || 1;
  const url = shadowPicture(ratio);
  if (!url) return;
  const picture = new Image();
  picture.src = url;
  // Decoded first, so that the frame that swaps it in paints it.
  picture.decode().then(() => {
    sheet ??= document.head.appendChild(document.createElement('style'));
    sheet.textContent = `.well.shadow-baked { --well-shadow: url("${url}"); --well-shadow-slice: ${Math.round(SLICE * ratio)}; --well-shadow-width: ${SLICE}px; }`;
    baked = true;
    watched?.removeEventListener('change', bakeWellShadow);
    watched = window.matchMedia?.(`(resolution: ${ratio}dppx)`) ?? null;
    watched?.addEventListener('change', bakeWellShadow);
  }, () => {});
}
