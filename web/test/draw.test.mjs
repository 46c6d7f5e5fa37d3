import { test } from 'node:test';
import assert from 'node:assert/strict';
import { defaultState } from '../control/core/state.js';
import {
  fmtNo, shuffle, weightedPick, findActiveClass, roundOf, buildPool, decideDraw, commitDraw,
  undoDraw, clearRoundOf, putBackStudent, batchText, batchSize, rosterKey, commitTarget, roundProgress,
} from '../control/core/draw.js';

import { absentSeats, markAbsent, ABSENT_MARKED } from '../control/core/absence.js';
import { recordText } from '../control/core/record-text.js';
import { seeded as mulberry32, sequence as seq } from './random-sources.mjs';

const NOW = new Date(2026, 2, 14, 9, 5, 7);

const students = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `s${i + 1}` }));
const seats = (list) => list.map((s) => s.no);

test('fmtNo pads to two digits only while padZero is on', () => {
  const cases = [[7, true, '07'], [12, true, '12'], [100, true, '100'], [1, true, '01'], [7, false, '7'], [100, false, '100']];
  for (const [n, pad, text] of cases) assert.equal(fmtNo(n, pad), text);
});

test('batchText writes the batch the way the history shows it', () => {
  const batch = [{ no: 7, name: 'dod' }, { no: 12, name: 'ziv' }];
  assert.equal(batchText(batch, true), '07 dod、12 ziv');
  assert.equal(batchText(batch, false), '7 dod、12 ziv');
});

test('shuffle follows the swap walk and leaves its argument alone', () => {
  const list = [1, 2, 3, 4];
  // i=3: j=floor(0*4)=0; i=2: j=floor(0.99*3)=2; i=1: j=floor(0.5*2)=1
  assert.deepEqual(shuffle(list, seq(0, 0.99, 0.5)), [4, 2, 3, 1]);
  assert.deepEqual(list, [1, 2, 3, 4]);
  assert.deepEqual(shuffle([], seq(0)), []);
});

test('plain weighted pick takes floor(u × size) of those left', () => {
  const pool = students(3);
  assert.deepEqual(seats(weightedPick(pool, {}, 2, false, seq(0.99, 0))), [3, 1]);
  assert.deepEqual(seats(pool), [1, 2, 3]);
  assert.deepEqual(seats(weightedPick(pool, {}, 10, false, seq(0.5))).sort(), [1, 2, 3]);
});

test('fair pick walks the weights 1/(1 + 1.4c), a boundary going to the earlier student', async (t) => {
  // Four students never picked: weights 1 each, sum 4, r = 4u.
  const even = students(4);
  // Seat 1 picked once (weight 1/2.4 = 0.41667) beside seat 2 never picked: share 0.2941.
  const twoOfThem = students(2);
  const cases = [
    ['u = 0 takes the first', even, {}, 0, 1],
    ['r exactly 1 stays with the first', even, {}, 0.25, 1],
    ['r just past 1 goes on', even, {}, 0.2500001, 2],
    ['r exactly 2 stays with the second', even, {}, 0.5, 2],
    ['r exactly 3 stays with the third', even, {}, 0.75, 3],
    ['u near 1 leaves the last', even, {}, 0.9999999999999999, 4],
    ['below a called student\'s share', twoOfThem, { 1: 1 }, 0.29, 1],
    ['above a called student\'s share', twoOfThem, { 1: 1 }, 0.30, 2],
    ['a count of 2 weighs 1/3.8', twoOfThem, { 2: 2 }, 0.79, 1],
    ['a count of 2 weighs 1/3.8 (above)', twoOfThem, { 2: 2 }, 0.80, 2],
  ];
  for (const [name, pool, counts, u, seat] of cases) {
    await t.test(name, () => assert.deepEqual(seats(weightedPick(pool, counts, 1, true, seq(u))), [seat]));
  }
});

test('fair weights are recomputed for those left at every pick of a batch', () => {
  // After seat 1 goes, seats 2 (w 1) and 3 (w 0.4167) remain: sum 1.4167, r = 0.70 × 1.4167 < 1.
  // Keeping the first pick's sum (2.4167) would give r = 1.69 and seat 3.
  const pool = students(3);
  assert.deepEqual(seats(weightedPick(pool, { 3: 1 }, 2, true, seq(0, 0.70))), [1, 2]);
  assert.deepEqual(seats(weightedPick(pool, { 3: 1 }, 2, true, seq(0, 0.71))), [1, 3]);
});

test('fair mode draws in proportion to the weights (chi-square, 19 degrees of freedom)', async (t) => {
  const cases = [
    // Every count 0: uniform, 5 % each.
    ['all never picked', {}, Array(20).fill(1 / 20)],
    // Seat 1 called once: 0.4167 / 19.4167 ≈ 2.1 %, every other seat ≈ 5.2 %.
    ['one called once', { 1: 1 }, [0.41667 / 19.41667, ...Array(19).fill(1 / 19.41667)]],
  ];
  const pool = students(20);
  const draws = 100000;
  for (const [name, counts, expected] of cases) {
    await t.test(name, () => {
      const u = mulberry32(20250314);
      const observed = Array(20).fill(0);
      for (let i = 0; i < draws; i++) observed[weightedPick(pool, counts, 1, true, u)[0].no - 1]++;
      const chi2 = observed.reduce((sum, o, i) => sum + (o - draws * expected[i]) ** 2 / (draws * expected[i]), 0);
      // 43.82 is the 0.1 % critical value.
      assert.ok(chi2 < 43.82, `chi-square ${chi2.toFixed(1)}; observed ${observed.join(' ')}`);
    });
  }
});

test('the active class is the one named, else the first, else none', () => {
  const a = { id: 'A', title: 'a', students: students(1) };
  const b = { id: 'B', title: 'b', students: students(1) };
  const cases = [[[a, b], 'B', b], [[a, b], 'gone', a], [[a, b], '', a], [[], 'A', null]];
  for (const [classes, activeClassId, expected] of cases) {
    const state = { ...defaultState(), classes, activeClassId };
    assert.equal(findActiveClass(state), expected);
    assert.equal(state.activeClassId, activeClassId);
  }
});

test('the pool skips the round in roster order; stale seat numbers only count in its length', () => {
  const cls = { id: 'A', title: 'a', students: [{ no: 3, name: 'c' }, { no: 1, name: 'a' }, { no: 2, name: 'b' }] };
  const state = { ...defaultState(), drawnByClass: { A: [1, 99] } };
  assert.deepEqual(seats(buildPool(state, cls, NOW)), [3, 2]);
  assert.equal(roundOf(state, 'A').length, 2);
  state.noRepeat = false;
  assert.deepEqual(seats(buildPool(state, cls, NOW)), [3, 1, 2]);
});

// Drives the core the way the roll-call page does, keeping the last batch between steps.
function play(steps, { size = 5, pickCount = 1, noRepeat = true, round, counts, away = [] } = {}) {
  const cls = { id: 'A', title: '一班', students: students(size) };
  const state = { ...defaultState(), classes: [cls], activeClassId: 'A', fairMode: false, noRepeat, pickCount };
  if (round) state.drawnByClass.A = round.slice();
  if (counts) state.pickCountsByClass.A = { ...counts };
  for (const no of away) markAbsent(state, 'A', no, ABSENT_MARKED, NOW);
  let batch = [];
  let decided = null;
  const texts = [];
  for (const step of steps) {
    const [action, arg] = step.split(' ');
    if (action === 'pickCount') state.pickCount = Number(arg);
    if (action === 'draw' || action === 'absent' || action === 'decide') {
      // arg: the u values for this draw, e.g. "0,0.5"; floor(u × pool size) picks the seat.
      const u = seq(...(arg || '0').split(',').map(Number));
      decided = decideDraw(state, cls, action === 'absent', batch, u, NOW);
      if (decided === null) texts.push('empty');
    }
    if ((action === 'draw' || action === 'absent' || action === 'commit') && decided) {
      texts.push(commitDraw(state, cls, decided.winners));
      batch = decided.winners;
      decided = null;
    }
    if (action === 'undo' && batch.length > 0) { undoDraw(state, cls, batch); batch = []; }
    if (action === 'clear') { clearRoundOf(state, cls); batch = []; }
    if (action === 'putBack') batch = putBackStudent(state, cls, Number(arg), batch);
    // The page saves after every step, which freezes what it wrote.
    assert.equal(recordText(state), JSON.stringify(state), step);
  }
  const absent = [...absentSeats(state, 'A', NOW)];
  return { round: state.drawnByClass.A, counts: state.pickCountsByClass.A, batch: seats(batch), texts, absent };
}

test('draw, absent redraw, undo, put back and clear move the round as the teacher expects', async (t) => {
  const cases = [
    ['a draw adds the batch to the round and counts',
      { pickCount: 2 }, ['draw'],
      { round: [1, 2], counts: { 1: 1, 2: 1 }, batch: [1, 2], texts: ['01 s1、02 s2'] }],
    ['asking for 3 with 2 left draws 2 and fills the round',
      { pickCount: 3, round: [1, 2, 3] }, ['draw'],
      { round: [1, 2, 3, 4, 5], counts: { 4: 1, 5: 1 }, batch: [4, 5] }],
    ['pickCount 10 with 4 left draws all 4',
      { size: 6, pickCount: 10, round: [5, 6] }, ['draw'],
      { round: [5, 6, 1, 2, 3, 4], batch: [1, 2, 3, 4] }],
    ['a full round draws nothing and changes nothing',
      { pickCount: 2, round: [1, 2, 3, 4, 5] }, ['draw', 'draw'],
      { round: [1, 2, 3, 4, 5], counts: undefined, batch: [], texts: ['empty', 'empty'] }],
    ['an absent redraw returns the batch to the round, keeps its counts, marks it away on leave',
      {}, ['draw 0', 'absent 0.5'],
      { round: [4], counts: { 1: 1, 4: 1 }, batch: [4], absent: [1] }],
    ['an absent redraw never draws the replaced student again today',
      {}, ['draw 0', 'absent 0', 'absent 0'],
      { round: [3], counts: { 1: 1, 2: 1, 3: 1 }, batch: [3], absent: [1, 2] }],
    ['students marked away are left out of the pool, with or without no-repeat',
      { away: [1, 3], noRepeat: false }, ['draw 0', 'draw 0.5', 'draw 0.99'],
      { counts: { 2: 1, 4: 1, 5: 1 }, batch: [5], absent: [1, 3] }],
    ['a round of everyone present is full even with students away',
      { away: [5], round: [1, 2, 3, 4] }, ['draw'],
      { round: [1, 2, 3, 4], batch: [], texts: ['empty'] }],
    ['an absent redraw without a batch is an ordinary draw',
      { round: [1] }, ['absent 0'],
      { round: [1, 2], counts: { 2: 1 }, batch: [2] }],
    ['undo after an absent redraw returns only the redraw; the leave mark stays',
      {}, ['draw 0', 'absent 0.5', 'undo'],
      { round: [], counts: { 1: 1, 4: 1 }, batch: [], absent: [1] }],
    ['undo keeps the counts and reaches back one draw only',
      {}, ['draw 0', 'draw 0', 'undo', 'undo'],
      { round: [1], counts: { 1: 1, 2: 1 }, batch: [] }],
    ['putting one of three back, then undoing, returns only the other two',
      { pickCount: 3 }, ['draw', 'pickCount 2', 'draw', 'putBack 4', 'undo'],
      { round: [1, 2, 3], counts: { 1: 1, 2: 1, 3: 1, 4: 1, 5: 1 }, batch: [] }],
    ['putting back shortens the batch and the round only',
      { pickCount: 3 }, ['draw', 'putBack 2'],
      { round: [1, 3], counts: { 1: 1, 2: 1, 3: 1 }, batch: [1, 3] }],
    ['putting back a seat outside the batch keeps the batch',
      { round: [4] }, ['draw', 'putBack 4'],
      { round: [1], batch: [1] }],
    ['clearing empties the round and the batch, counts stay',
      { pickCount: 2 }, ['draw', 'clear'],
      { round: [], counts: { 1: 1, 2: 1 }, batch: [] }],
    ['clearing while a draw runs leaves just the new batch',
      { round: [1, 2] }, ['decide', 'clear', 'commit'],
      { round: [3], counts: { 3: 1 }, batch: [3] }],
    ['without no-repeat students repeat across draws, the round lists each once',
      { size: 2, pickCount: 2, noRepeat: false }, ['draw', 'draw 0.99,0'],
      { round: [1, 2], counts: { 1: 2, 2: 2 }, batch: [2, 1] }],
  ];
  for (const [name, setup, steps, expected] of cases) {
    await t.test(name, () => {
      const result = play(steps, setup);
      for (const [key, value] of Object.entries(expected)) assert.deepEqual(result[key], value, key);
    });
  }
});

test('pick counts are keyed by the seat number as decimal text and only ever grow', () => {
  const cls = { id: 'A', title: '一班', students: [{ no: 7, name: 'dod' }, { no: 12, name: 'ziv' }] };
  // Counts a save has frozen: the draw counts on in a copy put in their place.
  const state = { ...defaultState(), pickCountsByClass: { A: Object.freeze({ 12: 4 }) } };
  assert.equal(commitDraw(state, cls, cls.students), '07 dod、12 ziv');
  assert.deepEqual(Object.entries(state.pickCountsByClass.A).sort(), [['12', 5], ['7', 1]]);
  assert.deepEqual(state.drawnByClass.A, [7, 12]);
});

test('a hand-edited pickCount outside 1 to 10 draws within it, never nobody', () => {
  const cls = { id: 'A', title: 'a', students: students(12) };
  for (const [pickCount, take] of [[0, 1], [-3, 1], [2.6, 3], [40, 10], [Infinity, 1], [7, 7]]) {
    assert.equal(batchSize(pickCount), take, `batchSize(${pickCount})`);
    const state = { ...defaultState(), pickCount, fairMode: false };
    assert.equal(decideDraw(state, cls, false, [], seq(0), NOW).winners.length, take, `pickCount ${pickCount}`);
  }
});

test('nothing throws on a class without students or a missing round', () => {
  const empty = { id: 'Z', title: '空班', students: [] };
  const bare = { id: 'Y', title: '无名单' };
  const state = defaultState();
  assert.equal(decideDraw(state, empty, false, [], seq(0), NOW), null);
  assert.equal(decideDraw(state, bare, true, [{ no: 1, name: 'x' }], seq(0), NOW), null);
  assert.deepEqual(roundOf(state, 'Y'), []);
  undoDraw(state, bare, [{ no: 1, name: 'x' }]);
  assert.deepEqual(putBackStudent(state, bare, 1, []), []);
  assert.equal(commitDraw(state, empty, []), '');
  clearRoundOf(state, bare);
  assert.deepEqual(state.drawnByClass, { Z: [], Y: [] });
});

test('a damaged round or count entry is replaced rather than trusted', () => {
  const cls = { id: 'A', title: '一班', students: students(2) };
  const state = { ...defaultState(), noRepeat: true, drawnByClass: { A: 'x' }, pickCountsByClass: { A: [3] } };
  const decided = decideDraw(state, cls, false, [], seq(0), NOW);
  assert.deepEqual(seats(decided.pool), [1, 2]);
  commitDraw(state, cls, decided.winners);
  assert.deepEqual(state.drawnByClass.A, [1]);
  assert.deepEqual(state.pickCountsByClass.A, { 1: 1 });
});

test('a negative or non-numeric count weighs like a count of 0', () => {
  const pool = students(2);
  // With equal weights 0.5 lands on the boundary and goes to the first student.
  for (const bad of [-1, -5, 'x', null]) {
    assert.deepEqual(seats(weightedPick(pool, { 1: 0, 2: bad }, 1, true, seq(0.5))), [1], String(bad));
    assert.deepEqual(seats(weightedPick(pool, { 1: 0, 2: bad }, 1, true, seq(0.51))), [2], String(bad));
  }
});

test('class ids that objects inherit ("__proto__", "constructor") keep their own round and counts, saved and restored', async () => {
  const { restoreState } = await import('../control/core/state.js');
  for (const id of ['__proto__', 'constructor', 'toString']) {
    const state = defaultState();
    const cls = { id, title: 'X', students: students(3) };
    state.classes = [cls];
    assert.deepEqual(roundOf(state, id), [], `${id}: no round before a draw`);
    commitDraw(state, cls, [cls.students[1]]);
    assert.equal(Object.getPrototypeOf(state.drawnByClass), Object.prototype, id);
    assert.equal(({})['2'], undefined, `${id}: nothing leaks into every object`);
    const back = restoreState(JSON.stringify(state), new Date()).state;
    assert.deepEqual(roundOf(back, id), [2], id);
    assert.deepEqual(seats(decideDraw(back, cls, false, [], seq(0), NOW).pool), [1, 3], id);
    assert.deepEqual(back.pickCountsByClass[id], { 2: 1 }, id);
    undoDraw(back, cls, [cls.students[1]]);
    assert.deepEqual(roundOf(back, id), [], id);
  }
});

test('a decided draw commits only onto its class as it was decided', () => {
  const cls = { id: 'A', title: '一班', students: students(3) };
  const key = rosterKey(cls);
  const cases = [
    ['the same class', [cls], { cls }],
    ['an equal class from a re-import', [{ ...cls, students: students(3) }], null],
    ['the class deleted', [{ id: 'B', title: '二班', students: students(3) }], { reason: '点名已取消：这个班级已被删除' }],
    ['all classes cleared', [], { reason: '点名已取消：这个班级已被删除' }],
    ['a student renamed', [{ ...cls, students: [...students(2), { no: 3, name: 'x' }] }], { reason: '点名已取消：这个班级的名单已改变' }],
    ['a student removed', [{ ...cls, students: students(2) }], { reason: '点名已取消：这个班级的名单已改变' }],
  ];
  for (const [name, classes, expected] of cases) {
    const target = commitTarget({ ...defaultState(), classes }, 'A', key);
    assert.deepEqual(target, expected || { cls: classes[0] }, name);
  }
});

test('the round counters leave out students marked away today', () => {
  const cls = { id: 'A', title: '一班', students: students(5) };
  const cases = [
    ['nobody away', [], [1, 2], { total: 5, drawn: 2 }],
    ['one away, not drawn', [5], [1, 2], { total: 4, drawn: 2 }],
    ['one away after being drawn', [2], [1, 2], { total: 4, drawn: 1 }],
    ['a stale seat still counts as drawn', [3], [1, 99], { total: 4, drawn: 2 }],
    ['everyone here drawn', [4, 5], [1, 2, 3], { total: 3, drawn: 3 }],
  ];
  for (const [name, away, round, expected] of cases) {
    const state = { ...defaultState(), drawnByClass: { A: round } };
    for (const no of away) markAbsent(state, 'A', no, ABSENT_MARKED, NOW);
    assert.deepEqual(roundProgress(state, cls, NOW), expected, name);
  }
});
