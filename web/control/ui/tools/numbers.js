// Random numbers over a range, with an optional no-repeat round.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { renderAllAfterPress } from '../redraw.js';
import { defineActions } from '../actions.js';
import {
  numberRange, numbersLeft, drawNumbers, typedEnd, typedCount, numCount, recentDrawn,
  numbersLogText, numbersShownText, numMinOf, numMaxOf, NUM_MIN_DEFAULT, NUM_MAX_DEFAULT,
} from '../../core/tools/numbers.js';
import { settle } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import {
  toolPage, resultStage, bigResult, keyPlay, keySec, optRow, toggle, numberField, chipRow,
} from './page-parts.js';

const drawnList = () => (Array.isArray(state.numDrawn) ? state.numDrawn : []);

export function renderNumberPage() {
  const range = numberRange(state.numMin, state.numMax);
  const noRepeat = state.numNoRepeat === true;
  const left = numbersLeft(range, drawnList());
  return toolPage({
    stage: resultStage(html`
      ${bigResult('--')}
      <div class="result-sub result-sub-quiet">${noRepeat ? `还剩 ${left} / ${range.size} 个未抽` : `范围 ${range.lo} – ${range.hi}`}</div>
      ${chipRow('number-put-back', recentDrawn(drawnList()), String, '点击放回')}`),
    keys: [
      keyPlay('number-draw', '抽取数字', noRepeat && left === 0),
      keySec('number-clear', '放回全部', { disabled: !drawnList().length }),
    ],
    options: [
      optRow('最小值', numberField('number-min', numMinOf(state.numMin), { label: '最小值' })),
      optRow('最大值', numberField('number-max', numMaxOf(state.numMax), { label: '最大值' })),
      optRow('抽几个', numberField('number-count', numCount(state.numCount), { min: 1, max: 20, label: '抽几个' })),
      optRow('单次不重复', toggle('number-unique', state.numUnique === true, '单次不重复')),
      optRow('跨轮不重复', toggle('number-no-repeat', noRepeat, '跨轮不重复')),
    ],
  });
}

function drawNumberBatch() {
  const numbers = drawNumbers(state, Math.random);
  if (!numbers.length) return;
  if (state.numNoRepeat === true) state.numDrawn = drawnList().concat(numbers);
  settle('随机数字', '-', numbersLogText(numbers), numbersShownText(numbers),
    stageTools.numbers(numbers, numbersShownText(numbers)));
}

defineActions('click', {
  'number-draw': drawNumberBatch,
  'number-clear': () => update((s) => { s.numDrawn = []; }),
  'number-put-back': (event, el) => update((s) => {
    const n = Number(el.dataset.value);
    s.numDrawn = drawnList().filter((d) => d !== n);
  }),
  'number-unique': () => update((s) => { s.numUnique = !s.numUnique; }),
  'number-no-repeat': () => update((s) => { s.numNoRepeat = !s.numNoRepeat; }),
});

defineActions('change', {
  // A new end starts a new round; a new count does not.
  'number-min': (event, el) => update((s) => { s.numMin = typedEnd(el.value, NUM_MIN_DEFAULT); s.numDrawn = []; }, renderAllAfterPress),
  'number-max': (event, el) => update((s) => { s.numMax = typedEnd(el.value, NUM_MAX_DEFAULT); s.numDrawn = []; }, renderAllAfterPress),
  'number-count': (event, el) => update((s) => { s.numCount = typedCount(el.value); }, renderAllAfterPress),
});
