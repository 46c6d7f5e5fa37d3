import { test } from 'node:test';
import assert from 'node:assert/strict';
import { timeText, ringOffset, typedLength, RING_DASH, TIMER_PRESETS } from '../control/core/tools/timer.js';

test('time text', () => {
  const cases = [[180, '03:00'], [5999, '99:59'], [83, '01:23'], [0, '00:00'], [-4, '00:00'], [5, '00:05'], [600, '10:00']];
  for (const [seconds, text] of cases) assert.equal(timeText(seconds), text);
});

test('ring: full at the start, empty at the end, one decimal', () => {
  assert.equal(RING_DASH, '552.9');
  assert.equal(ringOffset(180, 180), '0.0');
  assert.equal(ringOffset(90, 180), '276.5');
  assert.equal(ringOffset(0, 180), '552.9');
  assert.equal(ringOffset(-1, 180), '552.9');
  assert.equal(ringOffset(0, 0), '552.9');
});

test('typed length: clamped fields, five seconds at least', () => {
  const cases = [
    ['0', '0', 5], ['', '', 5], ['abc', 'x', 5], ['5', '0', 300], ['120', '0', 5940],
    ['1', '75', 119], ['-3', '30', 30], ['99', '59', 5999], ['2', '3.9', 123], ['1e9', '', 60],
  ];
  for (const [m, s, total] of cases) assert.equal(typedLength(m, s), total, `${m}:${s}`);
  assert.ok(TIMER_PRESETS.some((p) => p.seconds === typedLength('5', '0') && p.label === '5 分钟'));
});
