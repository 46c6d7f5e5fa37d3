import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readoutParts, miniResultParts, leastPicked, drawDuration } from '../control/ui/roll-call-views.js';

const students = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `生${i + 1}` }));

test('the readout: idle, one student by number or by name, several as one pair each', () => {
  const ten = students(10);
  const cases = [
    [[], 'number', true, { kind: 'idle', texts: [] }],
    [[{ no: 7, name: '李雷' }], 'number', true, { kind: 'number', texts: ['07', '李雷'] }],
    [[{ no: 7, name: '李雷' }], 'number', false, { kind: 'number', texts: ['7', '李雷'] }],
    [[{ no: 7, name: '李雷' }], 'name', true, { kind: 'name', texts: ['李雷', '07 号'] }],
    [ten.slice(0, 3), 'name', false, { kind: 'several', texts: ['生1', '1', '生2', '2', '生3', '3'] }],
    [ten, 'number', true, {
      kind: 'several',
      texts: ten.flatMap((s) => [String(s.no).padStart(2, '0'), s.name]),
    }],
  ];
  for (const [batch, mode, pad, expected] of cases) {
    assert.deepEqual(readoutParts(batch, mode, pad), expected, `${batch.length} by ${mode}, padZero ${pad}`);
  }
  assert.deepEqual(readoutParts(null, 'number', true), { kind: 'idle', texts: [] });
});

test('the capsule: one student in two slots, several as the first two and the count of the rest', () => {
  const ten = students(10);
  const cases = [
    [[{ no: 3, name: '韩梅梅' }], 'number', true, { kind: 'number', texts: ['03号', '韩梅梅'] }],
    [[{ no: 3, name: '韩梅梅' }], 'name', false, { kind: 'name', texts: ['韩梅梅', '3号'] }],
    [ten.slice(0, 2), 'number', true, { kind: 'several', texts: ['01 生1 · 02 生2', ''] }],
    [ten.slice(0, 3), 'name', false, { kind: 'several', texts: ['1 生1 · 2 生2', ' +1'] }],
    [ten, 'number', true, { kind: 'several', texts: ['01 生1 · 02 生2', ' +8'] }],
  ];
  for (const [batch, mode, pad, expected] of cases) {
    assert.deepEqual(miniResultParts(batch, mode, pad), expected, `${batch.length} by ${mode}`);
  }
});

test('the least-called list: fewest calls first, ties by seat, six at most, odd counts as none', () => {
  const list = [9, 2, 5, 1, 7, 3, 8, 4].map((no) => ({ no, name: `n${no}` }));
  const counts = { 1: 4, 2: 1, 3: 'x', 4: 2, 5: 0, 7: 1, 8: Infinity, 9: 3 };
  assert.deepEqual(leastPicked(list, counts).map(({ s, c }) => [s.no, c]),
    [[3, 0], [5, 0], [8, 0], [2, 1], [7, 1], [4, 2]]);
  assert.deepEqual(leastPicked(students(2), {}).map(({ s, c }) => [s.no, c]), [[1, 0], [2, 0]]);
  assert.deepEqual(leastPicked([], {}), []);
});

test('a draw lasts 1120 ms at the standard pace, scaled within 0.5 to 1.8', () => {
  const cases = [[1, 1120], [0.5, 560], [1.8, 2016], [1.25, 1400], [0.1, 560], [5, 2016],
    [undefined, 1120], ['1.5', 1120], [NaN, 1120], [Infinity, 1120], [null, 1120]];
  for (const [speed, ms] of cases) assert.equal(drawDuration(speed), ms, String(speed));
});
