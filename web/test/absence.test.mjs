import { test } from 'node:test';
import assert from 'node:assert/strict';
import { defaultState, restoreState } from '../control/core/state.js';
import {
  ABSENT_LEAVE, ABSENT_MARKED, absentSeats, absenceReason, presentStudents, markAbsent, toggleAbsent,
  clearAbsentOf, absentDayCount, forgetAbsenceOf, localDateText,
} from '../control/core/absence.js';

const MORNING = new Date(2026, 2, 14, 8, 0, 0);
const LATE = new Date(2026, 2, 14, 23, 59, 59);
const NEXT_DAY = new Date(2026, 2, 15, 0, 0, 1);
const cls = { id: 'A', title: '一班', students: [1, 2, 3, 4].map((no) => ({ no, name: `s${no}` })) };
const withClass = () => ({ ...defaultState(), classes: [cls] });
const seats = (set) => [...set].sort((a, b) => a - b);

test('marks hold for the local calendar day and lapse by themselves on the next', () => {
  const state = withClass();
  markAbsent(state, 'A', 2, ABSENT_MARKED, MORNING);
  markAbsent(state, 'A', 4, ABSENT_LEAVE, MORNING);
  assert.equal(localDateText(MORNING), '2026-03-14');
  assert.deepEqual(seats(absentSeats(state, 'A', LATE)), [2, 4]);
  assert.equal(absenceReason(state, 'A', 4, LATE), '请假');
  assert.deepEqual(presentStudents(state, cls, LATE).map((s) => s.no), [1, 3]);
  assert.deepEqual(seats(absentSeats(state, 'A', NEXT_DAY)), []);
  assert.equal(presentStudents(state, cls, NEXT_DAY).length, 4);
  // The days away stay counted after the marks lapse; a new day's mark starts a fresh record.
  markAbsent(state, 'A', 2, ABSENT_MARKED, NEXT_DAY);
  assert.deepEqual(state.absentToday, { date: '2026-03-15', byClass: { A: { 2: '缺席' } } });
  assert.deepEqual([absentDayCount(state, 'A', 2), absentDayCount(state, 'A', 4), absentDayCount(state, 'A', 1)], [2, 1, 0]);
});

test('toggling and clearing take the mark back, and the slip does not count as a day away', () => {
  const state = withClass();
  toggleAbsent(state, 'A', 3, MORNING);
  markAbsent(state, 'A', 1, ABSENT_LEAVE, MORNING);
  assert.deepEqual(seats(absentSeats(state, 'A', MORNING)), [1, 3]);
  toggleAbsent(state, 'A', 3, LATE);
  assert.deepEqual(seats(absentSeats(state, 'A', LATE)), [1]);
  assert.equal(absentDayCount(state, 'A', 3), 0);
  clearAbsentOf(state, 'A', LATE);
  assert.deepEqual(seats(absentSeats(state, 'A', LATE)), []);
  assert.equal(absentDayCount(state, 'A', 1), 0);
  assert.deepEqual(state.absentDays, { A: {} });
});

test('class ids objects inherit keep their own marks', () => {
  for (const id of ['__proto__', 'constructor']) {
    const state = withClass();
    markAbsent(state, id, 2, ABSENT_MARKED, MORNING);
    assert.deepEqual(seats(absentSeats(state, id, MORNING)), [2], id);
    assert.deepEqual(seats(absentSeats(state, 'A', MORNING)), [], id);
    assert.equal(Object.getPrototypeOf(state.absentToday.byClass), Object.prototype, id);
    forgetAbsenceOf(state, id);
    assert.deepEqual(seats(absentSeats(state, id, MORNING)), [], id);
  }
});

test('the stored absence loads as today, whatever it held', async (t) => {
  const today = '2026-03-14';
  const classes = [cls];
  const cases = [
    ['a record without the fields', {}, {}, {}, false],
    ['today\'s marks are kept', { absentToday: { date: today, byClass: { A: { 2: '缺席', 3: '请假' } } } },
      { A: { 2: '缺席', 3: '请假' } }, {}, false],
    ['marks of a past day are let go', { absentToday: { date: '2026-03-13', byClass: { A: { 2: '缺席' } } } },
      {}, {}, false],
    ['marks of a class that is gone are dropped', { absentToday: { date: today, byClass: { A: { 1: '缺席' }, GONE: { 1: '缺席' } } } },
      { A: { 1: '缺席' } }, {}, false],
    ['a field of the wrong type is replaced', { absentToday: ['A', 2] }, {}, {}, true],
    ['a record without a date or map is replaced', { absentToday: { byClass: 5 } }, {}, {}, true],
    ['unknown seats and reasons are dropped', { absentToday: { date: today, byClass: { A: { 0: '缺席', x: '缺席', 2: 'away', 4: '请假' }, B: 7 } } },
      { A: { 4: '请假' } }, {}, true],
    ['day lists keep dated entries, gone classes too', { absentDays: { A: { 2: ['2026-03-01', 'x', 3], 5: ['2026-03-02'] }, GONE: { 1: ['2026-01-01'] } } },
      {}, { A: { 2: ['2026-03-01'], 5: ['2026-03-02'] }, GONE: { 1: ['2026-01-01'] } }, true],
    ['day lists of the wrong type are replaced', { absentDays: 'x' }, {}, {}, true],
  ];
  for (const [name, fields, byClass, days, keptAside] of cases) {
    await t.test(name, () => {
      const text = JSON.stringify({ classes, ...fields });
      const { state, unreadableText } = restoreState(text, LATE);
      assert.deepEqual(state.absentToday, { date: today, byClass });
      assert.deepEqual(state.absentDays, days);
      assert.equal(unreadableText, keptAside ? text : null);
    });
  }
});

test('the demonstration roster starts with nobody away, dated today', () => {
  const { state } = restoreState(null, MORNING);
  assert.deepEqual(state.absentToday, { date: '2026-03-14', byClass: {} });
});
