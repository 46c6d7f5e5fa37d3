// Who is away today. Marks belong to one local calendar day and lapse by themselves on the
// next; the days a student was marked are kept apart, for the statistics.
//
// state.absentToday = { date: 'YYYY-MM-DD' (local), byClass: { classId: { seat: reason } } }
// state.absentDays  = { classId: { seat: ['YYYY-MM-DD', …] } }
// reason is ABSENT_MARKED (the teacher's mark) or ABSENT_LEAVE (replaced by 请假重抽).

export const ABSENT_MARKED = '缺席';
export const ABSENT_LEAVE = '请假';
const REASONS = new Set([ABSENT_MARKED, ABSENT_LEAVE]);
// A student away every school day of a year stays well under this.
const DAYS_KEPT = 400;

const two = (n) => String(n).padStart(2, '0');

export function localDateText(now) {
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isSeatKey = (key) => /^[1-9][0-9]*$/.test(key);
const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

// Class ids come from roster files; a write must add an own entry even for "__proto__".
function setOwn(map, key, value) {
  Object.defineProperty(map, key, { value, writable: true, enumerable: true, configurable: true });
  return value;
}
const ownEntry = (map, key) => (isRecord(map) && Object.hasOwn(map, key) ? map[key] : undefined);

export const emptyAbsence = (now) => ({ date: localDateText(now), byClass: {} });

// Today's marks of a class, as a map seat → reason; empty once the day has passed.
function marksOf(state, classId, now) {
  const today = state.absentToday;
  if (!isRecord(today) || today.date !== localDateText(now)) return {};
  const marks = ownEntry(today.byClass, classId);
  return isRecord(marks) ? marks : {};
}

export function absentSeats(state, classId, now) {
  return new Set(Object.keys(marksOf(state, classId, now)).filter(isSeatKey).map(Number));
}

export const absenceReason = (state, classId, no, now) => {
  const reason = ownEntry(marksOf(state, classId, now), String(no));
  return REASONS.has(reason) ? reason : null;
};

/** The students of the class who are here today, in roster order. */
export function presentStudents(state, cls, now) {
  const students = cls && Array.isArray(cls.students) ? cls.students : [];
  const away = absentSeats(state, cls ? cls.id : '', now);
  return away.size === 0 ? students.slice() : students.filter((s) => !away.has(s.no));
}

// The record's marks for today, started afresh when they belong to an earlier day.
function todayMarks(state, classId, now) {
  const date = localDateText(now);
  if (!isRecord(state.absentToday) || state.absentToday.date !== date || !isRecord(state.absentToday.byClass)) {
    state.absentToday = emptyAbsence(now);
  }
  const existing = ownEntry(state.absentToday.byClass, classId);
  return isRecord(existing) ? existing : setOwn(state.absentToday.byClass, classId, {});
}

function daysOf(state, classId, no) {
  if (!isRecord(state.absentDays)) state.absentDays = {};
  const byClass = ownEntry(state.absentDays, classId);
  const seats = isRecord(byClass) ? byClass : setOwn(state.absentDays, classId, {});
  const days = ownEntry(seats, String(no));
  return Array.isArray(days) ? days : setOwn(seats, String(no), []);
}

export function markAbsent(state, classId, no, reason, now) {
  setOwn(todayMarks(state, classId, now), String(no), REASONS.has(reason) ? reason : ABSENT_MARKED);
  const days = daysOf(state, classId, no);
  const date = localDateText(now);
  if (!days.includes(date)) days.push(date);
  if (days.length > DAYS_KEPT) days.splice(0, days.length - DAYS_KEPT);
}

// Taking a mark back the same day means it was a slip: the day is not counted either.
export function unmarkAbsent(state, classId, no, now) {
  const marks = todayMarks(state, classId, now);
  delete marks[String(no)];
  const byClass = ownEntry(state.absentDays, classId);
  const days = ownEntry(byClass, String(no));
  if (Array.isArray(days)) {
    const date = localDateText(now);
    const kept = days.filter((d) => d !== date);
    if (kept.length > 0) setOwn(byClass, String(no), kept);
    else delete byClass[String(no)];
  }
}

export function toggleAbsent(state, classId, no, now) {
  if (absenceReason(state, classId, no, now)) unmarkAbsent(state, classId, no, now);
  else markAbsent(state, classId, no, ABSENT_MARKED, now);
}

/** Clears every mark of the class for today; the students count as present again. */
export function clearAbsentOf(state, classId, now) {
  for (const no of absentSeats(state, classId, now)) unmarkAbsent(state, classId, no, now);
}

export function absentDayCount(state, classId, no) {
  const days = ownEntry(ownEntry(state.absentDays, classId), String(no));
  return Array.isArray(days) ? days.length : 0;
}

// Drops today's marks of classes that are gone, and marks of an earlier day, and keeps only
// what the readers understand. Returns whether anything was dropped because of its shape (a record written by
// this page never has such parts; marks of a past day or a gone class are routine).
export function tidyAbsence(state, now) {
  const ids = new Set(state.classes.map((c) => c.id));
  let misshapen = false;
  const today = state.absentToday;
  const fresh = emptyAbsence(now);
  if (today !== undefined && !(isRecord(today) && typeof today.date === 'string' && isRecord(today.byClass))) {
    misshapen = true;
  } else if (today && today.date === fresh.date) {
    for (const [classId, marks] of Object.entries(today.byClass)) {
      if (!isRecord(marks)) { misshapen = true; continue; }
      if (!ids.has(classId)) continue;
      const kept = {};
      for (const [seat, reason] of Object.entries(marks)) {
        if (isSeatKey(seat) && REASONS.has(reason)) setOwn(kept, seat, reason);
        else misshapen = true;
      }
      setOwn(fresh.byClass, classId, kept);
    }
  }
  state.absentToday = fresh;

  const days = state.absentDays;
  const keptDays = {};
  if (days !== undefined && !isRecord(days)) misshapen = true;
  for (const [classId, seats] of Object.entries(isRecord(days) ? days : {})) {
    // Kept for gone classes too, as the pick counts are: a later import of the class carries on.
    if (!isRecord(seats)) { misshapen = true; continue; }
    const kept = {};
    for (const [seat, list] of Object.entries(seats)) {
      const dates = Array.isArray(list) ? list.filter((d) => typeof d === 'string' && DATE_TEXT.test(d)) : [];
      if (!isSeatKey(seat) || !Array.isArray(list) || dates.length !== list.length) misshapen = true;
      if (isSeatKey(seat) && dates.length > 0) setOwn(kept, seat, [...new Set(dates)]);
    }
    setOwn(keptDays, classId, kept);
  }
  state.absentDays = keptDays;
  return misshapen;
}

/** Drops the absence of one class (the class was deleted). */
export function forgetAbsenceOf(state, classId) {
  if (isRecord(state.absentToday) && isRecord(state.absentToday.byClass)) delete state.absentToday.byClass[classId];
  if (isRecord(state.absentDays)) delete state.absentDays[classId];
}
