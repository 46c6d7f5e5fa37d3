import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildStagePayload } from '../control/core/stage-payload.js';
import { drawStart, stageTools, timerShow, DRAW_PREVIEW_CAP } from '../control/core/stage-shows.js';
import { defaultState } from '../control/core/state.js';
import { seeded } from './random-sources.mjs';

const students = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `S${i + 1}` }));
const cls = { id: 'C1', title: '初一 1 班', students: students(45) };

test('the optional members follow the original ones, only when given, with the effect level', () => {
  const state = defaultState();
  state.effectLevel = 'light';
  const draw = drawStart(students(3), 1, 1120, 5000, false, Math.random);
  const p = buildStagePayload(state, cls, [], false, '', {}, true, { timer: timerShow(60, 60, false, false, 1), draw });
  assert.deepEqual(Object.keys(p).slice(7), ['items', 'effectLevel', 'draw', 'timer', 'blanked'], 'blanked stays last');
  assert.equal(p.effectLevel, 'light');
  state.effectLevel = 'loud';
  assert.equal(buildStagePayload(state, cls, []).effectLevel, 'full');
  assert.deepEqual(Object.keys(buildStagePayload(state, cls, [])).slice(-1), ['effectLevel']);
});

test('a tool without any class sends an empty title and progress', () => {
  const p = buildStagePayload(defaultState(), null, [], true, '正', {}, false, { tool: stageTools.coin('正') });
  assert.equal(p.classTitle, '');
  assert.equal(p.progress, '');
  assert.deepEqual(p.tool, { kind: 'answer', label: '抛硬币', text: '正', answer: '正' });
});

test('a draw start carries the whole pool, or a spread of it for a large one, with padded seats', () => {
  const small = drawStart(students(12), 2, 1500, 1e12, true, Math.random);
  assert.deepEqual({ ...small, previews: small.previews.length }, { take: 2, durationMs: 1500, startedAt: 1e12, previews: 12 });
  assert.deepEqual(small.previews[6], { no: 7, noText: '07', name: 'S7' });
  const large = drawStart(students(200), 1, 1120, 0, false, seeded(7));
  assert.equal(large.previews.length, DRAW_PREVIEW_CAP);
  assert.equal(new Set(large.previews.map((s) => s.no)).size, DRAW_PREVIEW_CAP, 'no name twice');
  assert.deepEqual(drawStart(null, 1, 1120, 0, false, Math.random).previews, []);
});

test('tool results keep their members and summaries', () => {
  const g = stageTools.groups([[{ no: 3, name: '林一' }], [{ no: 12, name: '陈屿' }, { no: 1, name: '王小明' }]], true, true, '2 组（1/2 人）');
  assert.deepEqual(g.groups, [
    { name: '第 1 组（1 人）', members: [{ no: 3, noText: '03', name: '林一' }] },
    { name: '第 2 组（2 人）', members: [{ no: 12, noText: '12', name: '陈屿' }, { no: 1, noText: '01', name: '王小明' }] },
  ]);
  assert.deepEqual(stageTools.order([{ no: 3, name: '林一' }], true, false, '').order, [{ no: 3, noText: '', name: '林一' }],
    'seat numbers hidden as on the page');
  assert.deepEqual(stageTools.lottery([3, 5], '第 3 组 · 第 5 组').chips, ['第 3 组', '第 5 组']);
  assert.deepEqual(stageTools.dice([3, 5, 6], 6), { kind: 'dice', label: '掷骰子', text: '3 + 5 + 6 = 14', dice: [3, 5, 6], sides: 6 });
  assert.equal(stageTools.colour('#F5E6A8', '柔和马卡龙').ink, '#16171A');
  assert.equal(stageTools.colour('#1B3A6B', '').ink, '#FFFFFF');
  assert.deepEqual(stageTools.rps(0, 1, 'w', '石头 vs 剪刀 · 你赢了').hands,
    [{ who: '你', hand: '✊ 石头' }, { who: '电脑', hand: '✌️ 剪刀' }]);
  assert.equal(stageTools.rps(0, 1, 'w', '').outcome, '你赢了');
  assert.deepEqual(stageTools.cards([{ suit: '♥', rank: 'A', red: true }], '♥A').cards, [{ suit: '♥', rank: 'A', red: true }]);
  assert.deepEqual(timerShow(180, -2, false, true, 7), { total: 180, left: 0, running: false, ended: true, at: 7 });
});
