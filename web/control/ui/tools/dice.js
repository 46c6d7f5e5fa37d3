// Dice: a seven-frame roll that finishes (and is logged) even when the page is left meanwhile.
import { html, raw } from '../html.js';
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import { $ } from '../dom.js';
import { playTick } from '../../platform/audio.js';
import {
  D6_PIPS, DIE_KINDS, diceCount, diceFaces, restingFace, rollDice, diceLine, diceLogText,
} from '../../core/tools/dice.js';
import { settleInPlace, stepped } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, keyPlay, optRow, stepper, pills } from './page-parts.js';

const FRAME_MS = 65;
const FRAMES = 7;
const KINDS = DIE_KINDS.map((faces) => ({ value: faces, label: `D${faces}` }));

/** The picture of one die: pips on a six-sided die, the value and its kind on the others. */
export function dieHTML(val, faces, spin) {
  if (faces === 6 && D6_PIPS[val]) {
    const pips = new Set(D6_PIPS[val]);
    const cells = Array.from({ length: 9 }, (_, cell) =>
      (pips.has(cell) ? raw(`<span class="pip${val === 1 ? ' pip-red' : ''}"></span>`) : raw('<span></span>')));
    return html`<div class="die die-d6 ${spin ? 'spin' : ''}" aria-label="${val}" role="img">${cells}</div>`;
  }
  return html`<div class="die die-plain" role="img" aria-label="${val}"><span class="die-val">${val}</span><span class="die-kind">D${faces}</span></div>`;
}

const diceRowHTML = (values, faces, spin) => values.map((v) => dieHTML(v, faces, spin));

export function renderDicePage() {
  const count = diceCount(state.diceCount);
  const faces = diceFaces(state.diceFaces);
  const resting = Array.from({ length: count }, (_, i) => restingFace(i, faces));
  return toolPage({
    stage: resultStage(html`
      <div class="dice-row" id="diceRow">${diceRowHTML(resting, faces, false)}</div>
      <div class="dice-line" id="diceLine">点击下方掷骰子</div>`),
    keys: [keyPlay('dice-roll', '掷骰子')],
    options: [
      optRow('骰子数量', stepper('dice-count', `${count} 颗`)),
      optRow('骰子面数', pills('dice-faces', KINDS, faces), { wide: true }),
    ],
  });
}

// Each press rolls on its own; the frames draw only while the dice row is on the page.
// Every frame reads the settings afresh, so a die added mid-roll rolls along with the rest.
function rollTheDice() {
  let frame = 0;
  const handle = setInterval(() => {
    frame += 1;
    const faces = diceFaces(state.diceFaces);
    const values = rollDice(diceCount(state.diceCount), faces, Math.random);
    const settled = frame === FRAMES;
    const row = $('diceRow');
    if (row) row.innerHTML = String(html`${diceRowHTML(values, faces, !settled)}`);
    playTick(state, (frame - 1) / FRAMES);
    if (!settled) return;
    clearInterval(handle);
    const line = $('diceLine');
    if (line) line.textContent = diceLine(values);
    settleInPlace('骰子', diceLogText(values), stageTools.dice(values, faces));
  }, FRAME_MS);
}

defineActions('click', {
  'dice-roll': rollTheDice,
  'dice-count': (event, el) => update((s) => { s.diceCount = stepped(el, diceCount(s.diceCount), 1, 8); }),
  'dice-faces': (event, el) => update((s) => { s.diceFaces = diceFaces(Number(el.dataset.value)); }),
});
