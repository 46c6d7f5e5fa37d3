// The deck well's inner shadow, painted once into a picture the well then shows as the border
// image of a layer under its content, clipped by its rounded edge. Painting on the CPU, WebKit
// blurs a box's inset shadow anew under every repaint that touches it, and every frame of a draw
// repaints the well: drawing the picture costs a copy. The picture is drawn by the engine's own
// canvas shadow (the same blur) at the screen's pixel ratio.
// The well takes the picture when the deck is next drawn whole (a draw's result, another class):
// the well is repainted then anyway, so the swap, a level of a colour at most, is never a change
// of its own on screen. Until then, and where no canvas can draw it, the shadow itself is painted.
import { shadowPicture, whenDecoded } from './shadow-picture.js';

const RADIUS = 15;
const BLUR = 12;
const OFFSET_Y = 3;
const COLOUR = 'rgba(0, 0, 0, 0.5)';
// Each corner's slice: the corner's curve, the blur's reach and the offset, with room to spare,
// so that between two slices the shadow no longer changes along the edge.
const SLICE = 40;
const SIZE = 2 * SLICE + 8;

const fillFrame = (ctx, x) => {
  // A frame around the well: inside it, the inset shadow.
  ctx.beginPath();
  ctx.rect(x - SIZE, -SIZE, 3 * SIZE, 3 * SIZE);
  ctx.roundRect(x, 0, SIZE, SIZE, RADIUS);
  ctx.fill('evenodd');
};

let baked = false;
let sheet = null;

/** Whether the deck's markup gives its well the baked picture. */
export const wellShadowBaked = () => baked;

/** Bakes the picture for the screen's pixel ratio, and again whenever the ratio changes. */
export function bakeWellShadow() {
  const ratio = window.devicePixelRatio || 1;
  const url = shadowPicture({ width: SIZE, ratio, layers: [{ blur: BLUR, offsetY: OFFSET_Y, colour: COLOUR }] }, fillFrame);
  if (!url) return;
  whenDecoded([url], ratio, () => {
    sheet ??= document.head.appendChild(document.createElement('style'));
    sheet.textContent = `.well.shadow-baked { --well-shadow: url("${url}"); --well-shadow-slice: ${Math.round(SLICE * ratio)}; --well-shadow-width: ${SLICE}px; }`;
    baked = true;
  }, bakeWellShadow);
}
