import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';

// The page's storage wrapper reads window.localStorage at call time; a Map stands in for it.
const stored = new Map();
let storageFull = false;
globalThis.window = {
  localStorage: {
    getItem: (key) => (stored.has(key) ? stored.get(key) : null),
    setItem: (key, text) => {
      if (storageFull) throw new Error('QuotaExceededError');
      stored.set(key, String(text));
    },
  },
};

const store = await import('../control/ui/store.js');
const { setRenderAll } = await import('../control/ui/redraw.js');
const { STORE_KEY, UNREADABLE_KEY } = await import('../control/core/state.js');

beforeEach(() => { stored.clear(); storageFull = false; });

test('an unreadable record is kept aside before the first save replaces it', () => {
  stored.set(STORE_KEY, '{"classes":[{"id":"K1"');
  store.loadState();
  assert.equal(stored.get(UNREADABLE_KEY), '{"classes":[{"id":"K1"');
  assert.equal(store.state.activeClassId, 'C101');
  store.logHist('硬币', '', '正');
  assert.equal(JSON.parse(stored.get(STORE_KEY)).history[0].cls, '-');
  assert.equal(stored.get(UNREADABLE_KEY), '{"classes":[{"id":"K1"');
});

test('a readable record leaves the aside key alone', () => {
  stored.set(STORE_KEY, JSON.stringify({ classes: [], userClearedRoster: true }));
  store.loadState();
  assert.equal(stored.has(UNREADABLE_KEY), false);
  assert.deepEqual(store.state.classes, []);
});

test('logHist stores the whole record as compact JSON with the new entry first', () => {
  store.loadState();
  store.logHist('点名', '初一 1 班', '07 dod');
  store.logHist('骰子', '-', '6');
  const text = stored.get(STORE_KEY);
  assert.equal(text, JSON.stringify(store.state));
  assert.deepEqual(JSON.parse(text).history.map((e) => e.text), ['6', '07 dod']);
});

test('update applies the change, saves, then redraws: the whole page, a named part, or nothing', () => {
  store.loadState();
  const seen = [];
  setRenderAll(() => seen.push(['all', JSON.parse(stored.get(STORE_KEY)).padZero]));
  store.update((s) => { s.padZero = false; });
  store.update((s) => { s.padZero = true; }, () => seen.push(['part', store.state.padZero]));
  store.update((s) => { s.noRepeat = false; }, null);
  assert.deepEqual(seen, [['all', false], ['part', true]]);
  assert.equal(JSON.parse(stored.get(STORE_KEY)).noRepeat, false);
  setRenderAll(() => {});
});

test('a stored class id that names no class gives way to the first class', () => {
  const classes = [{ id: 'K1', title: '一班', students: [] }, { id: 'K2', title: '二班', students: [] }];
  for (const [storedId, expected] of [['K2', 'K2'], ['gone', 'K1'], ['', 'K1']]) {
    stored.set(STORE_KEY, JSON.stringify({ classes, activeClassId: storedId }));
    assert.equal(store.loadState().activeClassId, expected, storedId);
    assert.equal(store.getCls().id, expected);
  }
  stored.set(STORE_KEY, JSON.stringify({ classes: [], userClearedRoster: true, activeClassId: '' }));
  assert.equal(store.loadState().activeClassId, '');
  assert.equal(store.getCls(), null);
});

test('a failed save is silent and the state in memory carries on', () => {
  store.loadState();
  store.save();
  const before = stored.get(STORE_KEY);
  storageFull = true;
  assert.doesNotThrow(() => store.logHist('硬币', '-', '反'));
  assert.equal(store.state.history[0].text, '反');
  assert.equal(stored.get(STORE_KEY), before);
});

test('recordText writes exactly the text JSON.stringify writes', () => {
  const records = [
    {},
    { a: 1 },
    { b: undefined, f() {}, s: Symbol('x'), n: null, z: [undefined, () => 1], d: new Date(0) },
    { 2: 'two', 1: 'one', x: '<"\\\n\u2028\uD800>', nested: { deep: [{ k: '名单' }] }, nan: NaN, inf: -Infinity },
    { toJSONInside: { toJSON: () => 'custom' }, '': 'empty key', '"q"': 1 },
    // The lists whose items keep their text, holding what JSON.stringify treats specially.
    { classes: [undefined, null, 3, 'x', () => 1, { toJSON: () => 'own' }, new Date(0), [{ a: undefined }]], history: [] },
    { history: { notAList: [1] }, classes: 'text' },
    { pickCountsByClass: { 2301: { 1: 2, 10: 0 }, A: undefined, B: () => 1, C: 3, D: null, E: [1, undefined], F: new Date(0) } },
    { pickCountsByClass: { toJSON: () => 'own' } },
    { pickCountsByClass: [{ 1: 2 }] },
  ];
  for (const record of records) assert.equal(store.recordText(record), JSON.stringify(record));
  store.loadState();
  store.logHist('点名', '初一 1 班', '07 dod');
  assert.equal(store.recordText(store.state), JSON.stringify(store.state));
});

test('a saved class, history entry or class\'s counts is frozen, and the one put in its place is written anew', () => {
  const cls = { id: 'A', title: '一班', students: [{ no: 1, name: 'ann' }] };
  const record = { classes: [cls], pickCountsByClass: { A: { 1: 3 } }, history: [{ ts: 't', kind: '点名', text: '01 ann' }] };
  store.recordText(record);
  // A change in place would leave the kept text behind: it throws instead.
  assert.throws(() => { cls.title = '二班'; }, TypeError);
  assert.throws(() => { cls.students[0].name = 'bob'; }, TypeError);
  assert.throws(() => { record.history[0].undoneAt = 'now'; }, TypeError);
  assert.throws(() => { record.pickCountsByClass.A[1] = 9; }, TypeError);
  record.classes[0] = { ...cls, title: '二班' };
  record.pickCountsByClass.A = { ...record.pickCountsByClass.A, 1: 9 };
  record.history[0] = { ...record.history[0], undoneAt: 'now' };
  record.history.unshift({ ts: 'u', kind: '骰子', text: '6' });
  assert.equal(store.recordText(record), JSON.stringify(record));
  assert.match(store.recordText(record), /二班.*"A":\{"1":9\}.*"undoneAt":"now"/);
});

test('recordText throws where JSON.stringify throws, so save writes nothing', () => {
  const loop = { a: {} };
  loop.a.self = loop;
  assert.throws(() => store.recordText(loop));
  assert.throws(() => store.recordText({ big: 1n }));
  assert.throws(() => store.recordText({ history: [loop] }));
});

test('preparing the record text saves nothing; the next save writes the record as it is then', () => {
  stored.set(STORE_KEY, JSON.stringify({ classes: [{ id: 'P1', title: '一班', students: [{ no: 1, name: '甲' }] }], activeClassId: 'P1' }));
  store.loadState();
  const before = stored.get(STORE_KEY);
  const saves = store.saveCount();
  store.prepareRecordText();
  assert.equal(stored.get(STORE_KEY), before);
  assert.equal(store.saveCount(), saves);
  store.logHist('硬币', '一班', '正');
  assert.equal(stored.get(STORE_KEY), JSON.stringify(store.state));
});
