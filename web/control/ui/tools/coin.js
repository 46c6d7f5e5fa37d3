// The coin: a 220 ms toss that is counted and logged even when the page is left meanwhile.
import { html } from '../html.js';
import { state, update, logHist } from '../store.js';
import { defineActions } from '../actions.js';
import { $ } from '../dom.js';
import { playTick, playChime } from '../../platform/audio.js';
import { coinLabels, coinLabelIsLong, tossCoin, COIN_HEADS_DEFAULT, COIN_TAILS_DEFAULT } from '../../core/tools/coin.js';
import { typedLabel } from '../../core/tools/labels.js';
import { tallyOf } from '../../core/tools/clamp.js';
import { renderAll, renderAllAfterPress } from '../redraw.js';
import { renderSidebar } from '../sidebar.js';
import { onToolPage } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { syncStageTool } from '../stage-link.js';
import { toolPage, resultStage, keyPlay, keySec, optRow, textField } from './page-parts.js';

const TOSS_MS = 220;
const coinTally = () => tallyOf(state.coinStats, ['h', 't']);

const coinDisc = (label, tails) =>
  html`<div class="coin ${tails ? 'coin-tails' : ''} ${coinLabelIsLong(label) ? 'coin-long' : ''}" id="coinDisc"><span class="coin-label">${label}</span></div>`;

export function renderCoinPage() {
  const labels = coinLabels(state.coinHeads, state.coinTails);
  const { h, t } = coinTally();
  return toolPage({
    stage: resultStage(html`
      ${coinDisc(labels.h, false)}
      <div class="coin-tally">${labels.h} ${h} 次 · ${labels.t} ${t} 次</div>`),
    keys: [keyPlay('coin-flip', '抛硬币'), keySec('coin-reset', '清零')],
    options: [
      optRow('正面文字', textField('coin-heads', labels.h, COIN_HEADS_DEFAULT, '正面文字')),
      optRow('反面文字', textField('coin-tails', labels.t, COIN_TAILS_DEFAULT, '反面文字')),
    ],
  });
}

function flipCoin() {
  $('coinDisc')?.classList.add('flip');
  playTick(state, 0.4);
  setTimeout(() => {
    const face = tossCoin(Math.random);
    const tally = coinTally();
    tally[face] += 1;
    state.coinStats = tally;
    const label = coinLabels(state.coinHeads, state.coinTails)[face];
    logHist('硬币', '-', label);
    playChime(state);
    syncStageTool(stageTools.coin(label));
    // The page may have been left during the toss: then only the sidebar's count changes.
    if (!onToolPage('coin')) {
      renderSidebar();
      return;
    }
    renderAll();
    const disc = $('coinDisc');
    if (disc) disc.outerHTML = String(coinDisc(label, face === 't'));
  }, TOSS_MS);
}

defineActions('click', {
  'coin-flip': flipCoin,
  'coin-reset': () => update((s) => { s.coinStats = { h: 0, t: 0 }; }),
});

defineActions('change', {
  'coin-heads': (event, el) => update((s) => { s.coinHeads = typedLabel(el.value, COIN_HEADS_DEFAULT); }, renderAllAfterPress),
  'coin-tails': (event, el) => update((s) => { s.coinTails = typedLabel(el.value, COIN_TAILS_DEFAULT); }, renderAllAfterPress),
});
