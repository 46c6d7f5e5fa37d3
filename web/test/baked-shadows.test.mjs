// The deck's and its well's shadows are pictures baked by tools/bake-shadows.mjs and inlined by
// the build. Whatever changes the shadows (the deck's token, the layers, the slices) must be
// baked again, or the page would show a stale picture: the committed rules and pictures are held
// to what tools/shadows.js makes of the style's own values. (The pictures' pixels against the
// painted shadows: tests/shell/deck-shadow, well-shadow and e2e/well-shadow.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DECK_LAYERS, PICTURES, WELL_SLICE, deckGeometry, shadowRules } from '../../tools/shadows.js';

const styles = join(dirname(fileURLToPath(import.meta.url)), '..', 'control', 'styles');
const read = (file) => readFileSync(join(styles, file), 'utf8');

test('the committed rules are the ones the shadows make', () => {
  assert.equal(read('baked-shadows.css'), shadowRules(), 'run node tools/bake-shadows.mjs');
});

test('the deck\'s pictures are baked from the deck\'s shadow token, in each theme', () => {
  const tokens = read('tokens.css');
  // Light on :root, dark under the dark theme's selector, each the token's last setting in its block.
  const blocks = { light: tokens.slice(0, tokens.indexOf(':root[data-theme="dark"]')), dark: tokens.slice(tokens.indexOf(':root[data-theme="dark"]')) };
  for (const [theme, block] of Object.entries(blocks)) {
    const token = /--shadow-deck:\s*([^;]+);/.exec(block)?.[1];
    assert.ok(token, `${theme}: --shadow-deck`);
    const layers = token.split(/,(?![^(]*\))/).map((part) => {
      const [, offsetY, blur, colour] = /^\s*0\s+(\d+)px\s+(\d+)px\s+(rgba\([^)]+\))\s*$/.exec(part);
      return { offsetY: Number(offsetY), blur: Number(blur), colour: colour.replace(/\s+/g, '') };
    });
    const baked = DECK_LAYERS[theme].map((l) => ({ ...l, colour: l.colour.replace(/\s+/g, '') }));
    assert.deepEqual(baked, layers, `${theme}: the baked layers against the token`);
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
    const [, name, ratio = 1] = /^([a-z-]+)(?:@(\d)x)?\.png$/.exec(file).map((v, i) => (i === 2 && v ? Number(v) : v));
    const css = name === 'well' ? { width: 2 * WELL_SLICE + 8, height: 2 * WELL_SLICE + 8 } : deckGeometry(DECK_LAYERS[name.slice(5)]);
    assert.deepEqual(size(file), { width: Math.round(css.width * ratio), height: Math.round(css.height * ratio) }, file);
  }
  assert.equal(PICTURES.length, 6, 'two themes of the deck and the well, at 1 and 2 pixels per CSS pixel');
});
