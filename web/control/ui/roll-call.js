// The draw as the teacher sees it: the pure engine of core/draw.js bound to the live state,
// the transient batch, the toast, the animation and the redraws after each change.
import { state, save, logHist } from './store.js';
import { session } from './session.js';
import {
  fmtNo as formatSeat, shuffle as shuffleWith, findActiveClass, decideDraw, commitDraw,
  undoDraw, clearRoundOf, putBackStudent,
} from '../core/draw.js';
import { toast } from './toast.js';
import { renderAll, renderSidebar, closeDrawer, routeShowsRollCall } from './frame.js';
import { syncStage } from './stage-link.js';
import { renderClassroom } from './classroom.js';
import { renderMiniBar } from './mini-bar.js';
import { playDrawAnimation } from './draw-animation.js';
import { playChime } from '../platform/audio.js';
import { speak } from '../platform/speech.js';

export const getCls = () => findActiveClass(state);

/** A seat number as shown; padZero is read at every call so a change shows at the next render. */
export const fmtNo = (n) => formatSeat(n, state.padZero);

export const shuffle = (list) => shuffleWith(list, Math.random);

export function runPick(isAbsent) {
  const cls = getCls();
  if (!cls || session.rolling) return;
  const decided = decideDraw(state, cls, !!isAbsent, session.lastPickBatch, Math.random);
  if (!decided) {
    toast('本轮已全部点完');
    return;
  }
  session.rolling = true;
  playDrawAnimation(cls, decided.pool, decided.take, () => commitPick(cls, decided.winners));
}

// One uninterrupted step, so nothing ever sees a half-committed draw.
function commitPick(cls, winners) {
  session.rolling = false;
  session.lastPickBatch = winners;
  const text = commitDraw(state, cls, winners);
  logHist('点名', cls.title, text);
  playChime();
  speak(winners.map((s) => s.name));
  syncStage(cls, winners, true);
  renderSidebar();
  // Ctrl+, may have opened the settings during the draw: that page stays in front.
  if (routeShowsRollCall()) renderClassroom(true);
  renderMiniBar();
}

export function undoPick() {
  const cls = getCls();
  if (!cls || session.lastPickBatch.length === 0 || session.rolling) return;
  undoDraw(state, cls, session.lastPickBatch);
  session.lastPickBatch = [];
  save();
  renderAll();
  syncStage(cls, [], false, '已撤销');
}

export function clearRound() {
  const cls = getCls();
  if (!cls) return;
  clearRoundOf(state, cls);
  session.lastPickBatch = [];
  save();
  renderAll();
  syncStage(cls, [], false, '已清零本轮记录');
}

export function putBack(no) {
  const cls = getCls();
  if (!cls) return;
  session.lastPickBatch = putBackStudent(state, cls, no, session.lastPickBatch);
  save();
  closeDrawer();
  renderAll();
}
