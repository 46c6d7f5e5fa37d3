// The roster editor's text: one student per line, "seat name" or a bare name.
import { studentLabel } from './draw.js';
import { seatNo } from './roster.js';
import { detectColumns, cellNumber, cleanName } from './roster-table.js';

// ASCII digits, white space (the ideographic space included), then the name.
const SEATED_LINE = /^([0-9]+)\s+(.+)$/;

// Numbers are taken whole, not through the roster file's seat rule. A number too large to add
// 1 to exactly would make the collision step spin forever, so such a line is read as a name.
function seatedLine(line) {
  const match = SEATED_LINE.exec(line);
  if (!match) return null;
  const seat = Number(match[1]);
  if (!Number.isSafeInteger(seat)) return null;
  return { seat: Math.max(seat, 1), name: match[2].trim() };
}

// Rows pasted from a spreadsheet arrive tab-separated: their number and name columns are read as
// an imported table's (column titles skipped, other columns ignored) and become "seat name" lines.
function tableLines(lines) {
  const rows = lines.filter((l) => l.includes('\t')).map((l) => l.split('\t'));
  if (rows.length === 0) return lines.map((l) => l.trim());
  const { headerRow, nameCol, numberCol } = detectColumns(rows);
  let tabRow = -1;
  const out = [];
  for (const line of lines) {
    if (!line.includes('\t')) { out.push(line.trim()); continue; }
    const row = rows[++tabRow];
    if (tabRow <= headerRow) continue;
    const name = cleanName(row[nameCol] ?? '');
    if (name === '') continue;
    const no = numberCol >= 0 ? cellNumber(row[numberCol]) : null;
    out.push(no === null ? name : `${seatNo(no)} ${name}`);
  }
  return out;
}

export function parseStudentLines(text) {
  const lines = tableLines(text.split(/\r?\n/).filter((l) => l.trim() !== '')).filter((l) => l !== '');
  const used = new Set();
  let next = 1;
  const students = [];
  for (const line of lines) {
    let { seat, name } = seatedLine(line) || {};
    if (seat === undefined) {
      while (used.has(next)) next++;
      seat = next++;
      name = line;
    }
    while (used.has(seat)) seat++;
    used.add(seat);
    students.push({ no: seat, name });
  }
  return students;
}

export function uniqueClassId(classes, title) {
  const taken = new Set(classes.map((c) => c.id));
  let id = title;
  for (let n = 2; taken.has(id); n++) id = `${title}-${n}`;
  return id;
}

export function studentLines(students, padZero) {
  return students.map((s) => studentLabel(s, padZero)).join('\n');
}
