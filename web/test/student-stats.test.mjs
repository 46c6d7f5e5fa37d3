import { test } from 'node:test';
import assert from 'node:assert/strict';
import { defaultState, appendHistory } from '../control/core/state.js';
import { markEntryUndone, markEntryLeave } from '../control/core/history.js';
import { markAbsent, ABSENT_MARKED } from '../control/core/absence.js';
import { commitDraw } from '../control/core/draw.js';
import { studentStats, calledSpread, sortStats } from '../control/core/student-stats.js';

const NOW = new Date(2026, 2, 14, 9, 0, 0);
const at = (minute) => new Date(2026, 2, 14, 9, minute, 0);
const cls = { id: 'A', title: '一班', students: [{ no: 1, name: '乙' }, { no: 2, name: '甲' }, { no: 3, name: '丙' }] };

// Draws as the page makes them: the commit raises the counts, the entry records the batch.
function draw(state, seats, minute) {
  const winners = cls.students.filter((s) => seats.includes(s.no));
  const text = commitDraw(state, cls, winners);
  return appendHistory(state, '点名', cls.title, text, at(minute), { clsId: cls.id, students: winners });
}

function classLog() {
  const state = { ...defaultState(), classes: [cls] };
  appendHistory(state, '点名', '一班', '01 乙', at(0));
  state.pickCountsByClass.A = { 1: 1 };
  draw(state, [1, 2], 1);
  const undone = draw(state, [2], 2);
  markEntryUndone(state, undone.id, at(3));
  const replaced = draw(state, [1], 4);
  markEntryLeave(state, replaced.id, [1]);
  draw(state, [2], 5);
  // Another class of the same title in a newer entry must not count here.
  appendHistory(state, '点名', '一班', '03 丙', at(6), { clsId: 'B', students: [{ no: 3, name: '丙' }] });
  markAbsent(state, 'A', 1, ABSENT_MARKED, NOW);
  return state;
}

test('calls that were undone or replaced on leave do not count; the newest standing call is the last', () => {
  const rows = studentStats(classLog(), cls, NOW);
  const brief = rows.map((r) => [r.no, r.called, r.lastTs, r.absentDays, r.absentNow]);
  assert.deepEqual(brief, [
    [1, 2, '2026/3/14 09:01:00', 1, '缺席'],
    [2, 2, '2026/3/14 09:05:00', 0, null],
    [3, 0, '', 0, null],
  ]);
  assert.equal(calledSpread(rows), 2);
});

test('each column sorts both ways, ties in seat order, never-called first when longest ago first', async (t) => {
  const rows = studentStats(classLog(), cls, NOW);
  const cases = [
    ['no', false, [1, 2, 3]], ['no', true, [3, 2, 1]],
    ['name', false, [3, 2, 1]],
    ['called', false, [3, 1, 2]], ['called', true, [1, 2, 3]],
    ['last', false, [3, 1, 2]], ['last', true, [2, 1, 3]],
    ['absentDays', true, [1, 2, 3]],
  ];
  for (const [column, descending, order] of cases) {
    await t.test(`${column} ${descending ? 'desc' : 'asc'}`, () => {
      assert.deepEqual(sortStats(rows, column, descending).map((r) => r.no), order);
    });
  }
});

test('a class of no students, and one with counts but no history, are handled', () => {
  const state = defaultState();
  const empty = { id: 'Z', title: '空班', students: [] };
  assert.deepEqual(studentStats(state, empty, NOW), []);
  assert.equal(calledSpread([]), 0);
  state.pickCountsByClass.A = { 1: 3, 2: -1, 3: 'x' };
  assert.deepEqual(studentStats(state, cls, NOW).map((r) => r.called), [3, 0, 0]);
});
