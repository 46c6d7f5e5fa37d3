// Random grouping of the active class.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { session } from '../session.js';
import { defineActions } from '../actions.js';
import { toast } from '../toast.js';
import { copyText } from '../../platform/clipboard.js';
import {
  dealGroups, groupingLogText, groupingCopyText, groupHeading, memberText, groupMode, groupVal,
  GROUP_VAL_MIN, GROUP_VAL_MAX,
} from '../../core/tools/grouping.js';
import { clsSelectHTML, rosterClass, studentsHere } from './class-select.js';
import { settle, stepped } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import {
  toolPage, resultStage, hint, keyPlay, keySec, optRow, stepper, segmented, toggle,
} from './page-parts.js';

const MODES = [{ value: 'groups', label: '按组数' }, { value: 'size', label: '按人数' }];

const groupCards = (groups) => html`<div class="group-grid">${groups.map((group, i) => html`
  <div class="group-card">
    <div class="group-head">${groupHeading(i, group)}</div>
    <div class="group-members">${group.map((s, k) => html`${k ? '、' : ''}<span class="group-member fit-name">${
      memberText(s, state.groupShowNo, state.padZero)}</span>`)}</div>
  </div>`)}</div>`;

export function renderGroupPage() {
  const groups = session.lastGroup ?? [];
  const mode = groupMode(state.groupMode);
  return toolPage({
    stage: resultStage(groups.length ? groupCards(groups) : hint('洗牌后轮流发牌，各组人数最多差 1 人'),
      { extraClass: groups.length ? 'stage-fill' : '' }),
    keys: [
      keyPlay('group-make', '随机分组', !rosterClass()),
      keySec('group-copy', '复制分组', { disabled: !groups.length }),
    ],
    options: [
      optRow('班级', clsSelectHTML()),
      optRow('方式', segmented('group-mode', MODES, mode)),
      optRow(mode === 'size' ? '每组人数' : '组数', stepper('group-val', String(groupVal(state.groupVal)))),
      optRow('显示学号', toggle('group-show-no', state.groupShowNo, '显示学号')),
    ],
  });
}

function makeGroups() {
  const cls = rosterClass();
  if (!cls) return;
  const groups = dealGroups(studentsHere(cls), state.groupMode, state.groupVal, Math.random);
  session.lastGroup = groups;
  const text = groupingLogText(groups);
  settle('分组', cls.title, text, text, stageTools.groups(groups, state.padZero, state.groupShowNo, text));
}

defineActions('click', {
  'group-make': makeGroups,
  'group-copy': () => {
    const groups = session.lastGroup ?? [];
    if (!groups.length) return;
    copyText(groupingCopyText(groups, state.groupShowNo, state.padZero)).catch(() => {});
    toast('已复制分组');
  },
  'group-mode': (event, el) => update((s) => { s.groupMode = groupMode(el.dataset.value); }),
  'group-val': (event, el) => update((s) => {
    s.groupVal = stepped(el, groupVal(s.groupVal), GROUP_VAL_MIN, GROUP_VAL_MAX);
  }),
  'group-show-no': () => update((s) => { s.groupShowNo = !s.groupShowNo; }),
});
