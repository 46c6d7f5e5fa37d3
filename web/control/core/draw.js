// The draw engine, pure: who is called, and how a draw changes the round and the pick counts.
// Rounds and counts are keyed by class id and seat number, so they survive re-imports.
import { presentStudents, markAbsent, ABSENT_LEAVE } from './absence.js';
import { isolate } from './text.js';

export function fmtNo(n, padZero) {
  const digits = String(n);
  return padZero ? digits.padStart(2, '0') : digits;
}

export function shuffle(list, u) {
  const copy = list.slice();
  for (let i = copy.length - 1; i >= 1; i--) {
    const j = Math.floor(u() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

// A count below zero (only a hand-edited record has one) would give a negative fair weight.
function countOf(counts, no) {
  const c = counts ? counts[String(no)] : undefined;
  return typeof c === 'number' && Number.isFinite(c) && c > 0 ? c : 0;
}

const fairWeight = (count) => 1 / (1 + 1.4 * count);

// Index into rem chosen in proportion to the fair weights. A value of r landing exactly on a
// boundary goes to the earlier student; the last one takes what rounding leaves over.
function fairIndex(rem, counts, u) {
  const weights = rem.map((s) => fairWeight(countOf(counts, s.no)));
  let r = u() * weights.reduce((a, b) => a + b, 0);
  for (let i = 0; i < rem.length - 1; i++) {
    r -= weights[i];
    if (r <= 0) return i;
  }
  return rem.length - 1;
}

// Without replacement: weights are worked out afresh for those left at every pick.
export function weightedPick(pool, counts, take, fair, u) {
  const rem = pool.slice();
  const picked = [];
  while (picked.length < take && rem.length > 0) {
    const index = fair ? fairIndex(rem, counts, u) : Math.floor(u() * rem.length);
    picked.push(rem.splice(index, 1)[0]);
  }
  return picked;
}

export function findActiveClass(state) {
  const classes = state.classes;
  return classes.find((c) => c.id === state.activeClassId) || classes[0] || null;
}

const studentsOf = (cls) => (cls && Array.isArray(cls.students) ? cls.students : []);

// Class ids come from roster files: an id such as "__proto__" or "constructor" must name the
// map's own entry, never what every object inherits, and a write must add an entry rather than
// swap the map's prototype (which would leak one class's counts into every object).
const entryOf = (map, classId) => (Object.hasOwn(map, classId) ? map[classId] : undefined);

function setEntry(map, classId, value) {
  Object.defineProperty(map, classId, { value, writable: true, enumerable: true, configurable: true });
  return value;
}

export function roundOf(state, classId) {
  const round = entryOf(state.drawnByClass, classId);
  return Array.isArray(round) ? round : [];
}

// A copy in the class's place too: a saved round is frozen.
function ownRound(state, classId) {
  return setEntry(state.drawnByClass, classId, [...roundOf(state, classId)]);
}

export function countsOf(state, classId) {
  const counts = entryOf(state.pickCountsByClass, classId);
  return counts && typeof counts === 'object' && !Array.isArray(counts) ? counts : null;
}

// A copy in the class's place: saved counts are frozen (their text is kept for the next save).
function ownCounts(state, classId) {
  return setEntry(state.pickCountsByClass, classId, { ...countsOf(state, classId) });
}

// A missing round stays missing: there is nothing to take out of it.
function removeFromRound(state, classId, seatNumbers) {
  const round = entryOf(state.drawnByClass, classId);
  if (!Array.isArray(round)) return;
  const gone = new Set(seatNumbers);
  setEntry(state.drawnByClass, classId, round.filter((no) => !gone.has(no)));
}

// Students marked away today are never in the pool, so fair weights leave them out as well.
export function buildPool(state, cls, now) {
  const students = presentStudents(state, cls, now);
  if (!state.noRepeat) return students;
  const drawn = new Set(roundOf(state, cls.id));
  return students.filter((s) => !drawn.has(s.no));
}

export const BATCH_MIN = 1;
export const BATCH_MAX = 10;

// Students per draw as the steppers hold it, 1 to 10. A hand-edited record may hold 0, a
// fraction or a hundred; a draw of nobody would log an empty call.
export function batchSize(pickCount) {
  return Number.isFinite(pickCount) ? Math.min(BATCH_MAX, Math.max(BATCH_MIN, Math.round(pickCount))) : BATCH_MIN;
}

/** The batch size one stepper press away: one less for a negative step, else one more. */
export function steppedBatchSize(pickCount, step) {
  const n = batchSize(pickCount);
  return step < 0 ? Math.max(BATCH_MIN, n - 1) : Math.min(BATCH_MAX, n + 1);
}

// Decides the whole batch at once. The absent step changes the round in memory even when the
// pool then turns out empty; the commit's save is what stores it. The students replaced by an
// absent redraw are marked away on leave for the day, so the redraw cannot call them again.
export function decideDraw(state, cls, isAbsent, lastPickBatch, u, now) {
  if (isAbsent && lastPickBatch && lastPickBatch.length > 0) {
    removeFromRound(state, cls.id, lastPickBatch.map((s) => s.no));
    for (const s of lastPickBatch) markAbsent(state, cls.id, s.no, ABSENT_LEAVE, now);
  }
  const pool = buildPool(state, cls, now);
  if (pool.length === 0) return null;
  const take = Math.min(batchSize(state.pickCount), pool.length);
  const counts = countsOf(state, cls.id) || {};
  const winners = weightedPick(pool, counts, take, state.fairMode, u);
  return { pool, take, winners };
}

// A student as the page writes one: seat number, a space, the name ("07 dod").
export const studentLabel = (s, padZero) => `${fmtNo(s.no, padZero)} ${s.name}`;

export function batchText(students, padZero) {
  // Each name is its own unit: an override inside one must not turn the names after it round.
  return students.map((s) => isolate(studentLabel(s, padZero))).join('、');
}

// Applies a decided batch to the round and the counts as they are now (the round may have
// been cleared while the animation ran) and returns the history text.
export function commitDraw(state, cls, winners) {
  const round = ownRound(state, cls.id);
  const counts = ownCounts(state, cls.id);
  for (const s of winners) {
    if (!round.includes(s.no)) round.push(s.no);
    const key = String(s.no);
    counts[key] = countOf(counts, s.no) + 1;
  }
  return batchText(winners, state.padZero);
}

export function undoDraw(state, cls, batch) {
  removeFromRound(state, cls.id, batch.map((s) => s.no));
}

export function clearRoundOf(state, cls) {
  setEntry(state.drawnByClass, cls.id, []);
}

export function putBackStudent(state, cls, no, batch) {
  removeFromRound(state, cls.id, [no]);
  return batch.filter((s) => s.no !== no);
}

// What a draw was decided on: the class's seats and names. An import or an edit that changes
// them while the animation runs makes the decided batch meaningless.
export const rosterKey = (cls) => JSON.stringify(studentsOf(cls).map((s) => [s.no, s.name]));

/**
 * Whether a decided draw may still be committed: `{ cls }` with the class as the record holds
 * it now, or `{ reason }` for the teacher when the class is gone or its students changed.
 */
export function commitTarget(state, classId, decidedKey) {
  const cls = state.classes.find((c) => c.id === classId);
  if (!cls) return { reason: '点名已取消：这个班级已被删除' };
  if (rosterKey(cls) !== decidedKey) return { reason: '点名已取消：这个班级的名单已改变' };
  return { cls };
}

/**
 * The round as the counters show it, counting only the students here today: `total` present,
 * `drawn` the round's seat numbers less those marked away. A stale number still counts, as
 * the round's length always did, so `total - drawn` is what the page shows as left.
 */
export function roundProgress(state, cls, now) {
  const present = presentStudents(state, cls, now);
  const round = cls ? roundOf(state, cls.id) : [];
  const students = studentsOf(cls);
  // Nobody away: every number counts. The sidebar asks this of every class at each draw.
  if (present.length === students.length) return { total: present.length, drawn: round.length };
  const presentSeats = new Set(present.map((s) => s.no));
  const allSeats = new Set(students.map((s) => s.no));
  const drawn = round.filter((no) => presentSeats.has(no) || !allSeats.has(no)).length;
  return { total: present.length, drawn };
}
