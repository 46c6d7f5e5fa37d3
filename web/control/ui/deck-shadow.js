// The deck's outer shadow, painted once per theme into a picture the deck then shows as the
// border image of a layer around it. Painting on the CPU, WebKit blurs both of the shadow's
// layers anew under every repaint that touches the deck, and a repaint of the whole page area
// (the page's height changes, every frame of scrolling) always does: drawing the picture costs a
// copy. The picture is drawn by the engine's own canvas shadow (the same blur) at the screen's
// pixel ratio; both themes' pictures are kept, so a theme change swaps them with the colours.
// The deck takes the picture when it is next drawn whole (a draw's result, another class), a
// frame that repaints it anyway. Until then, and where no canvas can draw it, the shadow itself
// is painted (and in the narrow layout, where the deck is too small for the picture's slices).
import { shadowPicture, whenDecoded } from './shadow-picture.js';

// The deck's border box's corner, and the layers of --shadow-deck (styles/tokens.css) per theme.
const RADIUS = 22;
const layer = (offsetY, blur, colour) => ({ offsetY, blur, colour });
const LAYERS = {
  light: [layer(2, 6, 'rgba(0, 0, 0, 0.06)'), layer(18, 42, 'rgba(0, 0, 0, 0.10)')],
  dark: [layer(4, 12, 'rgba(0, 0, 0, 0.4)'), layer(20, 48, 'rgba(0, 0, 0, 0.5)')],
};
// A blur of b reaches b past the shape's edge; a pixel's room to spare for rounding.
const SPARE = 2;

/** Where a theme's shadow reaches past the box on each side, and the slices, in CSS pixels. */
export function shadowGeometry(layers) {
  const reach = (f) => Math.max(...layers.map(f)) + SPARE;
  const out = {
    top: Math.max(0, reach((l) => l.blur - l.offsetY)), right: reach((l) => l.blur),
    bottom: reach((l) => l.blur + l.offsetY), left: reach((l) => l.blur),
  };
  // Past the corner's curve and the blur's reach (and the offset, along the sides) the shadow no
  // longer changes along the edge: that much of the box belongs to each corner's slice.
  const inner = RADIUS + reach((l) => l.blur + Math.abs(l.offsetY));
  const box = 2 * inner + 8;
  return {
    out, box,
    slice: { top: out.top + inner, right: out.right + inner, bottom: out.bottom + inner, left: out.left + inner },
    width: out.left + box + out.right, height: out.top + box + out.bottom,
  };
}

function picture(layers, ratio) {
  const g = shadowGeometry(layers);
  const fillBox = (ctx, x) => {
    ctx.beginPath();
    ctx.roundRect(g.out.left + x, g.out.top, g.box, g.box, RADIUS);
    ctx.fill();
  };
  return shadowPicture({ width: g.width, height: g.height, ratio, layers }, fillBox, { outsideOnly: true });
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

/** Bakes both themes' pictures for the screen's pixel ratio, and again whenever it changes. */
export function bakeDeckShadow() {
  const ratio = window.devicePixelRatio || 1;
  const light = picture(LAYERS.light, ratio);
  const dark = picture(LAYERS.dark, ratio);
  if (!light || !dark) return;
  whenDecoded([light, dark], ratio, () => {
    sheet ??= document.head.appendChild(document.createElement('style'));
    sheet.textContent = themeRule('.deck.shadow-baked', light, LAYERS.light, ratio) + '\n'
      + themeRule(':root[data-theme="dark"] .deck.shadow-baked', dark, LAYERS.dark, ratio);
    baked = true;
  }, bakeDeckShadow);
}
