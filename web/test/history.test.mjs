import { test } from 'node:test';
import assert from 'node:assert/strict';
import { csvCell, historyCsv, historyCsvFileName } from '../control/core/history.js';

test('cells are quoted only when they must be, and formula-like cells are kept as text', () => {
  const cases = [
    ['07 dod、12 ziv', '07 dod、12 ziv'],
    ['3 + 4 = 7', '3 + 4 = 7'],
    ['', ''],
    ['正,面', '"正,面"'],
    ['说"是"', '"说""是"""'],
    ['a\nb', '"a\nb"'],
    ['a\r\nb', '"a\r\nb"'],
    ['=SUM(A1:A9)', "'=SUM(A1:A9)"],
    ['+86 1', "'+86 1"],
    ['@cmd', "'@cmd"],
    ['\tx', "'\tx"],
    ['\rx', "\"'\rx\""],
    ['=1,"2"', "\"'=1,\"\"2\"\"\""],
    ['-', '-'],
    ['-5', '-5'],
    ['-3.5', '-3.5'],
    ['-1+1', "'-1+1"],
    ['-=A1', "'-=A1"],
    ['-abc', "'-abc"],
    ['-5.', "'-5."],
    ['a=b', 'a=b'],
    [' =1', ' =1'],
  ];
  for (const [value, cell] of cases) assert.equal(csvCell(value), cell, JSON.stringify(value));
});

test('the CSV starts with a BOM and the header, rows newest first, CR LF between rows only', () => {
  const history = [
    { ts: '2025/3/14 09:05:07', kind: '硬币', cls: '-', text: '正,面' },
    { ts: '2025/3/14 09:00:00', kind: '点名', cls: '初一 1 班', text: '07 dod' },
  ];
  assert.equal(historyCsv(history),
    '\uFEFF时间,类型,班级,结果\r\n' +
    '2025/3/14 09:05:07,硬币,-,"正,面"\r\n' +
    '2025/3/14 09:00:00,点名,初一 1 班,07 dod');
  assert.equal(historyCsv([]), '\uFEFF时间,类型,班级,结果');
});

test('every entry is exported, not only those the page shows', () => {
  const history = Array.from({ length: 500 }, (_, i) => ({ ts: 't', kind: '骰子', cls: '-', text: String(i) }));
  const lines = historyCsv(history).split('\r\n');
  assert.equal(lines.length, 501);
  assert.equal(lines[500], 't,骰子,-,499');
});

test('the file name carries the UTC date, which can differ from the local one', () => {
  assert.equal(historyCsvFileName(new Date('2025-03-14T23:30:00Z')), 'Tavlo-历史记录-2025-03-14.csv');
  assert.equal(historyCsvFileName(new Date('2025-03-15T00:00:00Z')), 'Tavlo-历史记录-2025-03-15.csv');
});
