// The deck's, its well's and the roll-call page's panels' shadows are pictures baked by
// tools/bake-shadows.mjs and inlined by the build. Whatever changes the shadows (the tokens, the layers, the slices) must be
// baked again, or the page would show a stale picture: the committed rules and pictures are held
// to what tools/shadows.js makes of the style's own values. (The pictures' pixels against the
// painted shadows: tests/shell/deck-shadow, well-shadow and e2e/well-shadow.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { OUTER, PICTURES, WELL_SLICE, shadowRules } from '../../tools/shadows.js';

const styles = join(dirname(fileURLToPath(import.meta.url)), '..', 'control', 'styles');
const read = (file) => readFileSync(join(styles, file), 'utf8');

test('the committed rules are the ones the shadows make', () => {
  assert.equal(read('baked-shadows.css'), shadowRules(), 'run node tools/bake-shadows.mjs');
});

// Each outer shadow's token in each theme, and which of its layers are baked (the rest painted).
const TOKENS = { deck: { token: '--shadow-deck', baked: (layers) => layers }, panel: { token: '--shadow-card', baked: (layers) => layers.filter((l) => l.blur > 0) } };

test('the deck\'s and the panels\' pictures are baked from their shadow tokens, in each theme', () => {
  const tokens = read('tokens.css');
  const dark = tokens.indexOf(':root[data-theme="dark"]');
  // Light on :root, dark under the dark theme's selector.
  const blocks = { light: tokens.slice(0, dark), dark: tokens.slice(dark) };
  const edge = /--shadow-card-edge:\s*([^;]+);/.exec(blocks.light)[1];
  for (const [name, { token, baked }] of Object.entries(TOKENS)) {
    for (const [theme, block] of Object.entries(blocks)) {
      const value = new RegExp(`${token}:\\s*([^;]+);`).exec(block)?.[1]?.replace('var(--shadow-card-edge)', edge);
      assert.ok(value, `${theme}: ${token}`);
      const layers = value.split(/,(?![^(]*\))/).map((part) => {
        const [, offsetY, blur, colour] = /^\s*0\s+(\d+)(?:px)?\s+(\d+)(?:px)?(?:\s+\d+px)?\s+(rgba\([^)]+\))\s*$/.exec(part);
        return { offsetY: Number(offsetY), blur: Number(blur), colour: colour.replace(/\s+/g, '') };
      });
      const pictured = OUTER[name].layers[theme].map((l) => ({ ...l, colour: l.colour.replace(/\s+/g, '') }));
      assert.deepEqual(pictured, baked(layers), `${name}, ${theme}: the baked layers against ${token}`);
    }
  }
});

test('each picture has the size its rules slice it at', () => {
  const size = (file) => {
    // A PNG's header: its width and height as the first two big-endian words of IHDR.
    const bytes = readFileSync(join(styles, 'shadows', file));
    assert.equal(bytes.toString('latin1', 12, 16), 'IHDR', file);
    return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
  };
  for (const { file } of PICTURES) {
    const [, name, theme, ratio = 1] = /^([a-z]+)(?:-([a-z]+))?(?:@(\d)x)?\.png$/.exec(file).map((v, i) => (i === 3 && v ? Number(v) : v));
    const css = name === 'well' ? { width: 2 * WELL_SLICE + 8, height: 2 * WELL_SLICE + 8 } : OUTER[name].geometry(OUTER[name].layers[theme], theme);
    assert.deepEqual(size(file), { width: Math.round(css.width * ratio), height: Math.round(css.height * ratio) }, file);
  }
  assert.equal(PICTURES.length, 10, 'two themes of the deck and of the panels, and the well, at 1 and 2 pixels per CSS pixel');
});
