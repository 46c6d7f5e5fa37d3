import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hslToRgb, rgbHex, drawColor, luma, inkOn, paletteOf, PALETTES } from '../control/core/tools/colors.js';
import { drawLetter, letterRangeOf } from '../control/core/tools/letters.js';
import { rpsOutcome, playRps, RPS_MOVES } from '../control/core/tools/rps.js';
import { seeded, sequence } from './random-sources.mjs';

test('HSL to RGB follows CSS Color 4', () => {
  const cases = [
    [0, 100, 50, '#FF0000'], [120, 100, 50, '#00FF00'], [240, 100, 50, '#0000FF'],
    [60, 100, 50, '#FFFF00'], [180, 100, 25, '#008080'], [300, 100, 25, '#800080'],
    [0, 0, 50, '#808080'], [0, 0, 100, '#FFFFFF'], [359, 100, 0, '#000000'],
    [210, 100, 50, '#0080FF'], [211, 100, 50, '#007BFF'], [30, 55.5, 81.25, '#EACFB5'],
  ];
  for (const [h, s, l, hex] of cases) assert.equal(rgbHex(hslToRgb(h, s, l)), hex, `hsl(${h} ${s}% ${l}%)`);
});

test('dark text on light colours only', () => {
  assert.equal(inkOn('#FFFF00'), '#16171A');
  assert.equal(inkOn('#007AFF'), '#FFFFFF');
  assert.ok(Math.abs(luma('#FFFF00') - 0.886) < 0.001);
  assert.ok(Math.abs(luma('#007AFF') - 0.395) < 0.001);
  // Just either side of 0.62: grey 158 has luma 0.6196, grey 159 0.6235.
  assert.equal(inkOn('#9E9E9E'), '#FFFFFF');
  assert.equal(inkOn('#9F9F9F'), '#16171A');
});

test('the whole gamut reaches #000000 but never #FFFFFF', () => {
  assert.equal(drawColor('all', sequence(0)), '#000000');
  assert.equal(drawColor('all', sequence(1 - 2 ** -53)), '#FFFFFE');
  assert.equal(drawColor('all', sequence(0.5)), '#7FFFFF');
});

test('palettes keep their saturation and lightness bands; unknown keys mean the whole gamut', () => {
  const bands = { pastel: [55, 75, 76, 88], vivid: [80, 98, 46, 58], morandi: [18, 34, 56, 72] };
  const u = seeded(17);
  for (const [key, [s0, s1, l0, l1]] of Object.entries(bands)) {
    for (let i = 0; i < 500; i++) {
      const { h, s, l } = paletteOf(key).hsl(u);
      assert.ok(Number.isInteger(h) && h >= 0 && h <= 359);
      assert.ok(s >= s0 && s < s1 && l >= l0 && l < l1, `${key} s ${s} l ${l}`);
    }
    assert.match(drawColor(key, u), /^#[0-9A-F]{6}$/);
  }
  assert.equal(paletteOf('neon'), PALETTES[0]);
  assert.equal(paletteOf(undefined).key, 'all');
});

test('letters come from the range, lower-cased when asked; unknown ranges mean A–Z', () => {
  const u = seeded(5);
  const vowels = new Set(Array.from({ length: 300 }, () => drawLetter('V', false, u)));
  assert.deepEqual([...vowels].sort(), ['a', 'e', 'i', 'o', 'u']);
  assert.equal(drawLetter('AH', true, sequence(0.999)), 'H');
  assert.equal(letterRangeOf('XY').key, 'AZ');
  assert.equal(drawLetter('XY', true, sequence(0.999)), 'Z');
});

test('rock-paper-scissors outcomes for the teacher', () => {
  const [rock, scissors, paper] = [0, 1, 2];
  const table = [
    [rock, scissors, 'w'], [scissors, paper, 'w'], [paper, rock, 'w'],
    [scissors, rock, 'l'], [paper, scissors, 'l'], [rock, paper, 'l'],
    [rock, rock, 'd'], [scissors, scissors, 'd'], [paper, paper, 'd'],
  ];
  for (const [m, c, outcome] of table) assert.equal(rpsOutcome(m, c), outcome, `${RPS_MOVES[m].name} vs ${RPS_MOVES[c].name}`);
  const game = playRps(rock, sequence(0.5));
  assert.deepEqual(game, { computer: 1, outcome: 'w', logText: '石头 vs 剪刀（你赢了）', shownText: '石头 vs 剪刀 · 你赢了' });
  assert.equal(RPS_MOVES[1].key, '\u270C\uFE0F 剪刀');
});
