// Rock-paper-scissors against the computer, with a running tally.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import { RPS_MOVES, playRps } from '../../core/tools/rps.js';
import { tallyOf } from '../../core/tools/clamp.js';
import { settle } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, bigResult, keySec } from './page-parts.js';

const rpsTally = () => tallyOf(state.rpsStats, ['w', 'l', 'd']);

export function renderRpsPage() {
  const { w, l, d } = rpsTally();
  return toolPage({
    stage: resultStage(html`
      ${bigResult('请出拳', 'result-mid')}
      <div class="result-sub">胜 ${w} · 负 ${l} · 平 ${d}</div>`),
    keys: [
      RPS_MOVES.map((move, i) => keySec('rps-play', move.key, { value: i })),
      keySec('rps-reset', '清零', { disabled: w + l + d === 0 }),
    ],
  });
}

defineActions('click', {
  'rps-play': (event, el) => {
    const mine = Number(el.dataset.value);
    if (!RPS_MOVES[mine]) return;
    const game = playRps(mine, Math.random);
    const tally = rpsTally();
    tally[game.outcome] += 1;
    state.rpsStats = tally;
    settle('猜拳', '-', game.logText, game.shownText, stageTools.rps(mine, game.computer, game.outcome, game.shownText));
  },
  'rps-reset': () => update((s) => { s.rpsStats = { w: 0, l: 0, d: 0 }; }),
});
