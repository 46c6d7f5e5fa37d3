import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DEMO_ROSTER, HISTORY_CAP, defaultState, restoreState, formatTimestamp, appendHistory,
} from '../control/core/state.js';
import { parseTavloRoster } from '../control/core/roster.js';

const NOW = new Date(2025, 2, 14, 9, 5, 7);
const restore = (record) =>
  restoreState(record === null || typeof record === 'string' ? record : JSON.stringify(record), NOW);
const goodClass = { id: 'K1', title: '一班', students: [{ no: 1, name: '甲' }] };

test('defaultState gives fresh nested values on every call', () => {
  const a = defaultState();
  a.classes.push(goodClass);
  a.coinStats.h = 9;
  a.history.push({});
  a.drawnByClass.X = [1];
  const b = defaultState();
  assert.deepEqual([b.classes, b.coinStats, b.history, b.drawnByClass], [[], { h: 0, t: 0 }, [], {}]);
});

test('a fresh or unusable store is seeded with the demonstration roster', async (t) => {
  const cases = [
    ['nothing stored', null, null],
    ['empty text', '', null],
    ['not JSON (truncated record)', '{"rosterName":"我的名单","classes":[', '{"rosterName":"我的名单","classes":['],
    ['empty catalogue, flag missing', { classes: [] }, null],
    ['empty catalogue, flag false', { classes: [], userClearedRoster: false, selected: 'history' }, null],
    ['JSON array', [1, 2], '[1,2]'],
    ['JSON number', 42, '42'],
    ['JSON null', 'null', 'null'],
    ['JSON string', '"text"', '"text"'],
  ];
  for (const [name, stored, unreadable] of cases) {
    await t.test(name, () => {
      const { state, unreadableText } = restore(stored);
      assert.equal(unreadableText, unreadable);
      assert.equal(state.rosterName, '虚构演示名单');
      assert.equal(state.activeClassId, 'C101');
      assert.equal(state.selected, 'cls:C101');
      assert.deepEqual(state.classes, DEMO_ROSTER.classes);
      assert.notEqual(state.classes[0], DEMO_ROSTER.classes[0]);
      assert.notEqual(state.classes[0].students, DEMO_ROSTER.classes[0].students);
    });
  }
});

test('seeding leaves the demonstration roster itself untouched', () => {
  const { state } = restore(null);
  state.classes[0].students[0].name = '改过';
  assert.equal(restore(null).state.classes[0].students[0].name, 'ruv');
  assert.equal(DEMO_ROSTER.classes[0].students[0].name, 'ruv');
});

test('an emptied catalogue stays empty and keeps the stored route', () => {
  const { state } = restore({ classes: [], userClearedRoster: true, selected: 'tool:dice', rosterName: '' });
  assert.deepEqual(state.classes, []);
  assert.equal(state.selected, 'tool:dice');
  assert.equal(state.activeClassId, '');
});

test('stored fields replace defaults whole, missing ones get defaults, unknown ones stay', () => {
  const { state, unreadableText } = restore({
    classes: [goodClass], activeClassId: 'K1', pickCount: 3, coinStats: { h: 2 },
    futureField: { a: [1] }, selected: 'history',
  });
  assert.equal(unreadableText, null);
  assert.equal(state.pickCount, 3);
  assert.deepEqual(state.coinStats, { h: 2 });
  assert.deepEqual(state.futureField, { a: [1] });
  assert.equal(state.effectLevel, 'full');
  assert.equal(state.soundVolume, 0.85);
  assert.equal(state.selected, 'history');
  assert.deepEqual(state.classes, [goodClass]);
});

test('a stored "__proto__" cannot change what the record inherits', () => {
  const { state } = restore('{"__proto__":{"polluted":true},"pickCount":2}');
  assert.equal(Object.getPrototypeOf(state), Object.prototype);
  assert.equal(state.polluted, undefined);
  assert.equal(state.pickCount, 2);
});

test('a field of the wrong type falls back to its default', async (t) => {
  const cases = [
    ['history', 'abc', []],
    ['history', {}, []],
    ['history', [null, 'x', { ts: 't', kind: '点名', cls: '-', text: 'a' }], [{ ts: 't', kind: '点名', cls: '-', text: 'a' }]],
    ['classes', 'abc', DEMO_ROSTER.classes],
    ['drawnByClass', [], {}],
    ['pickCountsByClass', null, {}],
    ['pickCount', '3', 1],
    ['fairMode', 'false', true],
    ['fairMode', null, true],
    ['coinStats', [1, 2], { h: 0, t: 0 }],
    ['speechVoice', 7, ''],
    ['userClearedRoster', 'true', false],
  ];
  for (const [field, stored, expected] of cases) {
    await t.test(`${field} = ${JSON.stringify(stored)}`, () => {
      assert.deepEqual(restore({ [field]: stored }).state[field], expected);
    });
  }
});

test('class entries later code could not use are dropped, unusable students too, the rest kept in order', () => {
  const other = { id: 'K2', title: '二班', group: 'G', students: [{ no: 5, name: '乙' }] };
  const stored = {
    classes: [
      null, 'K0', goodClass, [], { id: '', students: [{ no: 1, name: 'x' }] }, { id: 3, students: [{ no: 1, name: 'x' }] },
      { id: 'E', students: [] }, { id: 'F' },
      { id: 'G', students: [{ no: 0, name: 'x' }, { no: 1.5, name: 'y' }, { no: 1 }, null, { no: 2, name: '甲' }] },
      other,
    ],
    activeClassId: 'K2',
  };
  const { state, unreadableText } = restore(stored);
  assert.deepEqual(state.classes, [
    goodClass, { id: 'E', title: 'E 班', students: [] }, { id: 'G', title: 'G 班', students: [{ no: 2, name: '甲' }] }, other]);
  assert.equal(state.activeClassId, 'K2');
  // What was left out stays recoverable from the copy kept aside.
  assert.deepEqual(JSON.parse(unreadableText), stored);
});

test('a class without a usable title is named after its id, as an import would name it', () => {
  const titles = [undefined, null, '', '  ', 7, ['x']];
  const stored = { classes: titles.map((title, i) => ({ id: `K${i}`, title, students: [{ no: 1, name: '甲' }] })) };
  const { state, unreadableText } = restore(stored);
  assert.deepEqual(state.classes.map((c) => c.title), ['K0 班', 'K1 班', 'K2 班', 'K3 班', 'K4 班', 'K5 班']);
  assert.notEqual(unreadableText, null);
});

test('a record that loads whole keeps nothing aside; one with a field of the wrong type does', () => {
  assert.equal(restore({ classes: [goodClass], pickCount: 2 }).unreadableText, null);
  assert.notEqual(restore({ classes: [goodClass], pickCount: '2' }).unreadableText, null);
});

test('a catalogue of only unusable entries is seeded unless the teacher cleared it', () => {
  assert.deepEqual(restore({ classes: [null] }).state.classes, DEMO_ROSTER.classes);
  assert.deepEqual(restore({ classes: [null], userClearedRoster: true }).state.classes, []);
});

test('the demonstration roster numbers seats by position and passes the roster parser unchanged', () => {
  assert.deepEqual(DEMO_ROSTER.classes.map((c) => [c.id, c.title, c.group, c.students.length]),
    [['C101', '初一 1 班', '初一年级', 20], ['C102', '初一 2 班', '初一年级', 16]]);
  for (const cls of DEMO_ROSTER.classes) cls.students.forEach((s, i) => assert.equal(s.no, i + 1));
  const parsed = parseTavloRoster(JSON.stringify(DEMO_ROSTER));
  assert.equal(parsed.name, '虚构演示名单');
  assert.deepEqual(parsed.classes, DEMO_ROSTER.classes);
});

test('timestamps use the numeric zh-CN form with a 24-hour clock', () => {
  const cases = [
    [new Date(2025, 2, 14, 9, 5, 7), '2025/3/14 09:05:07'],
    [new Date(2025, 2, 14, 0, 5, 7), '2025/3/14 00:05:07'],
    [new Date(2025, 0, 1, 0, 0, 0), '2025/1/1 00:00:00'],
    [new Date(2024, 11, 31, 23, 59, 59), '2024/12/31 23:59:59'],
    [new Date(2025, 9, 5, 12, 30, 0), '2025/10/5 12:30:00'],
  ];
  for (const [date, text] of cases) assert.equal(formatTimestamp(date), text);
});

test('history entries go in at the front, an empty title is stored as "-"', () => {
  const state = defaultState();
  appendHistory(state, '点名', '初一 1 班', '07 dod', NOW);
  appendHistory(state, '骰子', '', '3 + 4 = 7', new Date(2025, 2, 14, 0, 0, 1));
  assert.deepEqual(state.history, [
    { ts: '2025/3/14 00:00:01', kind: '骰子', cls: '-', text: '3 + 4 = 7' },
    { ts: '2025/3/14 09:05:07', kind: '点名', cls: '初一 1 班', text: '07 dod' },
  ]);
});

test('the entry past the cap pushes out the oldest one', () => {
  const state = defaultState();
  for (let i = 1; i <= HISTORY_CAP; i++) appendHistory(state, '硬币', '-', `#${i}`, NOW);
  assert.equal(state.history.length, 2000);
  appendHistory(state, '硬币', '-', '#2001', NOW);
  assert.equal(state.history.length, 2000);
  assert.equal(state.history[0].text, '#2001');
  assert.equal(state.history[1999].text, '#2');
});
