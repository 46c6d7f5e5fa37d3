// The history log as a CSV file that spreadsheet programs open with the right encoding, and
// the marks that keep it true: a roll-call entry may later be undone or have students replaced
// by an absent redraw. Such an entry carries, beside the four texts, optional fields:
//   id        number, unique in the log; what the marks find the entry by
//   clsId     the class id; students [{ no, name }] the batch as called
//   undoneAt  the time of the undo, formatted as `ts`
//   leave     seat numbers replaced by 请假重抽
// Entries written before these fields existed have none of them and read as they always did.
import { utcDateText, formatTimestamp } from './state.js';
import { fmtNo } from './draw.js';

export const NOTE_UNDONE = '已撤销';
export const NOTE_LEAVE = '请假';
export const ROLL_CALL_KIND = '点名';

const FORMULA_START = /^[=+@\t\r]/;
const PLAIN_NEGATIVE = /^-[0-9]+(\.[0-9]+)?$/;

// Names, class titles and labels are outside input, and a spreadsheet runs a cell that looks
// like a formula. A cell beginning with =, +, @, TAB or CR gets a leading apostrophe, and so
// does one beginning with "-", except the lone "-" of tool results and plain numbers ("-5",
// "-3.5"), which stay as they are. The guard comes before quoting, so the apostrophe sits
// inside the quotes.
function guardFormula(text) {
  if (FORMULA_START.test(text)) return `'${text}`;
  if (text.startsWith('-') && text !== '-' && !PLAIN_NEGATIVE.test(text)) return `'${text}`;
  return text;
}

export function csvCell(value) {
  const text = guardFormula(value === undefined || value === null ? '' : String(value));
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}

const HEADER = ['时间', '类型', '班级', '结果', '备注'];
const STUDENT_HEADER = ['时间', '班级', '学号', '姓名', '类型', '备注'];

const csvText = (rows) => '\uFEFF' + rows.map((cells) => cells.map(csvCell).join(',')).join('\r\n');

const seatsOnLeave = (entry) => (Array.isArray(entry.leave) ? entry.leave : []);

export const isUndone = (entry) => typeof entry.undoneAt === 'string';

export function entryNote(entry) {
  if (isUndone(entry)) return NOTE_UNDONE;
  return seatsOnLeave(entry).length > 0 ? NOTE_LEAVE : '';
}

export function historyCsv(history) {
  return csvText([HEADER, ...history.map((e) => [e.ts, e.kind, e.cls, e.text, entryNote(e)])]);
}

export function historyCsvFileName(now) {
  return `Tavlo-历史记录-${utcDateText(now)}.csv`;
}

export function studentsCsvFileName(now) {
  return `Tavlo-按学生-${utcDateText(now)}.csv`;
}

const isStudent = (s) => s && Number.isInteger(s.no) && typeof s.name === 'string';
const SEAT_AND_NAME = /^(\d+) (.*)$/s;

// An entry from before the students were stored is read back from its text, "07 dod、12 ziv".
// A part that does not start with a seat number keeps the whole part as the name.
function parsedStudents(text) {
  if (typeof text !== 'string' || text === '') return [];
  return text.split('、').map((part) => {
    const m = SEAT_AND_NAME.exec(part);
    return m ? { no: Number(m[1]), name: m[2] } : { no: null, name: part };
  });
}

/** The students a roll-call entry called, in picking order. */
export function calledStudents(entry) {
  if (Array.isArray(entry.students)) return entry.students.filter(isStudent);
  return entry.kind === ROLL_CALL_KIND ? parsedStudents(entry.text) : [];
}

/** Each called student's note in the entry: 已撤销, 请假 or empty. */
export function studentNote(entry, no) {
  if (isUndone(entry)) return NOTE_UNDONE;
  return seatsOnLeave(entry).includes(no) ? NOTE_LEAVE : '';
}

export function studentsCsv(history, padZero) {
  const rows = [STUDENT_HEADER];
  for (const e of history) {
    if (e.kind !== ROLL_CALL_KIND) continue;
    for (const s of calledStudents(e)) {
      rows.push([e.ts, e.cls, s.no === null ? '' : fmtNo(s.no, padZero), s.name, e.kind, studentNote(e, s.no)]);
    }
  }
  return csvText(rows);
}

const indexById = (state, id) =>
  id === undefined || id === null ? -1 : state.history.findIndex((e) => e.id === id);

// A saved entry is frozen (its text is kept for the next save): a change puts a copy in its place.
function replaceEntry(state, id, change) {
  const at = indexById(state, id);
  if (at < 0) return undefined;
  const entry = change(state.history[at]);
  state.history[at] = entry;
  return entry;
}

/** Marks the entry of an undone draw; the entry stays in the log. */
export function markEntryUndone(state, id, now) {
  return replaceEntry(state, id, (entry) => (isUndone(entry) ? entry : { ...entry, undoneAt: formatTimestamp(now) }));
}

/** Marks students of an entry as replaced by an absent redraw. */
export function markEntryLeave(state, id, seatNumbers) {
  return replaceEntry(state, id, (entry) => ({ ...entry, leave: [...new Set([...seatsOnLeave(entry), ...seatNumbers])] }));
}
