// The deck's outer shadow (one per theme), its well's inner shadow and the roll-call page's
// panels' outer shadow (one per theme), as the pictures and rules tools/bake-shadows.mjs writes
// for the control page's style. Painting on the CPU, WebKit blurs a
// box's shadow anew under every repaint that touches it, the page's first picture included; a
// picture of it costs a decode once and a copy per repaint. The pictures are drawn by the engine's
// own canvas shadow (the same blur as the page's) at 1 and 2 device pixels per CSS pixel.
import { shadowPicture } from '../web/control/ui/shadow-picture.js';

// The deck's border box's corner, and the layers of --shadow-deck (styles/tokens.css) per theme.
const DECK_RADIUS = 22;
const layer = (offsetY, blur, colour) => ({ offsetY, blur, colour });
export const DECK_LAYERS = {
  light: [layer(2, 6, 'rgba(0, 0, 0, 0.06)'), layer(18, 42, 'rgba(0, 0, 0, 0.10)')],
  dark: [layer(4, 12, 'rgba(0, 0, 0, 0.4)'), layer(20, 48, 'rgba(0, 0, 0, 0.5)')],
};
// A blur of b reaches b past the shape's edge; a pixel's room to spare for rounding.
const SPARE = 2;

// The panels' border box's corner, and the blurred layer of --shadow-card (styles/tokens.css)
// per theme; the light theme's unblurred edge (--shadow-card-edge) stays painted.
const PANEL_RADIUS = 16;
export const PANEL_LAYERS = {
  light: [layer(6, 20, 'rgba(0, 0, 0, 0.04)')],
  dark: [layer(2, 10, 'rgba(0, 0, 0, 0.28)')],
};

// The well's corner and its inset shadow (styles/classroom.css, .well).
const WELL_RADIUS = 15;
const WELL_LAYER = layer(3, 12, 'rgba(0, 0, 0, 0.5)');
// Each corner's slice: the corner's curve, the blur's reach and the offset, with room to spare,
// so that between two slices the shadow no longer changes along the edge.
export const WELL_SLICE = 40;
const WELL_SIZE = 2 * WELL_SLICE + 8;

export const RATIOS = [1, 2];

/**
 * Where an outer shadow of `layers` around a box with corners of `radius` reaches past the box on
 * each side, and the slices, in CSS pixels. `along(layer)` is how far past the corner's curve
 * the shadow still changes along the edge: that much of the box belongs to each corner's slice.
 */
function outerGeometry(layers, radius, along) {
  const reach = (f) => Math.max(...layers.map(f)) + SPARE;
  const out = {
    top: Math.max(0, reach((l) => l.blur - l.offsetY)), right: reach((l) => l.blur),
    bottom: reach((l) => l.blur + l.offsetY), left: reach((l) => l.blur),
  };
  const inner = radius + reach(along);
  const box = 2 * inner + 8;
  return {
    out, box,
    slice: { top: out.top + inner, right: out.right + inner, bottom: out.bottom + inner, left: out.left + inner },
    width: out.left + box + out.right, height: out.top + box + out.bottom,
  };
}

/** The deck's: past the blur's whole reach and the offset the shadow no longer changes. */
export const deckGeometry = (layers) => outerGeometry(layers, DECK_RADIUS, (l) => l.blur + Math.abs(l.offsetY));

/**
 * The panels': a panel may be as low as 80 px, so each corner's slice ends where the corner's
 * effect along the edge falls below a level: past the curve, the offset and so many of the blur's
 * sigmas (half the blur each) that what of the blur lies beyond is under a level of the colour —
 * 7 % of the light theme's 4 % (10 levels), 0.6 % of the dark theme's 28 % (71 levels).
 */
const PANEL_SIGMAS = { light: 1.5, dark: 2.5 };
export const panelGeometry = (layers, theme) => outerGeometry(layers, PANEL_RADIUS, (l) => Math.ceil(PANEL_SIGMAS[theme] * l.blur / 2) + Math.abs(l.offsetY));

/** An outer shadow's picture at `ratio` as a PNG's address (outside the box only). */
function outerPicture(layers, g, radius, ratio) {
  const fillBox = (ctx, x) => {
    ctx.beginPath();
    ctx.roundRect(g.out.left + x, g.out.top, g.box, g.box, radius);
    ctx.fill();
  };
  return shadowPicture({ width: g.width, height: g.height, ratio, layers }, fillBox, { outsideOnly: true });
}

// Each box with an outer shadow: its layers per theme, geometry, corner and the rules' names.
export const OUTER = {
  deck: { layers: DECK_LAYERS, geometry: deckGeometry, radius: DECK_RADIUS, selector: '.deck' },
  panel: { layers: PANEL_LAYERS, geometry: panelGeometry, radius: PANEL_RADIUS, selector: '.classroom .panel' },
};

/** The well's inset shadow at `ratio`, as a PNG's address. */
export function wellPicture(ratio) {
  const fillFrame = (ctx, x) => {
    // A frame around the well: inside it, the inset shadow.
    ctx.beginPath();
    ctx.rect(x - WELL_SIZE, -WELL_SIZE, 3 * WELL_SIZE, 3 * WELL_SIZE);
    ctx.roundRect(x, 0, WELL_SIZE, WELL_SIZE, WELL_RADIUS);
    ctx.fill('evenodd');
  };
  return shadowPicture({ width: WELL_SIZE, ratio, layers: [WELL_LAYER] }, fillFrame);
}

/** Every picture: its file name (under styles/shadows/), and how to draw it. */
export const PICTURES = RATIOS.flatMap((ratio) => {
  const at = ratio === 1 ? '' : `@${ratio}x`;
  return [
    ...Object.entries(OUTER).flatMap(([name, { layers, geometry, radius }]) => Object.keys(layers).map((theme) => ({
      file: `${name}-${theme}${at}.png`, draw: () => outerPicture(layers[theme], geometry(layers[theme], theme), radius, ratio),
    }))),
    { file: `well${at}.png`, draw: () => wellPicture(ratio) },
  ];
});

const px = (sides, unit = 'px') => ['top', 'right', 'bottom', 'left'].map((s) => `${sides[s]}${unit}`).join(' ');

function outerRule(name, theme, ratio) {
  const { layers, geometry, selector } = OUTER[name];
  const g = geometry(layers[theme], theme);
  const slice = Object.fromEntries(Object.entries(g.slice).map(([side, v]) => [side, Math.round(v * ratio)]));
  const at = ratio === 1 ? '' : `@${ratio}x`;
  const v = `--${name}-shadow`;
  return `${theme === 'dark' ? ':root[data-theme="dark"] ' : ''}${selector} { ${v}: url("shadows/${name}-${theme}${at}.png");`
    + ` ${v}-slice: ${px(slice, '')}; ${v}-width: ${px(g.slice)}; ${v}-outset: ${px(g.out)}; }`;
}

const wellRule = (ratio) => `.well { --well-shadow: url("shadows/well${ratio === 1 ? '' : `@${ratio}x`}.png");`
  + ` --well-shadow-slice: ${Math.round(WELL_SLICE * ratio)}; --well-shadow-width: ${WELL_SLICE}px; }`;

/** The style's rules that give the deck and its well their pictures at each pixel ratio. */
export function shadowRules() {
  const rules = (ratio) => [...Object.keys(OUTER).flatMap((name) => ['light', 'dark'].map((theme) => outerRule(name, theme, ratio))), wellRule(ratio)];
  const lines = [
    '/* Written by tools/bake-shadows.mjs from tools/shadows.js; run it again after a change there. */',
    ...rules(1),
    ...RATIOS.slice(1).flatMap((ratio) => [`@media (min-resolution: ${ratio}dppx) {`, ...rules(ratio).map((r) => `  ${r}`), '}']),
  ];
  return `${lines.join('\n')}\n`;
}
