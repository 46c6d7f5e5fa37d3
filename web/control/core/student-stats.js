// How often each student of a class has been called, when last, and how many days away: read
// from the history, the pick counts and the absence record; nothing here writes.
import { calledStudents, studentNote, ROLL_CALL_KIND } from './history.js';
import { countsOf } from './draw.js';
import { absentDayCount, absenceReason } from './absence.js';

const NEVER = Number.POSITIVE_INFINITY;

// An entry of this class: new entries say so by id; older ones only by the class title.
const entryOfClass = (entry, cls) =>
  entry.kind === ROLL_CALL_KIND && (entry.clsId !== undefined ? entry.clsId === cls.id : entry.cls === cls.title);

/**
 * One row per student in roster order: `called` is the pick count less the calls the history
 * shows undone or replaced on leave (those never reached the student); `lastTs` and
 * `lastOrder` (its place in the log, 0 = newest) come from the newest call that stood.
 */
export function studentStats(state, cls, now) {
  const students = cls && Array.isArray(cls.students) ? cls.students : [];
  const bySeat = new Map(students.map((s) => [s.no, { notCalled: 0, lastTs: '', lastOrder: NEVER }]));
  state.history.forEach((entry, order) => {
    if (!entryOfClass(entry, cls)) return;
    for (const s of calledStudents(entry)) {
      const tally = bySeat.get(s.no);
      if (!tally) continue;
      if (studentNote(entry, s.no) !== '') tally.notCalled += 1;
      else if (order < tally.lastOrder) { tally.lastOrder = order; tally.lastTs = entry.ts; }
    }
  });
  const counts = (cls && countsOf(state, cls.id)) || {};
  return students.map((s) => {
    const tally = bySeat.get(s.no);
    const count = counts[String(s.no)];
    const picks = typeof count === 'number' && Number.isFinite(count) && count > 0 ? Math.floor(count) : 0;
    return {
      no: s.no,
      name: s.name,
      called: Math.max(0, picks - tally.notCalled),
      lastTs: tally.lastTs,
      lastOrder: tally.lastOrder,
      absentDays: absentDayCount(state, cls.id, s.no),
      absentNow: absenceReason(state, cls.id, s.no, now),
    };
  });
}

/** Most called less least called; 0 for an empty class. */
export function calledSpread(rows) {
  if (rows.length === 0) return 0;
  let most = -Infinity;
  let least = Infinity;
  for (const r of rows) {
    if (r.called > most) most = r.called;
    if (r.called < least) least = r.called;
  }
  return most - least;
}

export const STAT_COLUMNS = ['no', 'name', 'called', 'last', 'absentDays'];

const collator = new Intl.Collator('zh-CN');

const COMPARE = {
  no: (a, b) => a.no - b.no,
  name: (a, b) => collator.compare(a.name, b.name),
  called: (a, b) => a.called - b.called,
  // Ascending means longest ago first; never called comes before any call.
  last: (a, b) => b.lastOrder - a.lastOrder || 0,
  absentDays: (a, b) => a.absentDays - b.absentDays,
};

/** A sorted copy; ties keep seat order, whichever the direction. */
export function sortStats(rows, column, descending) {
  const compare = COMPARE[column] || COMPARE.no;
  const sign = descending ? -1 : 1;
  return rows.slice().sort((a, b) => sign * compare(a, b) || a.no - b.no);
}
