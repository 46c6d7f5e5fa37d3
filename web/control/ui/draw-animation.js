// The tape playing between the decision and the commit of a draw. Each frame touches only
// pre-built elements: two hub transforms, the texts of the readout (and the mini bar's result),
// the twelve meter classes. Layouts are built once when the draw starts.
import { $, setHtml } from './dom.js';
import { state, shuffle } from './store.js';
import { session } from './session.js';
import { readoutMarkup, hubTransform } from './deck.js';
import { miniResultMarkup } from './mini-bar.js';
import { readoutParts, miniResultParts, drawDuration } from './roll-call-views.js';
import { playTick } from '../platform/audio.js';

const slotsOf = (el) => (el ? Array.from(el.querySelectorAll('[data-slot]')) : []);

function fill(slots, texts) {
  for (let i = 0; i < slots.length; i++) {
    if (slots[i].textContent !== texts[i]) slots[i].textContent = texts[i];
  }
}

// The capsule's drawing state (accent border, no second draw, no redraw) without rebuilding
// it; the commit's render sets it back.
function showDrawingInMiniBar() {
  $('miniShell')?.classList.add('rolling');
  const pickBtn = $('miniPickBtn');
  const absentBtn = $('miniAbsentBtn');
  if (pickBtn) pickBtn.disabled = true;
  if (absentBtn) absentBtn.hidden = true;
}

// How far ahead of the end the draw may be committed: a frame at 60 Hz, or the last frame's gap
// when frames come slower (a loaded machine), so that the save still leaves the result's frame;
// never more than three frames.
const COMMIT_AHEAD_MS = 17;
const COMMIT_AHEAD_MAX_MS = 50;

/**
 * Plays the tape for the draw's length. `commit()` settles the draw in the frame before the
 * end (or at the end) and returns what shows the result, called as the tape ends, or null when
 * there is nothing to show.
 */
export function playDrawAnimation(cls, pool, take, commit) {
  const mode = state.primaryMode;
  const led = $('deckLed');
  const status = $('tapeStatus');
  const hubs = [$('lReel'), $('rReel')].filter(Boolean);
  const bars = Array.from(document.querySelectorAll('#vuBars .vu-bar'));
  const screen = $('deckScreen');
  const dur = drawDuration(state.pickSpeed);
  const pick = () => shuffle(pool).slice(0, take);

  if (led) led.classList.add('busy');
  $('vuBars')?.classList.add('live');
  if (status) status.textContent = '▶ PLAYING TAPE…';
  showDrawingInMiniBar();
  // The layout for a batch of `take` is built once; previews then swap its texts only.
  setHtml(screen, readoutMarkup(pick(), mode, false));
  const screenSlots = slotsOf(screen);
  let mini = null; // { root, slots } once mini mode shows the previews

  function showInMini(preview) {
    const root = $('miniRes');
    if (!root) return;
    if (!mini || mini.root !== root || !mini.slots.every((el) => el.isConnected)) {
      setHtml(root, miniResultMarkup(preview, mode));
      mini = { root, slots: slotsOf(root) };
      return;
    }
    fill(mini.slots, miniResultParts(preview, mode, state.padZero).texts);
  }

  const t0 = performance.now();
  let lastT = -Infinity;
  let lastFrameAt = null;
  let lit = -1;
  let finished = false;
  let show;  // what the commit left to show at the end; null: nothing, the draw is over

  const commitOnce = () => {
    if (show !== undefined) return;
    show = commit();
    if (show === null) stop();
  };
  const stop = () => {
    finished = true;
    clearTimeout(fallback);
  };
  const finish = () => {
    if (finished) return;
    commitOnce();
    if (finished) return;
    stop();
    show();
  };

  const frame = () => {
    if (finished) return;
    const now = performance.now();
    const gap = lastFrameAt === null ? 0 : now - lastFrameAt;
    lastFrameAt = now;
    const p = Math.min(1, (now - t0) / dur);
    const e = 1 - (1 - p) ** 3;
    session.reelAngle = (session.reelAngle + 20 * (1 - e) + 1.5) % 360;
    const turn = hubTransform(session.reelAngle);
    for (const hub of hubs) hub.setAttribute('transform', turn);

    if (now - lastT >= 40 + 125 * e) {
      lastT = now;
      const preview = pick();
      fill(screenSlots, readoutParts(preview, mode, state.padZero).texts);
      if (session.miniActive) showInMini(preview);
      const n = Math.round(12 * (0.35 + 0.58 * (1 - p) + 0.12 * Math.random()));
      if (n !== lit) {
        bars.forEach((bar, k) => bar.classList.toggle('lit', k < n));
        lit = n;
      }
      playTick(state, p);
    }

    if (p >= 1) {
      finish();
      return;
    }
    // In the last frame before the end the draw is committed and saved, so that the save (a
    // large record's text) is not part of the frame that shows the result.
    const ahead = Math.min(COMMIT_AHEAD_MAX_MS, Math.max(COMMIT_AHEAD_MS, gap));
    if (t0 + dur - now <= ahead) commitOnce();
    if (!finished) requestAnimationFrame(frame);
  };

  // Frames stop in a hidden tab; the timer makes sure the draw still commits.
  const fallback = setTimeout(finish, dur + 250);
  requestAnimationFrame(frame);
}
