import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  csvCell, historyCsv, historyCsvFileName, studentsCsv, studentsCsvFileName, calledStudents,
  markEntryUndone, markEntryLeave, entryNote,
} from '../control/core/history.js';
import { defaultState, restoreState, appendHistory } from '../control/core/state.js';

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
    '\uFEFF时间,类型,班级,结果,备注\r\n' +
    '2025/3/14 09:05:07,硬币,-,"正,面",\r\n' +
    '2025/3/14 09:00:00,点名,初一 1 班,07 dod,');
  assert.equal(historyCsv([]), '\uFEFF时间,类型,班级,结果,备注');
});

test('every entry is exported, not only those the page shows', () => {
  const history = Array.from({ length: 500 }, (_, i) => ({ ts: 't', kind: '骰子', cls: '-', text: String(i) }));
  const lines = historyCsv(history).split('\r\n');
  assert.equal(lines.length, 501);
  assert.equal(lines[500], 't,骰子,-,499,');
});

test('the file name carries the UTC date, which can differ from the local one', () => {
  assert.equal(historyCsvFileName(new Date('2025-03-14T23:30:00Z')), 'Tavlo-历史记录-2025-03-14.csv');
  assert.equal(historyCsvFileName(new Date('2025-03-15T00:00:00Z')), 'Tavlo-历史记录-2025-03-15.csv');
});

const NOW = new Date(2026, 2, 14, 9, 0, 0);
const LATER = new Date(2026, 2, 14, 9, 1, 30);
const batch = [{ no: 7, name: 'dod' }, { no: 12, name: 'ziv' }];

// A log as the roll-call page writes it: three draws, the second replaced by 请假重抽 for
// one student, the newest undone, beside an entry from before the students were stored.
function markedLog() {
  const state = defaultState();
  appendHistory(state, '点名', '一班', '03 旧,名', NOW);
  const first = appendHistory(state, '点名', '一班', '07 dod、12 ziv', NOW, { clsId: 'A', students: batch });
  const second = appendHistory(state, '点名', '一班', '05 eve', NOW, { clsId: 'A', students: [{ no: 5, name: 'eve' }] });
  appendHistory(state, '骰子', '-', '3 + 4 = 7', NOW);
  // A mark puts a marked copy in the entry's place and returns it.
  return { state, first: markEntryLeave(state, first.id, [12]), second: markEntryUndone(state, second.id, LATER) };
}

test('undone and leave marks find their entry by id, which stays unique and survives a reload', () => {
  const { state, first, second } = markedLog();
  assert.ok(Number.isSafeInteger(first.id) && second.id > first.id);
  assert.equal(state.history[0].id, undefined, 'tool results carry no id');
  assert.deepEqual(state.history.map(entryNote), ['', '已撤销', '请假', '']);
  assert.equal(second.undoneAt, '2026/3/14 09:01:30');
  // Undoing twice keeps the first time; an unknown or missing id changes nothing.
  markEntryUndone(state, second.id, new Date(2026, 2, 14, 10, 0, 0));
  assert.equal(state.history.find((e) => e.id === second.id).undoneAt, '2026/3/14 09:01:30');
  assert.equal(markEntryUndone(state, 12345, LATER), undefined);
  assert.equal(markEntryLeave(state, undefined, [1]), undefined);
  const text = JSON.stringify(state.history);
  const back = restoreState(JSON.stringify({ ...state, classes: [{ id: 'A', title: '一班', students: batch }] }), NOW).state;
  assert.equal(JSON.stringify(back.history), text);
});

test('the CSV gains a last column 备注 after the four it always had', () => {
  const lines = historyCsv(markedLog().state.history).split('\r\n');
  assert.deepEqual(lines, [
    '\uFEFF时间,类型,班级,结果,备注',
    '2026/3/14 09:00:00,骰子,-,3 + 4 = 7,',
    '2026/3/14 09:00:00,点名,一班,05 eve,已撤销',
    '2026/3/14 09:00:00,点名,一班,07 dod、12 ziv,请假',
    '2026/3/14 09:00:00,点名,一班,"03 旧,名",',
  ]);
});

test('按学生导出 writes one row per called student, old entries read back from their text', () => {
  const lines = studentsCsv(markedLog().state.history, true).split('\r\n');
  assert.deepEqual(lines, [
    '\uFEFF时间,班级,学号,姓名,类型,备注',
    '2026/3/14 09:00:00,一班,05,eve,点名,已撤销',
    '2026/3/14 09:00:00,一班,07,dod,点名,',
    '2026/3/14 09:00:00,一班,12,ziv,点名,请假',
    '2026/3/14 09:00:00,一班,03,"旧,名",点名,',
  ]);
  assert.equal(studentsCsvFileName(new Date('2025-03-14T23:30:00Z')), 'Tavlo-按学生-2025-03-14.csv');
});

test('old roll-call texts split into seat and name where they can', () => {
  const cases = [
    ['07 dod、12 ziv', [{ no: 7, name: 'dod' }, { no: 12, name: 'ziv' }]],
    ['7 李 四', [{ no: 7, name: '李 四' }]],
    ['无号', [{ no: null, name: '无号' }]],
    ['', []],
  ];
  for (const [text, students] of cases) assert.deepEqual(calledStudents({ kind: '点名', text }), students, text);
  assert.deepEqual(calledStudents({ kind: '分组', text: '2 组（3/3 人）' }), []);
  assert.deepEqual(calledStudents({ kind: '点名', text: 'x', students: [{ no: 2, name: 'b' }, { bad: 1 }] }), [{ no: 2, name: 'b' }]);
});
