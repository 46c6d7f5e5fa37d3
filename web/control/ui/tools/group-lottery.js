// Group lottery: draw group numbers, optionally without repeats until the record is cleared.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import {
  lotteryTotal, lotteryCount, lotteryDrawn, lotteryRemaining, drawGroups, lotteryText, LOTTERY_MIN, LOTTERY_MAX,
} from '../../core/tools/group-lottery.js';
import { settle, stepped } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import {
  toolPage, resultStage, bigResult, keyPlay, keySec, optRow, stepper, toggle, chipRow,
} from './page-parts.js';

const drawnList = () => lotteryDrawn(state.groupPickDrawn);

export function renderGroupLotteryPage() {
  const total = lotteryTotal(state.groupPickTotal);
  const left = lotteryRemaining(total, drawnList());
  const noRepeat = state.groupPickNoRepeat === true;
  return toolPage({
    stage: resultStage(html`
      ${bigResult('--')}
      <div class="result-sub">${noRepeat ? `本轮还剩 ${left} / ${total} 组` : `共 ${total} 个小组`}</div>
      ${chipRow('lottery-put-back', drawnList(), (g) => `第 ${g} 组`)}`),
    keys: [
      keyPlay('lottery-draw', '抽取小组', noRepeat && left === 0),
      keySec('lottery-clear', '清空记录', { disabled: !drawnList().length }),
    ],
    options: [
      optRow('总组数', stepper('lottery-total', `${total} 组`)),
      optRow('每次抽取', stepper('lottery-count', `${lotteryCount(state.groupPickCount)} 组`)),
      optRow('抽过不再抽', toggle('lottery-no-repeat', noRepeat, '抽过不再抽')),
    ],
  });
}

function drawLottery() {
  const total = lotteryTotal(state.groupPickTotal);
  const noRepeat = state.groupPickNoRepeat === true;
  const groups = drawGroups(total, lotteryCount(state.groupPickCount), drawnList(), noRepeat, Math.random);
  if (!groups.length) return;
  if (noRepeat) state.groupPickDrawn = drawnList().concat(groups);
  const text = lotteryText(groups);
  settle('小组抽签', '-', text, text, stageTools.lottery(groups, text));
}

defineActions('click', {
  'lottery-draw': drawLottery,
  'lottery-clear': () => update((s) => { s.groupPickDrawn = []; }),
  'lottery-put-back': (event, el) => update((s) => {
    const g = Number(el.dataset.value);
    s.groupPickDrawn = drawnList().filter((d) => d !== g);
  }),
  // A new total starts a new round, even when the stepper was already at its limit.
  'lottery-total': (event, el) => update((s) => {
    s.groupPickTotal = stepped(el, lotteryTotal(s.groupPickTotal), LOTTERY_MIN, LOTTERY_MAX);
    s.groupPickDrawn = [];
  }),
  // Lowering the total leaves a larger count in place; minus then steps down from it.
  'lottery-count': (event, el) => update((s) => {
    const count = lotteryCount(s.groupPickCount);
    s.groupPickCount = Number(el.dataset.step) < 0
      ? Math.max(1, count - 1) : Math.min(lotteryTotal(s.groupPickTotal), count + 1);
  }),
  'lottery-no-repeat': () => update((s) => { s.groupPickNoRepeat = !s.groupPickNoRepeat; }),
});
