// The draw as the teacher sees it: the pure engine of core/draw.js bound to the live state,
// the transient batch, the toast, the animation and the redraws after each change. The draw
// keys of the roll-call page and of the capsule come here.
import { state, update, logHist, getCls } from './store.js';
import { session } from './session.js';
import {
  decideDraw, commitDraw, undoDraw, clearRoundOf, putBackStudent, rosterKey, commitTarget,
} from '../core/draw.js';
import { markEntryUndone, markEntryLeave } from '../core/history.js';
import { defineActions } from './actions.js';
import { toast } from './toast.js';
import { recordBefore, offerUndo } from './undo-toast.js';
import { renderAll } from './redraw.js';
import { routeShowsRollCall } from './routes.js';
import { closeDrawer } from './drawer.js';
import { renderSidebar } from './sidebar.js';
import { syncStage, syncStageDraw } from './stage-link.js';
import { liftStageBlank } from './stage-blank.js';
import { renderDrawResult, showRoundCounts } from './classroom.js';
import { renderMiniBar } from './mini-bar.js';
import { playDrawAnimation } from './draw-animation.js';
import { drawDuration } from './roll-call-views.js';
import { announcement } from './deck.js';
import { announce } from './announce.js';
import { playChime } from '../platform/audio.js';
import { speak } from '../platform/speech.js';
import { frameByFrame } from '../platform/after-frame.js';

export function runPick(isAbsent) {
  const cls = getCls();
  if (!cls || session.rolling) return;
  const replaced = isAbsent ? session.lastPickBatch : [];
  const decided = decideDraw(state, cls, !!isAbsent, session.lastPickBatch, Math.random, new Date());
  if (replaced.length > 0) {
    // The replaced students were away: their entry says so, and they are marked for today.
    markEntryLeave(state, session.lastPickEntryId, replaced.map((s) => s.no));
  }
  if (!decided) {
    // Nobody is left to call, but the leave marks stand and are kept.
    if (replaced.length > 0) update(() => { session.lastPickBatch = []; });
    toast('本轮已全部点完');
    return;
  }
  session.rolling = true;
  liftStageBlank();  // a new draw is for the class to see
  syncStageDraw(cls, decided.pool, decided.take, drawDuration(state.pickSpeed));
  const decidedOn = rosterKey(cls);
  playDrawAnimation(cls, decided.pool, decided.take, () => commitPick(cls.id, decidedOn, decided.winners));
}

// Only what a settled draw changes is redrawn. Ctrl+, may have opened the settings during the
// draw: that page stays in front, untouched. The page, the sidebar's count and the paper each
// get a frame of their own (see renderDrawResult); the paper flies only for the draw it follows.
function showSettledDraw() {
  const page = routeShowsRollCall() ? renderDrawResult() : {};
  renderMiniBar();
  const entryId = session.lastPickEntryId;
  const paper = page.paper && (() => { if (session.lastPickEntryId === entryId && !session.rolling) page.paper(); });
  frameByFrame([page.lists, renderSidebar, paper].filter(Boolean), 100);
}

// One uninterrupted step, so nothing ever sees a half-committed draw. A class deleted, or
// whose students changed, while the tape played gets no result: the batch was decided on
// students it may no longer have, and another class must not receive it. Returns what shows
// the result as the tape ends (the tape keeps playing, so nothing can start, undo or switch
// classes meanwhile), or null when there is none.
function commitPick(classId, decidedOn, winners) {
  const target = commitTarget(state, classId, decidedOn);
  if (!target.cls) {
    session.rolling = false;
    session.lastPickBatch = [];
    session.lastPickEntryId = null;
    renderAll();
    // The stage stops its reel and waits, showing no one.
    syncStage(getCls(), [], false, '');
    toast(target.reason);
    return null;
  }
  const cls = target.cls;
  session.lastPickBatch = winners;
  const text = commitDraw(state, cls, winners);
  const entry = logHist('点名', cls.title, text, { clsId: cls.id, students: winners.map(({ no, name }) => ({ no, name })) });
  session.lastPickEntryId = entry.id;
  showRoundCounts();
  return () => showResult(cls, winners);
}

function showResult(cls, winners) {
  session.rolling = false;
  playChime(state);
  speak(state, winners.map((s) => s.name));
  announce(announcement(winners));
  // The deck first: the stage's reel has landed by now and reveals the moment this arrives.
  showSettledDraw();
  syncStage(cls, winners, true);
}

export function undoPick() {
  const cls = getCls();
  if (!cls || session.lastPickBatch.length === 0 || session.rolling) return;
  update((s) => {
    undoDraw(s, cls, session.lastPickBatch);
    // The entry stays in the log, marked with the time of the undo.
    markEntryUndone(s, session.lastPickEntryId, new Date());
    session.lastPickBatch = [];
    session.lastPickEntryId = null;
  });
  syncStage(cls, [], false, '已撤销');
}

export function clearRound() {
  const cls = getCls();
  if (!cls) return;
  const before = recordBefore();
  update((s) => {
    clearRoundOf(s, cls);
    session.lastPickBatch = [];
  });
  syncStage(cls, [], false, '已清零本轮记录');
  offerUndo('已清零本轮记录', before);
}

export function putBack(no) {
  const cls = getCls();
  if (!cls) return;
  update((s) => { session.lastPickBatch = putBackStudent(s, cls, no, session.lastPickBatch); }, () => {
    closeDrawer();
    renderAll();
  });
  syncStage(cls, session.lastPickBatch, true);
}

defineActions('click', {
  'roll-draw': () => runPick(false),
  'roll-absent': () => runPick(true),
  'roll-undo': () => undoPick(),
  'roll-clear': () => clearRound(),
  'roll-put-back': (_e, el) => putBack(Number(el.dataset.no)),
  'mini-draw': () => runPick(false),
  'mini-absent': () => runPick(true),
});
