// The countdown on the stage: large m:ss counted on the stage's own clock from the moment the
// control page sent it, so no payload is needed per second; its end turns the whole stage into
// the end signal until the next payload.
import { line, numberIn, setText } from './dom.js';
import { secondsLeft } from './layout.js';
import { timeText as clockText } from '../control/core/tools/timer.js';

const MAX_SECONDS = 100 * 60;

/** The countdown's values from a payload member, or null when it has none usable. */
export function readTimer(timer) {
  const left = numberIn(timer.left, 0, MAX_SECONDS, null);
  if (left === null) return null;
  return {
    left: Math.floor(left),
    total: Math.floor(numberIn(timer.total, 0, MAX_SECONDS, left)),
    running: timer.running === true,
    ended: timer.ended === true,
    at: typeof timer.at === 'number' && Number.isFinite(timer.at) ? timer.at : Date.now(),
  };
}

function showEnd({ card, body }, stage) {
  stage.classList.add('time-up');
  body.textContent = '';
  body.appendChild(line('main-line clock', clockText(0)));
  body.appendChild(line('sub-line time-up-text', '时间到'));
  card.dataset.timer = 'ended';
}

/**
 * Shows the countdown on the card (`body`, its content box, holds the lines; `card` carries the
 * countdown's state); returns { stop() } for the ticking it starts.
 */
export function startTimer(view, stage, timer) {
  const { card, body } = view;
  let handle = 0;
  const left = () => secondsLeft(timer.left, timer.running, timer.at, Date.now());
  if (timer.ended || (timer.running && left() <= 0)) {
    showEnd(view, stage);
    return { stop() {} };
  }
  body.textContent = '';
  const clock = line('main-line clock', clockText(left()));
  const sub = line('sub-line', timer.running ? '倒计时' : (timer.left === timer.total ? '准备开始' : '已暂停'));
  body.appendChild(clock);
  body.appendChild(sub);
  card.dataset.timer = timer.running ? 'running' : 'paused';
  const tick = () => {
    const now = left();
    if (now <= 0) { showEnd(view, stage); return; }
    setText(clock, clockText(now));
    // The next whole second after the send, the control page's own tick.
    const wait = 1000 - ((Date.now() - timer.at) % 1000);
    handle = setTimeout(tick, wait);
  };
  if (timer.running) tick();
  return { stop() { clearTimeout(handle); } };
}
