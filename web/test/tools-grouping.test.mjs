import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  groupCount, dealGroups, groupingLogText, groupingCopyText, groupHeading,
} from '../control/core/tools/grouping.js';
import { orderLogText, orderCopyText } from '../control/core/tools/order.js';
import {
  lotteryTotal, lotteryCount, lotteryDrawn, lotteryRemaining, drawGroups, lotteryText,
} from '../control/core/tools/group-lottery.js';
import { seeded } from './random-sources.mjs';

const roster = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `学生${i + 1}` }));

test('grouping sizes: dealt in turn, the first groups are the larger ones', () => {
  const cases = [
    { n: 3, mode: 'groups', val: 4, log: '3 组（1/1/1 人）' },
    { n: 23, mode: 'size', val: 4, log: '6 组（4/4/4/4/4/3 人）' },
    { n: 7, mode: 'size', val: 20, log: '1 组（7 人）' },
    { n: 20, mode: 'size', val: 6, log: '4 组（5/5/5/5 人）' },
    { n: 22, mode: 'groups', val: 4, log: '4 组（6/6/5/5 人）' },
    { n: 40, mode: 'groups', val: 20, log: `20 组（${Array(20).fill(2).join('/')} 人）` },
    // Out-of-range stored values are clamped where used: 1 → 2, 99 → 20; unknown mode → groups.
    { n: 10, mode: 'groups', val: 1, log: '2 组（5/5 人）' },
    { n: 45, mode: 'size', val: 99, log: '3 组（15/15/15 人）' },
    { n: 6, mode: 'bogus', val: 3, log: '3 组（2/2/2 人）' },
  ];
  for (const { n, mode, val, log } of cases) {
    const groups = dealGroups(roster(n), mode, val, seeded(n));
    assert.equal(groupingLogText(groups), log, `${n} students, ${mode} ${val}`);
  }
});

test('every student lands in exactly one group, and the deal follows the shuffle', () => {
  const students = roster(23);
  const groups = dealGroups(students, 'size', 4, seeded(7));
  const seen = groups.flat().map((s) => s.no).sort((a, b) => a - b);
  assert.deepEqual(seen, students.map((s) => s.no));
  // An identity shuffle (u just below 1 keeps every element) deals 1,2,3… round-robin.
  const dealt = dealGroups(roster(5), 'groups', 2, () => 0.999999);
  assert.deepEqual(dealt.map((g) => g.map((s) => s.no)), [[1, 3, 5], [2, 4]]);
  assert.equal(groupCount(0, 'groups', 4), 0);
});

test('grouping copy text: one line per group, members as shown, seat numbers only when asked', () => {
  const groups = [[{ no: 3, name: '陈屿' }, { no: 12, name: 'ziv' }], [{ no: 7, name: '<b>x</b>' }]];
  assert.equal(groupingCopyText(groups, true, true), '第1组：03 陈屿、12 ziv\n第2组：07 <b>x</b>');
  assert.equal(groupingCopyText(groups, true, false), '第1组：3 陈屿、12 ziv\n第2组：7 <b>x</b>');
  assert.equal(groupingCopyText(groups, false, true), '第1组：陈屿、ziv\n第2组：<b>x</b>');
  assert.equal(groupHeading(0, groups[0]), '第 1 组（2 人）');
});

test('order log names the first student; its copy never carries seat numbers', () => {
  const order = [{ no: 9, name: '苏念' }, { no: 1, name: 'ruv' }];
  assert.equal(orderLogText(order), '第 1 位：苏念');
  assert.equal(orderCopyText(order), '1. 苏念\n2. ruv');
});

test('lottery total and count are clamped where used', () => {
  const totals = [[undefined, 6], [0, 6], ['8', 6], [1, 2], [2, 2], [9, 9], [16, 16], [40, 16], [-3, 2], [7.6, 7]];
  for (const [stored, used] of totals) assert.equal(lotteryTotal(stored), used, `total ${stored}`);
  const counts = [[undefined, 1], [0, 1], [-2, 1], [3, 3], [2.9, 2]];
  for (const [stored, used] of counts) assert.equal(lotteryCount(stored), used, `count ${stored}`);
  assert.deepEqual(lotteryDrawn([3, null, '4', 1.5, 5]), [3, 5]);
  assert.deepEqual(lotteryDrawn({ 0: 1 }), []);
});

test('lottery no-repeat round: six single draws use up six groups, each once', () => {
  const u = seeded(42);
  const drawn = [];
  for (let i = 0; i < 6; i++) drawn.push(...drawGroups(6, 1, drawn, true, u));
  assert.deepEqual([...drawn].sort(), [1, 2, 3, 4, 5, 6]);
  assert.equal(lotteryRemaining(6, drawn), 0);
  assert.deepEqual(drawGroups(6, 1, drawn, true, u), []);
  // Putting group 3 back leaves it alone in the pool.
  const back = drawn.filter((g) => g !== 3);
  assert.deepEqual(drawGroups(6, 1, back, true, u), [3]);
});

test('lottery draws take what is left, in shuffled order, and ignore the record without no-repeat', () => {
  assert.deepEqual(drawGroups(6, 4, [1, 2, 3, 4], true, seeded(1)).sort(), [5, 6]);
  const again = drawGroups(3, 3, [1, 2, 3], false, seeded(2));
  assert.deepEqual([...again].sort(), [1, 2, 3]);
  // Not sorted: a shuffle with u = 0 everywhere moves the last group to the front.
  assert.deepEqual(drawGroups(4, 4, [], true, () => 0), [2, 3, 4, 1]);
  assert.equal(lotteryText([5, 2]), '第 5 组 · 第 2 组');
});
