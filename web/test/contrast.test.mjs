import { test } from 'node:test';
import assert from 'node:assert/strict';
import { contrastRatio, readableShade, over } from '../control/core/contrast.js';
import { ACCENTS, readableAccents, keyColours } from '../control/ui/theme.js';

test('contrast ratios as WCAG defines them', () => {
  const cases = [
    ['#FFFFFF', '#000000', 21],
    ['#000000', '#FFFFFF', 21],
    ['#777777', '#FFFFFF', 4.48],
    ['#86868B', '#FFFFFF', 3.62],
    ['#007AFF', '#FFFFFF', 4.02],
    ['#123456', '#123456', 1],
  ];
  for (const [a, b, ratio] of cases) assert.equal(Math.round(contrastRatio(a, b) * 100) / 100, ratio, `${a} on ${b}`);
});

test('a readable shade is the colour itself when it reads, else the least shade that does', () => {
  assert.equal(readableShade('#1D1D1F', ['#FFFFFF'], 4.5, 0), '#1D1D1F');
  const darker = readableShade('#86868B', ['#FFFFFF', '#F5F5F7'], 4.5, 0);
  assert.ok(contrastRatio(darker, '#F5F5F7') >= 4.5 && contrastRatio(darker, '#FFFFFF') >= 4.5);
  // The nearest shade that reads, not any dark grey.
  assert.ok(contrastRatio(darker, '#F5F5F7') < 4.7, darker);
  assert.equal(readableShade('#FFFFFF', ['#FFFFFF'], 4.5, 255), '#FFFFFF', 'no shade reads: the end of the way');
  assert.equal(over('#000000', 0.5, '#FFFFFF'), '#808080');
});

test('every accent gives white text a 4.5 : 1 fill and a 4.5 : 1 ink on its surfaces, in both themes', () => {
  const washOf = (rgba) => {
    const [r, g, b, a] = rgba.match(/[\d.]+/g).map(Number);
    return { hex: `#${[r, g, b].map((c) => c.toString(16).padStart(2, '0')).join('')}`, alpha: a };
  };
  const surfaces = { light: ['#FFFFFF', '#F5F5F7'], dark: ['#14151A', '#262830'] };
  for (const entry of Object.values(ACCENTS)) {
    for (const theme of ['light', 'dark']) {
      const dark = theme === 'dark';
      const soft = washOf(entry.soft);
      const { fill, ink } = readableAccents(dark ? entry.dark : entry.hex, soft, dark);
      assert.ok(contrastRatio(fill, '#FFFFFF') >= 4.5, `${entry.key} ${theme} fill ${fill}`);
      for (const s of surfaces[theme]) {
        for (const bg of [s, over(soft.hex, soft.alpha, s)]) {
          assert.ok(contrastRatio(ink, bg) >= 4.5, `${entry.key} ${theme} ink ${ink} on ${bg}`);
        }
      }
    }
  }
  // Blue already reads as white text's fill in neither theme; it darkens only a little.
  assert.equal(readableAccents('#007AFF', washOf(ACCENTS.blue.soft), false).fill, '#0071ED');
});

test('the primary keys\' white label reads at 4.5 : 1 from its top edge down, for every accent and theme', () => {
  for (const entry of Object.values(ACCENTS)) {
    for (const dark of [false, true]) {
      const accent = dark ? entry.dark : entry.hex;
      const { top, middle, bottom } = keyColours(accent, dark);
      // The gradient runs top → middle (at 55 %) → bottom; the label spans 30 % to 70 % of the height.
      for (const at of [0.3, 0.4, 0.5]) {
        const colour = over(top, 1 - at / 0.55, middle);
        assert.ok(contrastRatio(colour, '#FFFFFF') >= 4.5, `${entry.key} ${dark ? 'dark' : 'light'} at ${at}: ${colour}`);
      }
      assert.ok(contrastRatio(bottom, '#FFFFFF') > contrastRatio(middle, '#FFFFFF'), 'darker below');
      // Still the accent: where it already reads, unchanged.
      if (contrastRatio(accent, '#FFFFFF') >= 4.5 && !dark) assert.equal(middle, accent, entry.key);
    }
  }
});
