// The card's shadow, painted once into a picture that a layer under the card shows as its border
// image. Painting on the CPU, WebKit blurs the card's 96 px shadow anew under every repaint that
// touches it, and the reveal's paper repaints the card's lower half and the shadow below it in
// every frame it flies: drawing the picture costs a copy (control/ui/shadow-picture.js). It lies
// outside the card only, as a box's shadow does. Until it is decoded, and where no canvas can draw
// it, the shadow itself is painted.
import { shadowPicture, whenDecoded } from '../control/ui/shadow-picture.js';

const RADIUS = 32;
const BLUR = 96;
const OFFSET_Y = 32;
const COLOUR = 'rgba(0, 0, 0, 0.55)';
// How far past the card's edge the shadow reaches, on every side (the top needs less).
const OUT = BLUR + OFFSET_Y;
// Past this far from a corner along the card's edge the shadow no longer changes: the corner's
// curve, the offset, and two and a half of the blur's sigmas (half the blur each).
const ALONG = RADIUS + OFFSET_Y + Math.ceil(1.25 * BLUR);
const SLICE = OUT + ALONG;
const BOX = 2 * ALONG + 8; // the small card the picture is drawn around
const SIZE = BOX + 2 * OUT;

const fillCard = (ctx, x) => {
  ctx.beginPath();
  ctx.roundRect(OUT + x, OUT, BOX, BOX, RADIUS);
  ctx.fill();
};

let sheet = null;
let holder = null;
const rebake = () => bakeCardShadow(holder);

/** Bakes the picture for the screen's pixel ratio and gives it to `frame`, the card's holder; again when the ratio changes. */
export function bakeCardShadow(frame) {
  holder = frame;
  const ratio = window.devicePixelRatio || 1;
  const url = shadowPicture({ width: SIZE, ratio, layers: [{ blur: BLUR, offsetY: OFFSET_Y, colour: COLOUR }] }, fillCard,
    { outsideOnly: true });
  if (!url) return;
  whenDecoded([url], ratio, () => {
    sheet ??= document.head.appendChild(document.createElement('style'));
    sheet.textContent = `.card-frame.shadow-baked { --card-shadow: url("${url}"); --card-shadow-slice: ${Math.round(SLICE * ratio)}; `
      + `--card-shadow-width: ${SLICE}px; --card-shadow-out: ${OUT}px; }`;
    frame.classList.add('shadow-baked');
  }, rebake);
}
