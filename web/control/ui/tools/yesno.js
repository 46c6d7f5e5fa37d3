// Yes or no, with the teacher's own labels and a tally.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { renderAllAfterPress } from '../redraw.js';
import { defineActions } from '../actions.js';
import { yesNoLabels, decideYesNo, YES_DEFAULT, NO_DEFAULT } from '../../core/tools/yesno.js';
import { typedLabel } from '../../core/tools/labels.js';
import { tallyOf } from '../../core/tools/clamp.js';
import { settle } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, bigResult, keyPlay, keySec, optRow, textField } from './page-parts.js';

const yesNoTally = () => tallyOf(state.yesNoStats, ['y', 'n']);

export function renderYesNoPage() {
  const labels = yesNoLabels(state.yesLabel, state.noLabel);
  const { y, n } = yesNoTally();
  return toolPage({
    stage: resultStage(html`
      ${bigResult('--', 'result-label')}
      <div class="result-sub">${labels.y} ${y} 次 · ${labels.n} ${n} 次</div>`),
    keys: [
      keyPlay('yesno-draw', `抽取「${labels.y} / ${labels.n}」`),
      keySec('yesno-reset', '清零', { disabled: y + n === 0 }),
    ],
    options: [
      optRow('选项一文字', textField('yesno-yes', labels.y, YES_DEFAULT, '选项一文字')),
      optRow('选项二文字', textField('yesno-no', labels.n, NO_DEFAULT, '选项二文字')),
    ],
  });
}

defineActions('click', {
  'yesno-draw': () => {
    const answer = decideYesNo(Math.random);
    const tally = yesNoTally();
    tally[answer] += 1;
    state.yesNoStats = tally;
    const label = yesNoLabels(state.yesLabel, state.noLabel)[answer];
    settle('是或否', '-', label, label, stageTools.yesNo(label));
  },
  'yesno-reset': () => update((s) => { s.yesNoStats = { y: 0, n: 0 }; }),
});

defineActions('change', {
  'yesno-yes': (event, el) => update((s) => { s.yesLabel = typedLabel(el.value, YES_DEFAULT); }, renderAllAfterPress),
  'yesno-no': (event, el) => update((s) => { s.noLabel = typedLabel(el.value, NO_DEFAULT); }, renderAllAfterPress),
});
