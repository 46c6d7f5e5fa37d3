import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parseStudentLines, uniqueClassId, studentLines } from '../control/core/editor-lines.js';
import { DEMO_ROSTER } from '../control/core/state.js';

const pairs = (text) => parseStudentLines(text).map((s) => [s.no, s.name]);

test('lines become students in line order, typed or assigned seat numbers', () => {
  const cases = [
    ['张三\n李四', [[1, '张三'], [2, '李四']]],
    ['3 王五\n赵六', [[3, '王五'], [1, '赵六']]],
    ['1 甲\n1 乙', [[1, '甲'], [2, '乙']]],
    ['乙\n1 甲', [[1, '乙'], [2, '甲']]],
    ['07 丙\n0 丁', [[7, '丙'], [1, '丁']]],
    ['230115 戊', [[230115, '戊']]],
    ['42\n李四', [[1, '42'], [2, '李四']]],
    ['1 甲\n2 乙\n丙\n丁', [[1, '甲'], [2, '乙'], [3, '丙'], [4, '丁']]],
    ['2 甲\n乙\n丙', [[2, '甲'], [1, '乙'], [3, '丙']]],
    ['乙\n丙\n1 甲\n2 丁', [[1, '乙'], [2, '丙'], [3, '甲'], [4, '丁']]],
    ['12张三', [[1, '12张三']]],
    ['5\u3000甲', [[5, '甲']]],
    ['5\t甲', [[5, '甲']]],
    ['5   欧阳 明 ', [[5, '欧阳 明']]],
    ['１２ 张三', [[1, '１２ 张三']]],
    ['  \r\n 甲 \r\n\r\n\u3000\n乙', [[1, '甲'], [2, '乙']]],
    ['9007199254740993 甲\n9007199254740993 乙', [[1, '9007199254740993 甲'], [2, '9007199254740993 乙']]],
    ['\n \n', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(pairs(text), expected, JSON.stringify(text));
});

test('rows pasted from a spreadsheet use its number and name columns and skip its column titles', () => {
  const cases = [
    ['学号\t姓名\t性别\n1\t杨欣彤\t女\n2\t王五\t男', [[1, '杨欣彤'], [2, '王五']]],
    ['姓名\t性别\n杨欣彤\t女\n欧阳\u3000明\t男', [[1, '杨欣彤'], [2, '欧阳明']]],
    ['2023010512\t甲\n2023010503\t乙', [[12, '甲'], [3, '乙']]],
    ['序号\t姓名\n1\t\n2\t乙', [[2, '乙']]],
    ['1\t甲\n丙\n2 乙', [[1, '甲'], [2, '丙'], [3, '乙']]],
  ];
  for (const [text, expected] of cases) assert.deepEqual(pairs(text), expected, JSON.stringify(text));
});

test('a created class takes its title as id, made unique by -2, -3 and so on', () => {
  const ids = (...list) => list.map((id) => ({ id }));
  const cases = [
    [ids(), '初一 3 班', '初一 3 班'],
    [ids('初一 3 班'), '初一 3 班', '初一 3 班-2'],
    [ids('初一 3 班', '初一 3 班-2'), '初一 3 班', '初一 3 班-3'],
    [ids('初一 3 班-2'), '初一 3 班', '初一 3 班'],
    [ids('A', 'A-3'), 'A', 'A-2'],
  ];
  for (const [classes, title, id] of cases) assert.equal(uniqueClassId(classes, title), id);
});

test('a class opens as one line per student and saves back to the same seat numbers', () => {
  const students = [{ no: 7, name: 'dod' }, { no: 12, name: 'ziv' }, { no: 100, name: '甲' }];
  assert.equal(studentLines(students, true), '07 dod\n12 ziv\n100 甲');
  assert.equal(studentLines(students, false), '7 dod\n12 ziv\n100 甲');
  const demo = DEMO_ROSTER.classes[0].students;
  assert.ok(studentLines(demo, true).startsWith('01 ruv\n02 陈屿'));
  assert.deepEqual(parseStudentLines(studentLines(demo, true)), demo);
});
