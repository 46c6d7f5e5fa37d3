// A class read from a table (a spreadsheet sheet, a CSV file, rows pasted from one): which row
// holds the column titles, which columns hold the name and the number, and the students the
// rows make under the roster rules. The teacher may override the columns in the preview.
import { numberStudents } from './roster.js';

const NUMBER_TITLES = ['学号', '序号', '编号', '座号'];
const NAME_TITLES = ['姓名', '名字', '学生姓名', '学生'];
// Column titles sit near the top; further down a "姓名" is a student's name, not a title.
const HEADER_SEARCH_ROWS = 10;

const FULL_WIDTH_DIGIT = /[\uFF10-\uFF19]/g;
const WHOLE_TEXT = /^[0-9]+(\.0+)?$/;
const CJK = /[\u3400-\u9fff\uf900-\ufaff·]/;

const isAbsent = (cell) => cell === undefined || cell === null;
const cellText = (row, col) => (col >= 0 && col < row.length && !isAbsent(row[col]) ? String(row[col]).trim() : '');
const isBlankRow = (row) => row.every((cell) => isAbsent(cell) || String(cell).trim() === '');
const titleKey = (text) => text.replace(/[\s:：]/g, '');

// Whole numbers as spreadsheets hold them: "12", "012", "12.0", full-width digits; else null.
export function cellNumber(text) {
  const plain = String(text ?? '').trim().replace(FULL_WIDTH_DIGIT, (d) => String(d.charCodeAt(0) - 0xff10));
  if (!WHOLE_TEXT.test(plain)) return null;
  const n = Number(plain);
  return Number.isSafeInteger(n) && n >= 1 ? n : null;
}

// Spaces that pad a Chinese name to line up (a full-width space in "王 五") go; a space between Latin words stays one.
export function cleanName(text) {
  const trimmed = String(text ?? '').trim();
  return trimmed.replace(/\s+/g, (run, at) => {
    const before = trimmed[at - 1];
    const after = trimmed[at + run.length];
    return CJK.test(before) && CJK.test(after) ? '' : ' ';
  });
}

function findHeader(rows) {
  const limit = Math.min(rows.length, HEADER_SEARCH_ROWS);
  for (let r = 0; r < limit; r++) {
    const keys = rows[r].map((cell) => titleKey(String(cell ?? '')));
    const nameCol = keys.findIndex((k) => NAME_TITLES.includes(k));
    if (nameCol < 0) continue;
    return { headerRow: r, nameCol, numberCol: keys.findIndex((k) => NUMBER_TITLES.includes(k)) };
  }
  return null;
}

function columnCount(rows) {
  return rows.reduce((most, row) => Math.max(most, row.length), 0);
}

// Without titles: the column with the most text is the name, a neighbour of whole numbers the number.
function guessColumns(rows) {
  const width = columnCount(rows);
  const stats = Array.from({ length: width }, (_, col) => {
    let filled = 0, numbers = 0;
    for (const row of rows) {
      const text = cellText(row, col);
      if (text === '') continue;
      filled++;
      if (cellNumber(text) !== null) numbers++;
    }
    return { filled, numbers, words: filled - numbers };
  });
  let nameCol = -1;
  stats.forEach((s, col) => { if (s.words > 0 && (nameCol < 0 || s.words > stats[nameCol].words)) nameCol = col; });
  if (nameCol < 0) return { headerRow: -1, nameCol: -1, numberCol: -1 };
  const isNumberColumn = (col) => col >= 0 && col < width && stats[col].numbers > 0 &&
    stats[col].numbers >= 0.8 * stats[col].filled && stats[col].numbers >= 0.5 * stats[nameCol].words;
  const numberCol = [nameCol - 1, nameCol + 1].find(isNumberColumn) ?? -1;
  return { headerRow: -1, nameCol, numberCol };
}

export function detectColumns(rows) {
  return findHeader(rows) ?? guessColumns(rows);
}

// Labels of the columns for the teacher to choose from: the title where there is one.
export function columnLabels(rows, headerRow) {
  const header = headerRow >= 0 ? rows[headerRow] : [];
  return Array.from({ length: columnCount(rows) }, (_, col) => cellText(header, col) || `第 ${col + 1} 列`);
}

// The rows below the titles, or without titles, those from the first one that is a student:
// rows above it are the sheet's own title ("高一(3)班 学生名单" in A1).
function bodyRows(rows, { headerRow, nameCol, numberCol }) {
  if (headerRow >= 0) return rows.slice(headerRow + 1);
  const first = rows.findIndex((row) => cellText(row, nameCol) !== '' &&
    (numberCol < 0 || cellNumber(cellText(row, numberCol)) !== null));
  return first < 0 ? [] : rows.slice(first);
}

// Rows → students under the roster rules, with the rows skipped counted; error is the refusal.
export function readStudentRows(rows, columns, title) {
  const kept = [];
  const seen = new Set();
  let skippedEmpty = 0, skippedRepeated = 0;
  if (columns.nameCol < 0) return { students: [], skippedEmpty, skippedRepeated, error: '找不到姓名列' };
  for (const row of bodyRows(rows, columns)) {
    if (isBlankRow(row)) continue;
    const name = cleanName(cellText(row, columns.nameCol));
    if (name === '') { skippedEmpty++; continue; }
    const no = columns.numberCol >= 0 ? cellNumber(cellText(row, columns.numberCol)) : null;
    const key = `${no ?? ''}\u0000${name}`;
    if (seen.has(key)) { skippedRepeated++; continue; }
    seen.add(key);
    kept.push({ name, no });
  }
  if (kept.length === 0) return { students: [], skippedEmpty, skippedRepeated, error: '没有学生' };
  try {
    return { students: numberStudents(kept, title), skippedEmpty, skippedRepeated, error: null };
  } catch (err) {
    return { students: [], skippedEmpty, skippedRepeated, error: err.message };
  }
}

// One class as the preview shows it; columns default to the detected ones.
export function draftClass(title, rows, columns = detectColumns(rows)) {
  const read = readStudentRows(rows, columns, title);
  return { title, rows, ...columns, labels: columnLabels(rows, columns.headerRow), ...read };
}
