// The spreadsheet reader, built into its own file and loaded only when a workbook is imported,
// so the first render never pays for it. It exposes one function on the page's global object:
// tavloSheetReader.readWorkbook(bytes) → [{ name, rows }], each cell as the text it shows.
import { read, utils, SSF, set_cptable } from '@e965/xlsx';
import * as codepages from '@e965/xlsx/dist/cpexcel.full.mjs';

// Old .xls files written by Chinese versions of Excel and WPS store text in code page 936.
set_cptable(codepages);

// Whole numbers are given in full: a long student number in a "General" cell would otherwise
// show rounded ("2.02301E+09"). Everything else (dates, formulas' results, text) as shown.
function cellText(cell) {
  if (!cell || cell.v === undefined || cell.v === null) return '';
  if (cell.t === 'n' && Number.isInteger(cell.v) && !(cell.z && SSF.is_date(cell.z))) return String(cell.v);
  if (cell.w !== undefined) return cell.w;
  return String(cell.v);
}

function sheetRows(sheet) {
  if (!sheet || !sheet['!ref']) return [];
  const range = utils.decode_range(sheet['!ref']);
  const rows = [];
  for (let r = range.s.r; r <= range.e.r; r++) {
    const row = [];
    for (let c = range.s.c; c <= range.e.c; c++) row.push(cellText(sheet[utils.encode_cell({ r, c })]).trim());
    while (row.length > 0 && row[row.length - 1] === '') row.pop();
    rows.push(row);
  }
  return rows;
}

function readWorkbook(bytes) {
  const book = read(bytes, { type: 'array', cellNF: true, cellHTML: false, cellFormula: false, WTF: false });
  return book.SheetNames.map((name) => ({ name, rows: sheetRows(book.Sheets[name]) }));
}

globalThis.tavloSheetReader = { readWorkbook };
