// The stage blacked out by the teacher (the B key of a presenter remote): the class sees a
// black screen while the result stays, and the same key brings it back. Not saved: a reload
// shows the stage again. The next draw lifts it, so a new result is never hidden by mistake.
import { session } from './session.js';
import { $ } from './dom.js';
import { defineActions } from './actions.js';
import { resendStage } from './stage-link.js';

function showInTopBar() {
  const badge = $('blankBtn');
  if (badge) badge.hidden = !session.stageBlanked;
}

export function setStageBlank(on) {
  session.stageBlanked = !!on;
  showInTopBar();
  resendStage();
}

export const toggleStageBlank = () => setStageBlank(!session.stageBlanked);

/** A draw starts: the class sees it. */
export function liftStageBlank() {
  if (!session.stageBlanked) return;
  session.stageBlanked = false;
  showInTopBar();
}

defineActions('click', { 'stage-unblank': () => setStageBlank(false) });
