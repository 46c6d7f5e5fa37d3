// The roll-call's views on the card: waiting, one student large, a batch as tiles.
import { el, line } from './dom.js';

/** The waiting display: a quiet placeholder (never read as missing glyphs) and the status. */
export function idleView(status) {
  return [line('main-line idle', '--'), line('sub-line', status || '等待点名')];
}

/** One student: in name mode the name large, otherwise the seat number large. */
export function singleView(student, byName, settled) {
  const main = line(`main-line fit${byName ? ' name-mode' : ''}${settled ? ' settled' : ''}`,
    byName ? student.name : student.noText);
  return [main, line('sub-line fit', byName ? `${student.noText} 号` : student.name)];
}

/** Several students: one tile each, upper line large. */
export function tilesView(students, byName) {
  const grid = el('div', 'tiles');
  for (const s of students) {
    grid.appendChild(el('div', 'tile', '', [
      line('tile-upper fit', byName ? s.name : s.noText),
      line('tile-lower fit', byName ? `${s.noText} 号` : s.name),
    ]));
  }
  return [grid];
}

/** The view of a result: idle without students, one large, or tiles. */
export function resultView(students, byName, settled, status) {
  if (students.length === 0) return idleView(status);
  if (students.length === 1) return singleView(students[0], byName, settled);
  return tilesView(students, byName);
}
