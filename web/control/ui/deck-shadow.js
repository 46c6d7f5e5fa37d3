// The deck's outer shadow, painted once per theme into a picture the deck then shows as the
// border image of a layer around it. Painting on the CPU, WebKit blurs both of the shadow's
// layers anew under every repaint that touches the deck, and a repaint of the whole page area
// (the page's height changes, every frame of scrolling) always does: drawing the picture costs a
// copy. The picture is drawn by the engine's own canvas shadow (the same blur) at the screen's
// pixel ratio; both themes' pictures are kept, so a theme change swaps them with the colours.
// The deck takes the picture when it is next drawn whole (a draw's result, another class), a
// frame that repaints it anyway. Until then, and where no canvas can draw it, the shadow itself
// is painted (and in the narrow layout, where the deck is too small for the picture's slices).
import { followPixelRatio, decodedPictures } from './baked-picture.js';

// The deck's border box's corner, and the layers of --shadow-deck (styles/tokens.css) per theme:
// vertical offset, blur, colour.
const RADIUS = 22;
const LAYERS = {
  light: [[2, 6, 'rgba(0, 0, 0, 0.06)'], [18, 42, 'rgba(0, 0, 0, 0.10)']],
  dark: [[4, 12, 'rgba(0, 0, 0, 0.4)'], [20, 48, 'rgba(0, 0, 0, 0.5)']],
};
// A blur of b reaches b past the shape's edge; a pixel's room to spare for rounding.
const SPARE = 2;

/** Where a theme's shadow reaches past the box on each side, and the slices, in CSS pixels. */
export function shadowGeometry(layers) {
  const reach = (f) => Math.max(...layers.map(f)) + SPARE;
  const out = {
    top: Math.max(0, reach(([y, blur]) => blur - y)), right: reach(([, blur]) => blur),
    bottom: reach(([y, blur]) => blur + y), left: reach(([, blur]) => blur),
  };
  // Past the corner's curve and the blur's reach (and the offset, along the sides) the shadow no
  // longer changes along the edge: that much of the box belongs to each corner's slice.
  const inner = RADIUS + reach(([y, blur]) => blur + Math.abs(y));
  const box = 2 * inner + 8;
  return {
    out, box,
    slice: { top: out.top + inner, right: out.right + inner, bottom: out.bottom + inner, left: out.left + inner },
    width: out.left + box + out.right, height: out.top + box + out.bottom,
  };
}

function shadowPicture(layers, ratio) {
  const g = shadowGeometry(layers);
  const canvas = document.createElement('canvas');
  canvas.width = Math.round(g.width * ratio);
  canvas.height = Math.round(g.height * ratio);
  const ctx = canvas.getContext('2d');
  if (!ctx || typeof ctx.roundRect !== 'function') return null;
  // The box is drawn a picture's width off to the left: only its shadow, thrown back by as much,
  // falls on the picture. Shadows are measured in the canvas's own pixels. The first layer is on
  // top, as a box's shadows are painted.
  const away = 2 * g.width;
  ctx.scale(ratio, ratio);
  for (const [y, blur, colour] of [...layers].reverse()) {
    ctx.shadowColor = colour;
    ctx.shadowBlur = blur * ratio;
    ctx.shadowOffsetX = away * ratio;
    ctx.shadowOffsetY = y * ratio;
    ctx.beginPath();
    ctx.roundRect(g.out.left - away, g.out.top, g.box, g.box, RADIUS);
    ctx.fill();
  }
  // A box's shadow shows outside it only: the picture lies over the deck's own background.
  ctx.shadowColor = 'transparent';
  ctx.globalCompositeOperation = 'destination-out';
  ctx.beginPath();
  ctx.roundRect(g.out.left, g.out.top, g.box, g.box, RADIUS);
  ctx.fill();
  return canvas.toDataURL('image/png');
}

const px = (sides, unit = 'px') => ['top', 'right', 'bottom', 'left'].map((s) => `${sides[s]}${unit}`).join(' ');

function themeRule(selector, url, layers, ratio) {
  const g = shadowGeometry(layers);
  const slice = Object.fromEntries(Object.entries(g.slice).map(([side, v]) => [side, Math.round(v * ratio)]));
  return `${selector} { --deck-shadow: url("${url}"); --deck-shadow-slice: ${px(slice, '')}; `
    + `--deck-shadow-width: ${px(g.slice)}; --deck-shadow-outset: ${px(g.out)}; }`;
}

let baked = false;
let sheet = null;

/** Whether the deck's markup gives it the baked picture. */
export const deckShadowBaked = () => baked;

function bake(ratio) {
  const light = shadowPicture(LAYERS.light, ratio);
  const dark = shadowPicture(LAYERS.dark, ratio);
  if (!light || !dark) return Promise.resolve(false);
  return decodedPictures([light, dark]).then(() => {
    sheet ??= document.head.appendChild(document.createElement('style'));
    sheet.textContent = themeRule('.deck.shadow-baked', light, LAYERS.light, ratio) + '\n'
      + themeRule(':root[data-theme="dark"] .deck.shadow-baked', dark, LAYERS.dark, ratio);
    baked = true;
    return true;
  });
}

/** Bakes both themes' pictures for the screen's pixel ratio, and again whenever it changes. */
export const bakeDeckShadow = () => followPixelRatio(bake);
