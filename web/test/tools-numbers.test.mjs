import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  numberRange, typedEnd, typedCount, numCount, drawNumbers, numbersLeft, recentDrawn,
  numbersLogText, numbersShownText, NUM_END_LIMIT,
} from '../control/core/tools/numbers.js';
import { seeded, counted } from './random-sources.mjs';

const settings = (over) => ({
  numMin: 1, numMax: 50, numCount: 1, numUnique: true, numNoRepeat: true, numDrawn: [], ...over,
});

// Chi-square statistic of observed counts against a flat expectation.
function chiSquare(counts) {
  const total = counts.reduce((a, b) => a + b, 0);
  const expected = total / counts.length;
  return counts.reduce((acc, c) => acc + (c - expected) ** 2 / expected, 0);
}

test('the range holds both ends in either order; 0 and stray stored values fall back', () => {
  const cases = [
    [1, 50, { lo: 1, hi: 50, size: 50 }],
    [10, 3, { lo: 3, hi: 10, size: 8 }],
    [-5, 50, { lo: -5, hi: 50, size: 56 }],
    [0, 0, { lo: 1, hi: 50, size: 50 }],
    [7, 7, { lo: 7, hi: 7, size: 1 }],
    ['3', 2.7, { lo: 1, hi: 2, size: 2 }],
    [-1e20, 1e20, { lo: -NUM_END_LIMIT, hi: NUM_END_LIMIT, size: 2 * NUM_END_LIMIT + 1 }],
  ];
  for (const [a, b, range] of cases) assert.deepEqual(numberRange(a, b), range, `${a}, ${b}`);
});

test('typed entries are read as base-10 integers with their fallbacks', () => {
  const ends = [['0', 1, 1], ['', 1, 1], ['abc', 50, 50], ['0', 50, 50], ['-5', 1, -5], ['12abc', 1, 12],
    [' 42 ', 1, 42], ['1e9', 1, 1], ['-0', 50, 50], ['9'.repeat(10000), 1, NUM_END_LIMIT]];
  for (const [text, fallback, value] of ends) assert.equal(typedEnd(text, fallback), value, `end ${text.slice(0, 12)}`);
  const counts = [['', 1], ['x', 1], ['0', 1], ['5', 5], ['25', 20], ['-3', 1]];
  for (const [text, value] of counts) assert.equal(typedCount(text), value, `count ${text}`);
  assert.equal(numCount(undefined), 1);
});

test('range 1 to 5, three per draw, no-repeat: the second draw yields the two left', () => {
  const u = seeded(5);
  const first = drawNumbers(settings({ numMax: 5, numCount: 3 }), u);
  assert.equal(new Set(first).size, 3);
  const second = drawNumbers(settings({ numMax: 5, numCount: 3, numDrawn: first }), u);
  assert.deepEqual([...first, ...second].sort(), [1, 2, 3, 4, 5]);
  const range = numberRange(1, 5);
  assert.equal(numbersLeft(range, [...first, ...second]), 0);
  assert.deepEqual(drawNumbers(settings({ numMax: 5, numCount: 3, numDrawn: [...first, ...second] }), u), []);
});

test('distinctness: either switch gives distinct numbers; both off allows repeats', () => {
  const u = seeded(9);
  for (const [unique, noRepeat] of [[true, false], [false, true], [true, true]]) {
    const got = drawNumbers(settings({ numMin: 1, numMax: 2, numCount: 5, numUnique: unique, numNoRepeat: noRepeat }), u);
    assert.deepEqual([...got].sort(), [1, 2], `unique ${unique}, no-repeat ${noRepeat}`);
  }
  const free = drawNumbers(settings({ numMin: 1, numMax: 2, numCount: 5, numUnique: false, numNoRepeat: false }), u);
  assert.equal(free.length, 5);
  assert.ok(free.every((n) => n === 1 || n === 2));
  assert.ok(new Set(free).size < free.length);
});

test('a no-repeat round over a billion numbers never repeats and asks the source about once per number', () => {
  const u = counted(seeded(11));
  let drawn = [];
  for (let i = 0; i < 500; i++) {
    const got = drawNumbers(settings({ numMin: 1000000000, numMax: 1, numCount: 20, numDrawn: drawn }), u);
    assert.equal(got.length, 20);
    drawn = drawn.concat(got);
  }
  assert.equal(new Set(drawn).size, 10000);
  assert.ok(drawn.every((n) => Number.isInteger(n) && n >= 1 && n <= 1e9));
  assert.ok(u.calls < 10100, `asked ${u.calls} times for 10000 numbers`);
  assert.equal(numbersLeft(numberRange(1, 1e9), drawn), 1e9 - 10000);
});

test('draws stay uniform over a huge range (sampled, not listed)', () => {
  const u = seeded(3);
  const buckets = new Array(10).fill(0);
  for (let i = 0; i < 20000; i++) {
    const [n] = drawNumbers(settings({ numMin: 1, numMax: 1e9 }), u);
    buckets[Math.floor((n - 1) / 1e8)]++;
  }
  // 9 degrees of freedom: 27.9 is the 0.1 % critical value.
  assert.ok(chiSquare(buckets) < 27.9, `buckets ${buckets}`);
});

test('rejection keeps the open numbers equally likely; listing takes over when most are drawn', () => {
  const u = seeded(21);
  // 4000 of 10000 drawn: the open numbers are the majority, so they are sampled.
  const drawn = Array.from({ length: 4000 }, (_, i) => i + 1);
  const buckets = new Array(6).fill(0);
  for (let i = 0; i < 12000; i++) {
    const [n] = drawNumbers(settings({ numMax: 10000, numDrawn: drawn }), u);
    assert.ok(n > 4000 && n <= 10000);
    buckets[Math.floor((n - 4001) / 1000)]++;
  }
  assert.ok(chiSquare(buckets) < 20.5, `sampled ${buckets}`);
  // 9995 of 10000 drawn: the five left are listed and each comes up.
  const most = Array.from({ length: 9995 }, (_, i) => i + 3);
  const seen = new Map();
  for (let i = 0; i < 5000; i++) {
    const [n] = drawNumbers(settings({ numMax: 10000, numDrawn: most }), u);
    seen.set(n, (seen.get(n) ?? 0) + 1);
  }
  assert.deepEqual([...seen.keys()].sort((a, b) => a - b), [1, 2, 9998, 9999, 10000]);
  assert.ok(chiSquare([...seen.values()]) < 18.5, `listed ${[...seen.values()]}`);
});

test('stray entries of the stored round count for nothing', () => {
  const range = numberRange(1, 5);
  assert.equal(numbersLeft(range, [1, 1, 9, '2', 2.5]), 4);
  const got = drawNumbers(settings({ numMax: 5, numCount: 20, numDrawn: [1, 1, 9, '2'] }), seeded(4));
  assert.deepEqual([...got].sort(), [2, 3, 4, 5]);
});

test('texts and chips', () => {
  assert.equal(numbersLogText([3, -1, 12]), '3、-1、12');
  assert.equal(numbersShownText([3, -1, 12]), '3 · -1 · 12');
  const thirty = Array.from({ length: 30 }, (_, i) => i + 1);
  assert.deepEqual(recentDrawn(thirty), thirty.slice(6));
  assert.deepEqual(recentDrawn(undefined), []);
  // A hand-edited round shows no chip for what is not a number.
  assert.deepEqual(recentDrawn([4, null, '5', {}, 2.5, -3]), [4, -3]);
});
