// The classroom countdown. It lives in this module, not in the page, so it keeps counting
// while other pages are shown; each tick looks its elements up afresh and skips absent ones.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import { toast } from '../toast.js';
import { playChime } from '../../platform/audio.js';
import {
  timeText, ringOffset, typedLength, RING_DASH, RING_RADIUS, TIMER_PRESETS,
} from '../../core/tools/timer.js';
import { renderAll, renderAllAfterPress } from '../redraw.js';
import { onToolPage } from './cycle.js';
import { $ } from '../dom.js';
import { syncStageTimer } from '../stage-link.js';
import { toolPage, resultStage, keyPlay, keySec, optRow, toggle, numberField } from './page-parts.js';

const TICK_MS = 1000;

let timerTotal = 180;
let timerLeft = 180;
let timerHandle = null;

const ringStyle = (left) => `stroke-dasharray: ${RING_DASH}; stroke-dashoffset: ${ringOffset(left, timerTotal)}`;

export function renderTimerPage() {
  const running = timerHandle !== null;
  const shown = Math.max(0, timerLeft);
  return toolPage({
    stage: resultStage(html`
      <div class="timer-ring">
        <svg viewBox="0 0 200 200" aria-hidden="true">
          <circle class="timer-track" cx="100" cy="100" r="${RING_RADIUS}"/>
          <circle class="timer-arc" id="timerArc" cx="100" cy="100" r="${RING_RADIUS}" style="${ringStyle(shown)}"/>
        </svg>
        <div class="timer-time" id="timerTime">${timeText(shown)}</div>
      </div>
      <div class="choice-pills timer-presets">${TIMER_PRESETS.map((p) => html`
        <button type="button" class="c-pill ${p.seconds === timerTotal ? 'on' : ''}" data-action="timer-preset" data-value="${p.seconds}">${p.label}</button>`)}
      </div>`),
    keys: [
      keyPlay('timer-toggle', running ? '暂停' : '开始倒计时'),
      keySec('timer-reset', '重置'),
    ],
    options: [
      optRow('自定义时长（分 : 秒）', html`<span class="timer-fields">
        ${numberField('timer-length', Math.floor(timerTotal / 60), { min: 0, max: 99, label: '分钟', id: 'timerMin' })}
        <span class="timer-colon">:</span>
        ${numberField('timer-length', timerTotal % 60, { min: 0, max: 59, label: '秒', id: 'timerSec' })}
      </span>`, { wide: true }),
      optRow('结束提示音', toggle('timer-alert', state.timerAlertSound === true, '结束提示音')),
    ],
  });
}

function stopTick() {
  if (timerHandle === null) return;
  clearInterval(timerHandle);
  timerHandle = null;
}

function tick() {
  timerLeft -= 1;
  const shown = Math.max(0, timerLeft);
  const text = $('timerTime');
  if (text) text.textContent = timeText(shown);
  const arc = $('timerArc');
  if (arc) arc.style.strokeDashoffset = ringOffset(shown, timerTotal);
  if (timerLeft > 0) return;
  stopTick();
  syncStageTimer(timerTotal, 0, false, true);
  if (state.timerAlertSound === true) playChime(state);
  toast('课堂倒计时结束');
  if (onToolPage('timer')) renderAll();
}

function setLength(seconds, redraw = renderAll) {
  stopTick();
  timerTotal = seconds;
  timerLeft = seconds;
  redraw();
  syncStageTimer(timerTotal, timerLeft, false);
}

defineActions('click', {
  'timer-toggle': () => {
    if (timerHandle !== null) {
      stopTick();
    } else {
      if (timerLeft <= 0) timerLeft = timerTotal;
      timerHandle = setInterval(tick, TICK_MS);
    }
    renderAll();
    syncStageTimer(timerTotal, timerLeft, timerHandle !== null);
  },
  'timer-reset': () => {
    stopTick();
    timerLeft = timerTotal;
    renderAll();
    syncStageTimer(timerTotal, timerLeft, false);
  },
  'timer-preset': (event, el) => setLength(Number(el.dataset.value)),
  'timer-alert': () => update((s) => { s.timerAlertSound = !s.timerAlertSound; }),
});

defineActions('change', {
  'timer-length': () => setLength(typedLength($('timerMin')?.value, $('timerSec')?.value), renderAllAfterPress),
});
