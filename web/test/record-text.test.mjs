// The record's text between saves: whatever the page changes, the text is what JSON.stringify
// writes, though most of it is taken over from the text of the save before.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { recordText } from '../control/core/record-text.js';
import { seeded } from './random-sources.mjs';

const entry = (n) => ({ ts: `2026/3/1 09:${n % 60}:00`, kind: '点名', cls: `${n % 7} 班`, text: `${n} 名字${n}`, ...(n % 3 ? {} : { id: n, clsId: 'A' }) });
const klass = (n) => ({ id: `C${n}`, title: `初一 ${n} 班`, students: [{ no: 1, name: `学生${n}` }, { no: 2, name: 'ann' }] });

// The changes the page makes, each putting new objects in the place of changed ones (saved
// items are frozen), and the odd values a hand-made record may hold.
const CHANGES = {
  'a draw logged first, the oldest dropped at the cap': (r, n) => { r.history.unshift(entry(n)); r.history.length = Math.min(r.history.length, 40); },
  'an entry marked undone': (r, n, pick) => { const i = pick(r.history.length); if (r.history[i]) r.history[i] = { ...r.history[i], undoneAt: `t${n}` }; },
  'an entry removed': (r, n, pick) => { r.history.splice(pick(r.history.length), 1); },
  'history cleared': (r) => { r.history = []; },
  'two entries swapped': (r, n, pick) => { const [i, j] = [pick(r.history.length), pick(r.history.length)]; [r.history[i], r.history[j]] = [r.history[j], r.history[i]]; },
  'the same entry twice': (r, n, pick) => { if (r.history.length) r.history.splice(pick(r.history.length), 0, r.history[pick(r.history.length)]); },
  'odd members in a list': (r, n, pick) => { r.history.splice(pick(r.history.length), 0, [null, 3, 'x', undefined, new Date(n)][n % 5]); },
  // Freezing cannot hold a date still.
  'a date in the list moved on': (r, n) => { r.history.find((e) => e instanceof Date)?.setTime(n * 1000); },
  'a class added at the end': (r, n) => { r.classes.push(klass(n)); },
  'a class renamed': (r, n, pick) => { const i = pick(r.classes.length); if (r.classes[i]) r.classes[i] = { ...r.classes[i], title: `改名 ${n}` }; },
  'a class deleted, with its round and counts': (r, n, pick) => {
    const [gone] = r.classes.splice(pick(r.classes.length), 1);
    if (gone) { delete r.drawnByClass[gone.id]; delete r.pickCountsByClass[gone.id]; }
  },
  'the classes in a new list': (r) => { r.classes = [...r.classes].reverse(); },
  'a draw counted and added to the round': (r, n, pick) => {
    const cls = r.classes[pick(r.classes.length)];
    if (!cls) return;
    r.pickCountsByClass[cls.id] = { ...r.pickCountsByClass[cls.id], [n % 5 + 1]: n };
    r.drawnByClass[cls.id] = [...(r.drawnByClass[cls.id] ?? []), n % 5 + 1];
  },
  'a round cleared': (r, n, pick) => { const cls = r.classes[pick(r.classes.length)]; if (cls) r.drawnByClass[cls.id] = []; },
  'counts left out, then back': (r, n, pick) => {
    const cls = r.classes[pick(r.classes.length)];
    if (cls) r.pickCountsByClass[cls.id] = n % 2 ? undefined : { 1: n };
  },
  'the counts keyed anew in another order': (r) => { r.pickCountsByClass = Object.fromEntries(Object.entries(r.pickCountsByClass).reverse()); },
  'a class\'s counts under a new id, in the same place': (r, n, pick) => {
    const at = pick(Object.keys(r.pickCountsByClass).length);
    r.pickCountsByClass = Object.fromEntries(Object.entries(r.pickCountsByClass).map(([id, c], i) => [i === at ? `${id}x` : id, c]));
  },
  'one item under another name': (r) => {
    const [first, second] = Object.keys(r.drawnByClass);
    if (second) [r.drawnByClass[first], r.drawnByClass[second]] = [r.drawnByClass[second], r.drawnByClass[first]];
  },
  'a setting changed': (r, n) => { r.savedAt = n; r.padZero = n % 2 === 0; },
};

test('whatever changes between saves, the record text is what JSON.stringify writes', () => {
  const names = Object.keys(CHANGES);
  for (const seed of [1, 2, 3, 4, 5]) {
    const u = seeded(seed);
    const pick = (length) => Math.floor(u() * length);
    const classes = Array.from({ length: 6 }, (_, i) => klass(i));
    const record = {
      savedAt: 0, classes, history: Array.from({ length: 30 }, (_, i) => entry(i)), padZero: true,
      drawnByClass: Object.fromEntries(classes.map((c, i) => [c.id, [i + 1]])),
      pickCountsByClass: Object.fromEntries(classes.map((c, i) => [c.id, { [i + 1]: 1 }])),
    };
    assert.equal(recordText(record), JSON.stringify(record));
    for (let step = 0; step < 300; step++) {
      const change = names[pick(names.length)];
      CHANGES[change](record, step, pick);
      // Now and then a record of another shape is written between two saves of this one.
      if (step % 37 === 0) recordText({ history: record.history.slice(3), classes: [klass(step)] });
      assert.equal(recordText(record), JSON.stringify(record), `seed ${seed}, step ${step}: ${change}`);
    }
  }
});

test('a saved round is frozen like the other kept items', () => {
  const record = { drawnByClass: { A: [1, 2] }, pickCountsByClass: {} };
  recordText(record);
  assert.throws(() => record.drawnByClass.A.push(3), TypeError);
});
