import { test } from 'node:test';
import assert from 'node:assert/strict';
import { detectColumns, draftClass, cellNumber, cleanName } from '../control/core/roster-table.js';

const pairs = (draft) => draft.students.map((s) => [s.no, s.name]);

test('column titles are found, also below merged title rows, and other columns are ignored', () => {
  const cases = [
    [[['学号', '姓名', '性别'], ['1', '杨欣彤', '女']], { headerRow: 0, nameCol: 1, numberCol: 0 }],
    [[['高一(3)班 学生名单'], [], ['序号', '学生姓名', '备注'], ['1', '甲', '']], { headerRow: 2, nameCol: 1, numberCol: 0 }],
    [[['性别', '名字', '编号'], ['男', '甲', '3']], { headerRow: 0, nameCol: 1, numberCol: 2 }],
    [[['座号 ', '姓 名：'], ['1', '甲']], { headerRow: 0, nameCol: 1, numberCol: 0 }],
    [[['学生', '电话']], { headerRow: 0, nameCol: 0, numberCol: -1 }],
    // Without titles: whole numbers beside text.
    [[['1', '甲', '女'], ['2', '乙', '男'], ['3', '丙', '女']], { headerRow: -1, nameCol: 1, numberCol: 0 }],
    [[['甲', '12.0'], ['乙', '013']], { headerRow: -1, nameCol: 0, numberCol: 1 }],
    [[['甲'], ['乙']], { headerRow: -1, nameCol: 0, numberCol: -1 }],
    [[['1', '2'], ['3', '4']], { headerRow: -1, nameCol: -1, numberCol: -1 }],
  ];
  for (const [rows, expected] of cases) assert.deepEqual(detectColumns(rows), expected, JSON.stringify(rows));
});

test('cells become seat numbers and names as a teacher typed them', () => {
  const numbers = [['12', 12], ['012', 12], ['12.0', 12], [12, 12], ['１２', 12], [' 7 ', 7], ['0', null],
    ['-3', null], ['1e3', null], ['12.5', null], ['A12', null], ['', null]];
  for (const [cell, n] of numbers) assert.equal(cellNumber(cell), n, JSON.stringify(cell));
  const names = [[' 张三 ', '张三'], ['王\u3000五', '王五'], ['王  五', '王五'], ['欧阳 明', '欧阳明'],
    ['司马相如', '司马相如'], ['阿依古丽·买买提', '阿依古丽·买买提'], ['阿依古丽 · 买买提', '阿依古丽·买买提'],
    ['Anna  Lee', 'Anna Lee'], ['\u3000李四\u3000', '李四']];
  for (const [cell, name] of names) assert.equal(cleanName(cell), name, JSON.stringify(cell));
});

test('rows follow the roster rules: seat rule, missing numbers, skipped empty and repeated rows', () => {
  const cases = [
    // long student numbers take the seat rule; headers and title rows never become students
    [[['班级名单'], ['学号', '姓名'], ['2023010512', '甲'], ['2023010501', '乙']], [[1, '乙'], [12, '甲']], 0, 0],
    [[['姓名'], ['甲'], ['乙'], ['丙']], [[1, '甲'], [2, '乙'], [3, '丙']], 0, 0],
    [[['学号', '姓名'], ['3', '甲'], ['', '乙']], [[3, '甲'], [4, '乙']], 0, 0],
    [[['学号', '姓名', '性别'], ['1', '', '女'], [], ['2', '乙', '男'], ['2', '乙', '男']], [[2, '乙']], 1, 1],
    // headerless: the sheet's own title above the first student is left out
    [[['高一(3)班 学生名单'], ['1', '甲'], ['2', '乙']], [[1, '甲'], [2, '乙']], 0, 0],
  ];
  for (const [rows, expected, empty, repeated] of cases) {
    const draft = draftClass('高一3班', rows);
    assert.equal(draft.error, null, JSON.stringify(rows));
    assert.deepEqual(pairs(draft), expected, JSON.stringify(rows));
    assert.deepEqual([draft.skippedEmpty, draft.skippedRepeated], [empty, repeated], JSON.stringify(rows));
  }
});

test('repeated seat numbers are refused as in a roster file, and a column change re-reads the rows', () => {
  const rows = [['学号', '姓名', '座号'], ['2023010512', '甲', '1'], ['2024010512', '乙', '2']];
  const draft = draftClass('高一3班', rows);
  assert.equal(draft.error, '班级 高一3班 有重复的班内学号 12');
  assert.deepEqual(draft.students, []);
  const fixed = draftClass('高一3班', rows, { ...draft, numberCol: 2 });
  assert.equal(fixed.error, null);
  assert.deepEqual(pairs(fixed), [[1, '甲'], [2, '乙']]);
  assert.deepEqual(fixed.labels, ['学号', '姓名', '座号']);
  assert.equal(draftClass('x', [['1', '2']]).error, '找不到姓名列');
  assert.equal(draftClass('x', [['姓名']]).error, '没有学生');
});

test('ten thousand rows read in one pass', () => {
  // Unnumbered: past 100 the seat rule would fold student numbers onto each other.
  const rows = [['姓名', '性别']];
  for (let i = 1; i <= 10_000; i++) rows.push([`学生${i}`, '女']);
  const draft = draftClass('大名单', rows);
  assert.equal(draft.error, null);
  assert.equal(draft.students.length, 10_000);
  assert.deepEqual(draft.students[9999], { no: 10_000, name: '学生10000' });
});
