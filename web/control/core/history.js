// The history log as a CSV file that spreadsheet programs open with the right encoding.
import { utcDateText } from './state.js';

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

const HEADER = ['时间', '类型', '班级', '结果'];

export function historyCsv(history) {
  const rows = [HEADER, ...history.map((e) => [e.ts, e.kind, e.cls, e.text])];
  return '\uFEFF' + rows.map((cells) => cells.map(csvCell).join(',')).join('\r\n');
}

export function historyCsvFileName(now) {
  return `Tavlo-历史记录-${utcDateText(now)}.csv`;
}
