import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildStagePayload } from '../control/core/stage-payload.js';
import { defaultState } from '../control/core/state.js';

const ACCENTS = {
  blue: { name: '海蓝', hex: '#007AFF', dark: '#0A84FF' },
  amber: { name: '琥珀', hex: '#E08200', dark: '#FF9F0A' },
};

function classOf(n) {
  return { id: 'C1', title: '初一 1 班', students: Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `S${i + 1}` })) };
}

test('members are written in contract order with the round progress after the draw', () => {
  const state = defaultState();
  const cls = classOf(45);
  state.drawnByClass.C1 = [3, 1, 2];
  const batch = [cls.students[2], cls.students[0], cls.students[1]];
  const p = buildStagePayload(state, cls, batch, true, '', ACCENTS);
  assert.deepEqual(Object.keys(p),
    ['classTitle', 'progress', 'primaryMode', 'settled', 'status', 'externalScale', 'accentColor', 'items', 'effectLevel']);
  assert.equal(p.progress, '3 / 45');
  assert.equal(p.settled, true);
  assert.deepEqual(p.items.map((i) => Object.keys(i)), [['no', 'noText', 'name'], ['no', 'noText', 'name'], ['no', 'noText', 'name']]);
  assert.deepEqual(p.items.map((i) => i.no), [3, 1, 2]);
});

test('seat numbers follow zero padding at the moment of sending', () => {
  const state = defaultState();
  const cls = classOf(10);
  state.padZero = true;
  assert.deepEqual(buildStagePayload(state, cls, [cls.students[6]], true, '', ACCENTS).items[0], { no: 7, noText: '07', name: 'S7' });
  state.padZero = false;
  assert.equal(buildStagePayload(state, cls, [cls.students[6]], true, '', ACCENTS).items[0].noText, '7');
});

test('accent is the dark colour of the chosen entry, the dark blue otherwise', () => {
  const cases = [['amber', '#FF9F0A'], ['blue', '#0A84FF'], ['violet', '#0A84FF'], ['toString', '#0A84FF']];
  for (const [key, expected] of cases) {
    const state = defaultState();
    state.accentColor = key;
    assert.equal(buildStagePayload(state, classOf(1), [], false, '', ACCENTS).accentColor, expected, key);
  }
});

test('defaults: no round yet, missing scale, status and settled', () => {
  const state = defaultState();
  delete state.externalStageScale;
  const p = buildStagePayload(state, classOf(20), undefined);
  assert.equal(p.progress, '0 / 20');
  assert.equal(p.externalScale, 1.2);
  assert.equal(p.settled, false);
  assert.equal(p.status, '');
  assert.deepEqual(p.items, []);
  assert.equal(buildStagePayload(state, classOf(2), [], false, '已撤销').status, '已撤销');
});

test('blanked is added last while the stage is blacked out, and absent otherwise', () => {
  const state = defaultState();
  const cls = classOf(3);
  const blank = buildStagePayload(state, cls, [cls.students[0]], true, '', ACCENTS, true);
  assert.equal(Object.keys(blank).at(-1), 'blanked');
  assert.equal(blank.blanked, true);
  assert.deepEqual(blank.items.map((i) => i.name), ['S1']);  // the result stays, only hidden
  for (const off of [false, undefined, 'yes', 1]) {
    assert.equal('blanked' in buildStagePayload(state, cls, [], false, '', ACCENTS, off), false, String(off));
  }
});
