import { test } from 'node:test';
import assert from 'node:assert/strict';
import { defaultState } from '../control/core/state.js';
import { parseTavloRoster, seatNo, buildRosterFile, rosterFileText } from '../control/core/roster.js';

const doc = (classes, extra = {}) => JSON.stringify({ schemaVersion: '3.0', ...extra, classes });
const oneClass = (students, extra = {}) => doc([{ id: 'C1', ...extra, students }]);
const deepArray = (levels) => '['.repeat(levels) + ']'.repeat(levels);

test('brackets inside names and modest nesting in ignored fields do not count as deep nesting', () => {
  const text = JSON.stringify({ name: '['.repeat(500), classes: [{ id: 'C1', students: ['{'.repeat(500)] }] })
    .replace('"classes"', `"extra":${deepArray(40)},"classes"`);
  const roster = parseTavloRoster(text);
  assert.equal(roster.name, '['.repeat(500));
  assert.equal(roster.classes[0].students[0].name, '{'.repeat(500));
});

test('every failure names its reason', async (t) => {
  const cases = [
    ['not JSON', '{"classes": [', '文件不是合法的 JSON 格式'],
    ['empty text', '', '文件不是合法的 JSON 格式'],
    ['10 000 levels of unbalanced nesting', '['.repeat(10000), '文件不是合法的 JSON 格式'],
    ['10 000 levels of nesting', deepArray(10000), '文件不是合法的 JSON 格式'],
    ['a JSON array', '[1]', '名单里至少要有一个班级'],
    ['a JSON number', '5', '名单里至少要有一个班级'],
    ['JSON null', 'null', '名单里至少要有一个班级'],
    ['no classes', '{"name":"x"}', '名单里至少要有一个班级'],
    ['classes not an array', '{"classes":{"id":"C1"}}', '名单里至少要有一个班级'],
    ['empty classes', doc([]), '名单里至少要有一个班级'],
    ['a null class', doc([{ id: 'C1', students: ['a'] }, null]), '第 2 个班级不是对象'],
    ['a text class has no id', doc(['C1']), '有班级的编号（id）为空'],
    ['an array class has no id', doc([[]]), '有班级的编号（id）为空'],
    ['a number class has no id', doc([{ id: 'C1', students: ['a'] }, 7]), '有班级的编号（id）为空'],
    ['a deeply nested class', `{"classes":[${deepArray(10000)}]}`, '文件不是合法的 JSON 格式'],
    ['missing id', doc([{ students: ['a'] }]), '有班级的编号（id）为空'],
    ['blank id', doc([{ id: '  ', students: ['a'] }]), '有班级的编号（id）为空'],
    ['null id', doc([{ id: null, students: ['a'] }]), '有班级的编号（id）为空'],
    ['deeply nested id', `{"classes":[{"id":${deepArray(10000)},"students":["a"]}]}`, '文件不是合法的 JSON 格式'],
    ['repeated id, after trimming', doc([{ id: 'C1', students: ['a'] }, { id: ' C1 ', students: ['b'] }]), '班级编号重复：C1'],
    ['numeric id repeating a text id', doc([{ id: 7, students: ['a'] }, { id: '7', students: ['b'] }]), '班级编号重复：7'],
    ['no students', doc([{ id: 'C1' }]), '班级 C1 缺少 students 数组'],
    ['students not an array', oneClass('甲'), '班级 C1 缺少 students 数组'],
    ['a number item', oneClass(['甲', 3]), '班级 C1 包含非法学生项'],
    ['a boolean item', oneClass([true]), '班级 C1 包含非法学生项'],
    ['a null item', oneClass([null]), '班级 C1 包含非法学生项'],
    ['an array item is an object without a name', oneClass([[]]), '班级 C1 里有空白姓名'],
    ['a blank string item', oneClass(['  ']), '班级 C1 里有空白姓名'],
    ['an object without a name', oneClass([{ no: 1 }]), '班级 C1 里有空白姓名'],
    ['a blank name on an inactive entry', oneClass(['甲', { name: ' ', active: false }]), '班级 C1 里有空白姓名'],
    ['no 0', oneClass([{ name: '甲', no: 0 }]), '班级 C1 学号「0」不合法'],
    ['no -3', oneClass([{ name: '甲', no: -3 }]), '班级 C1 学号「-3」不合法'],
    ['no 2.5', oneClass([{ name: '甲', no: 2.5 }]), '班级 C1 学号「2.5」不合法'],
    ['no "abc", as written', oneClass([{ name: '甲', no: 'abc' }]), '班级 C1 学号「abc」不合法'],
    ['no " 2.5 ", as written', oneClass([{ name: '甲', no: ' 2.5 ' }]), '班级 C1 学号「 2.5 」不合法'],
    ['no "0"', oneClass([{ name: '甲', no: '0' }]), '班级 C1 学号「0」不合法'],
    ['no "-3"', oneClass([{ name: '甲', no: '-3' }]), '班级 C1 学号「-3」不合法'],
    ['no "1e3"', oneClass([{ name: '甲', no: '1e3' }]), '班级 C1 学号「1e3」不合法'],
    ['no true', oneClass([{ name: '甲', no: true }]), '班级 C1 学号「true」不合法'],
    ['a bad no on an inactive entry', oneClass(['甲', { name: '乙', no: 'x', active: false }]), '班级 C1 学号「x」不合法'],
    ['every student inactive', oneClass([{ name: '甲', active: false }, { name: '乙', active: 0 }, { name: '丙', active: '' }]), '班级 C1 没有在读学生'],
    ['empty students', oneClass([]), '班级 C1 没有在读学生'],
    ['15 and 115 share seat 15', oneClass([{ name: '甲', no: 15 }, { name: '乙', no: 115 }]), '班级 C1 有重复的班内学号 15'],
    ['the first repeat in file order is named', oneClass([{ name: '甲', no: 230 }, { name: '乙', no: 2301 }, { name: '丙', no: 30 }, { name: '丁', no: 1 }]), '班级 C1 有重复的班内学号 30'],
    ['a later class fails the whole file', doc([{ id: 'C1', students: ['a'] }, { id: 'C2', students: [] }]), '班级 C2 没有在读学生'],
  ];
  for (const [name, text, message] of cases) {
    await t.test(name, () => assert.throws(() => parseTavloRoster(text), { message }));
  }
});

test('students are numbered from the file', async (t) => {
  const cases = [
    ['plain strings get 1 to n in file order', ['丙', ' 甲 ', '乙'], [[1, '丙'], [2, '甲'], [3, '乙']]],
    ['numbered sorted, unnumbered after the highest', [{ name: '甲', no: 2303 }, '乙', { name: '丙', no: 1 }], [[1, '丙'], [3, '甲'], [4, '乙']]],
    ['null or blank no means unnumbered', [{ name: '甲', no: 5 }, { name: '乙', no: null }, { name: '丙', no: ' ' }], [[5, '甲'], [6, '乙'], [7, '丙']]],
    ['inactive students are dropped and take no number', [{ name: '甲', active: false, no: 1 }, '乙', { name: '丙', active: 'no' }], [[1, '乙'], [2, '丙']]],
    ['active null or 1 keeps the student', [{ name: '甲', active: null }, { name: '乙', active: 1 }], [[1, '甲'], [2, '乙']]],
    ['long student numbers give seat numbers', [{ name: '甲', no: 1500 }, { name: '乙', no: '2315' }], [[15, '乙'], [100, '甲']]],
  ];
  for (const [name, items, expected] of cases) {
    await t.test(name, () => {
      const got = parseTavloRoster(oneClass(items)).classes[0].students.map((s) => [s.no, s.name]);
      assert.deepEqual(got, expected);
    });
  }
});

test('the texts "12", "012", "12.0" and " 12 " denote 12 like the number does', () => {
  for (const no of ['12', '012', '12.0', ' 12 ', 12]) {
    assert.deepEqual(parseTavloRoster(oneClass([{ name: '甲', no }])).classes[0].students, [{ no: 12, name: '甲' }]);
  }
});

test('titles, categories and the roster name get their fallbacks', () => {
  const parsed = parseTavloRoster(doc([
    { id: ' C3 ', students: ['a'], group: '  ' },
    { id: 42, title: ' 合唱社团 ', group: ' 社团 ', students: ['b'], extra: 1 },
  ]));
  assert.deepEqual(parsed, {
    name: '已导入名单',
    classes: [
      { id: 'C3', title: 'C3 班', students: [{ no: 1, name: 'a' }] },
      { id: '42', title: '合唱社团', group: '社团', students: [{ no: 1, name: 'b' }] },
    ],
  });
  assert.equal(parseTavloRoster(doc([{ id: 'A', students: ['a'] }], { name: '  高一名单 ' })).name, '高一名单');
  assert.equal(parseTavloRoster(doc([{ id: 'A', students: ['a'] }], { name: null })).name, '已导入名单');
  assert.equal(parseTavloRoster(doc([{ id: 'A', students: ['a'] }], { name: 2025 })).name, '2025');
});

test('a leading byte-order mark imports like none', () => {
  const text = doc([{ id: 'A', students: ['甲'] }], { name: '名单' });
  assert.deepEqual(parseTavloRoster('\uFEFF' + text), parseTavloRoster(text));
});

test('seatNo keeps numbers below 100 and takes the last two digits above, 00 meaning 100', () => {
  const cases = [[1, 1], [7, 7], [99, 99], [100, 100], [101, 1], [2315, 15], [1500, 100], [230199, 99]];
  for (const [raw, seat] of cases) assert.equal(seatNo(raw), seat, `seatNo(${raw})`);
});

test('the export writes the catalogue as a roster file, and importing it gives it back', () => {
  const state = defaultState();
  state.classes = [
    { id: 'C1', title: '初一 1 班', group: '初一年级', students: [{ no: 2, name: '乙' }, { no: 1, name: '甲' }] },
    { id: 'K', title: '社团', students: [{ no: 5, name: '丙' }] },
  ];
  // 23:30 UTC: the file carries the UTC date whatever the local zone.
  const file = buildRosterFile(state, new Date('2025-03-14T23:30:00Z'));
  assert.deepEqual(file, {
    schemaVersion: '3.0', name: 'Tavlo 导出名单', updatedAt: '2025-03-14',
    classes: [
      { id: 'C1', title: '初一 1 班', students: [{ no: 2, name: '乙' }, { no: 1, name: '甲' }], group: '初一年级' },
      { id: 'K', title: '社团', students: [{ no: 5, name: '丙' }] },
    ],
  });
  assert.deepEqual(Object.keys(file.classes[0]), ['id', 'title', 'students', 'group']);
  const text = rosterFileText(file);
  assert.ok(text.startsWith('{\n  "schemaVersion": "3.0",\n  "name": "Tavlo 导出名单"'));
  const back = parseTavloRoster(text);
  assert.equal(back.name, 'Tavlo 导出名单');
  assert.deepEqual(back.classes[0].students, [{ no: 1, name: '甲' }, { no: 2, name: '乙' }]);
  assert.deepEqual(back.classes[1], state.classes[1]);
});

test('the export uses the roster name when there is one and copies only seat number and name', () => {
  const state = defaultState();
  state.rosterName = '高一名单';
  state.classes = [{ id: 'A', title: 'A', group: '', students: [{ no: 1, name: '甲', extra: true }] }];
  const file = buildRosterFile(state, new Date('2025-08-01T00:00:00Z'));
  assert.equal(file.name, '高一名单');
  assert.deepEqual(file.classes, [{ id: 'A', title: 'A', students: [{ no: 1, name: '甲' }] }]);
});
