// The roll-call page: the deck, the keys, the draw options and the round panels, drawn whole
// from the state at every render and patched where it changed. The draw keys' actions live in
// roll-call.js; the options' here, each redrawing this page only.
import { html } from './html.js';
import { $, patchParts, patchNode } from './dom.js';
import { fitNames } from './fit-text.js';
import { state, update, getCls } from './store.js';
import { session } from './session.js';
import { defineActions } from './actions.js';
import { setTopBar } from './top-bar.js';
import { syncStage } from './stage-link.js';
import { roundOf, roundProgress, batchSize, steppedBatchSize } from '../core/draw.js';
import { absenceReason, toggleAbsent, clearAbsentOf } from '../core/absence.js';
import { deckMarkup } from './deck.js';
import { holdDeckSize } from './deck-size.js';
import { holdPageRoom, fitPageRoom } from './page-room.js';
import { roundPanelMarkup, leastPanelMarkup, absentPanelMarkup } from './round-panels.js';
import { burstConfetti } from './confetti.js';
import { routeShowsRollCall } from './routes.js';
import { ICON_UNDO, ICON_REDRAW, ICON_CLEAR } from './roll-icons.js';

const disabled = (off) => (off ? html` disabled` : '');
const on = (flag) => (flag ? ' on' : '');

function keyRow({ dc, full, hasBatch }) {
  return html`<div class="transport-row">
    <button type="button" class="key-play" id="btnPick" data-action="roll-draw"${disabled(full)}><span class="key-glyph">▶</span>点名</button>
    <span class="key-sep" aria-hidden="true"></span>
    <button type="button" class="key-sec" id="btnUndo" data-action="roll-undo"${disabled(!hasBatch)}>${ICON_UNDO}撤销</button>
    <button type="button" class="key-sec" id="btnAbsent" data-action="roll-absent"${disabled(!hasBatch || full)}>${ICON_REDRAW}请假重抽</button>
    <button type="button" class="key-sec" id="btnClear" data-action="roll-clear"${disabled(dc === 0)}>${ICON_CLEAR}清零</button>
  </div>`;
}

function switchRow(label, id, action, value) {
  return html`<div class="opt-row"><span class="opt-lbl">${label}</span>
    <button type="button" class="sw${on(value)}" id="${id}" data-action="${action}" role="switch" aria-checked="${value ? 'true' : 'false'}" aria-label="${label}"></button></div>`;
}

function optionPanel() {
  const byName = state.primaryMode === 'name';
  return html`<section class="panel"><div class="opt-grid">
    <div class="opt-row"><span class="opt-lbl">每次抽取</span><div class="stepper">
      <button type="button" class="step-btn" id="pcDec" data-action="roll-count-down" aria-label="减少">−</button>
      <span class="step-val">${batchSize(state.pickCount)} 人</span>
      <button type="button" class="step-btn" id="pcInc" data-action="roll-count-up" aria-label="增加">+</button>
    </div></div>
    <div class="opt-row"><span class="opt-lbl">主显内容</span><div class="seg">
      <button type="button" class="${byName ? '' : 'on'}" id="mNo" data-action="roll-show-number">学号</button>
      <button type="button" class="${byName ? 'on' : ''}" id="mName" data-action="roll-show-name">姓名</button>
    </div></div>
    ${switchRow('公平点名', 'swFair', 'roll-toggle-fair', state.fairMode)}
    ${switchRow('本轮不重复', 'swNoRep', 'roll-toggle-no-repeat', state.noRepeat)}
    ${switchRow('学号补零', 'swPad', 'roll-toggle-pad', state.padZero)}
  </div></section>`;
}

// The name's pop (ro-pop in classroom.css), with a frame to spare.
const POP_MS = 250;

const DECK = 0;
const BELOW_DECK = [1, 2, 3, 4, 5];
const ALL = [DECK, ...BELOW_DECK];

/**
 * The page's sections, the deck first, as markup: those whose index is in `wanted`, the others
 * null. Null when there is no class to show.
 */
function classroomView(pop, wanted = ALL, batch = session.lastPickBatch) {
  const cls = getCls();
  if (!cls) return null;
  const now = new Date();
  const round = roundOf(state, cls.id);
  const progress = roundProgress(state, cls, now);
  // Students away today are neither in the pool nor counted in the round's progress.
  const { total, drawn: dc } = progress;
  const rem = total - dc;
  const full = state.noRepeat && rem <= 0;
  const counts = state.pickCountsByClass[cls.id] || {};
  const away = (no) => absenceReason(state, cls.id, no, now);
  const sections = [
    () => deckMarkup({
      cls, total, dc, rem, batch, fairMode: state.fairMode, noRepeat: state.noRepeat,
      primaryMode: state.primaryMode, pop, rolling: session.rolling,
    }),
    () => keyRow({ dc: round.length, full, hasBatch: batch.length > 0 }),
    () => optionPanel(),
    () => roundPanelMarkup(cls, round, progress, away),
    () => leastPanelMarkup(cls, counts, away),
    () => absentPanelMarkup(cls, away),
  ];
  return {
    title: cls.title,
    subtitle: `${state.rosterName} · 剩 ${Math.max(0, rem)} / ${total}`,
    parts: sections.map((section, i) => (wanted.includes(i) ? section() : null)),
  };
}

/** The page's box for its sections, made afresh when another page was shown. */
function classroomBox(root) {
  const box = root.firstElementChild;
  if (root.childNodes.length === 1 && box?.classList.contains('classroom')) return box;
  root.innerHTML = '<div class="classroom"></div>';
  return root.firstElementChild;
}

function fitSections(box, indexes) {
  for (const i of indexes) fitNames(box.children[i]);
}

export function renderClassroom(triggerConfetti = false) {
  const root = $('pageRoot');
  const view = root && classroomView(triggerConfetti);
  if (!view) return;
  setTopBar(view.title, view.subtitle);
  const box = classroomBox(root);
  patchParts(box, view.parts);
  fitNames(root);
  holdDeckSize(root.querySelector('.deck'));
  holdPageRoom(box);
  if (triggerConfetti) burstConfetti($('confettiCanvas'));
}

/**
 * The motion a settled deck starts with: the name's pop and the progress bar's growth. Held back
 * from the frame that shows the result until `release`, so the frames between, which show the
 * lists and the sidebar, change nothing else in the deck.
 */
function holdDeckMotion(box, patch) {
  const bar = () => box.querySelector('.deck .progress > i');
  const before = bar()?.style.width;
  patch();
  const popped = [...box.querySelectorAll('#deckScreen .pop')];
  for (const el of popped) el.classList.remove('pop');
  const grown = bar();
  const width = grown?.style.width;
  if (grown && before && before !== width) grown.style.width = before;
  return () => {
    for (const el of popped) if (el.isConnected) el.classList.add('pop');
    if (grown?.isConnected && width) grown.style.width = width;
  };
}

/**
 * A settled draw shows its result first: the deck and the top bar's count in the frame the draw
 * ends. Returns the later stages, each meant for a frame of its own: the keys, options and the
 * round's lists; the deck's motion and the paper burst. Painting on the CPU, WebKit repaints one
 * box around all that a frame changes; the whole page at once made the frame that shows the result
 * the longest of the draw, and the deck's motion or the paper (repainting the deck's well every
 * frame it flies) joined each later stage's box to the deck's.
 */
export function renderDrawResult() {
  const root = $('pageRoot');
  const view = root && classroomView(true, [DECK]);
  if (!view) return {};
  const box = classroomBox(root);
  let patched = false;
  const release = holdDeckMotion(box, () => { patched = patchParts(box, view.parts); });
  // A page not drawn by sections before is drawn whole.
  if (!patched) {
    renderClassroom(true);
    return {};
  }
  setTopBar(view.title, view.subtitle);
  fitSections(box, [DECK]);
  holdDeckSize(root.querySelector('.deck'));
  // A redraw meanwhile (another page, another class) has drawn whatever is shown by then.
  const stillShown = () => box.isConnected && routeShowsRollCall();
  return {
    lists: () => {
      const later = stillShown() ? classroomView(true, BELOW_DECK) : null;
      if (later && patchParts(box, later.parts)) fitSections(box, BELOW_DECK);
    },
    paper: () => {
      release();
      if (!stillShown()) return;
      // The lists may have taken the room at the page's foot: it gets its height back once the
      // paper and the pop have ended, unless another draw is under way by then (its end does it).
      const settled = () => { if (stillShown() && !session.rolling) fitPageRoom(box); };
      if (!burstConfetti($('confettiCanvas'), settled)) setTimeout(settled, POP_MS);
    },
  };
}

// The round's counts on the deck: its counter and the reels' tape packs.
const DECK_COUNTS = '.deck .counter, .reel-hubs .reel-pack';

/**
 * Shows a committed draw's counts of the round (the deck's counter and reels, the top bar's
 * count) in the tape's last frame, which has time to spare: the frame that shows the result
 * then paints less, and finds them drawn already. Nothing here tells who was called.
 */
export function showRoundCounts() {
  const box = $('pageRoot')?.firstElementChild;
  if (!box?.classList.contains('classroom') || !routeShowsRollCall()) return;
  const view = classroomView(false, [DECK]);
  if (!view) return;
  const model = document.createElement('template');
  model.innerHTML = String(view.parts[DECK]);
  const shown = box.querySelectorAll(DECK_COUNTS);
  const drawn = model.content.querySelectorAll(DECK_COUNTS);
  if (shown.length !== drawn.length) return;
  shown.forEach((el, i) => patchNode(el, drawn[i]));
  setTopBar(view.title, view.subtitle);
}

/**
 * Draws the page as a draw's result would, on a copy off the page: the first draw of a lesson
 * then finds its drawing code compiled instead of compiling it in the frame that shows the name.
 * Changes nothing shown or stored.
 */
export function warmDrawResult() {
  const box = $('pageRoot')?.firstElementChild;
  const cls = getCls();
  if (!cls || session.rolling || !box?.classList.contains('classroom')) return;
  const sample = (Array.isArray(cls.students) ? cls.students : []).slice(0, batchSize(state.pickCount));
  const view = classroomView(true, ALL, sample);
  if (view) patchParts(box.cloneNode(true), view.parts);
}

function changeOption(apply, tellStage) {
  update(apply, () => renderClassroom());
  const cls = getCls();
  if (tellStage && cls) syncStage(cls, session.lastPickBatch, true);
}

// Marks change who can be drawn, so they wait while a draw that was decided without them runs.
function changeAbsence(apply) {
  const cls = getCls();
  if (!cls || session.rolling) return;
  update((s) => apply(s, cls, new Date()));
}

defineActions('click', {
  'roll-away-toggle': (_e, el) => changeAbsence((s, cls, now) => toggleAbsent(s, cls.id, Number(el.dataset.no), now)),
  'roll-away-clear': () => changeAbsence((s, cls, now) => clearAbsentOf(s, cls.id, now)),
  'roll-count-down': () => changeOption((s) => { s.pickCount = steppedBatchSize(s.pickCount, -1); }),
  'roll-count-up': () => changeOption((s) => { s.pickCount = steppedBatchSize(s.pickCount, 1); }),
  'roll-show-number': () => changeOption((s) => { s.primaryMode = 'number'; }, true),
  'roll-show-name': () => changeOption((s) => { s.primaryMode = 'name'; }, true),
  'roll-toggle-fair': () => changeOption((s) => { s.fairMode = !s.fairMode; }),
  'roll-toggle-no-repeat': () => changeOption((s) => { s.noRepeat = !s.noRepeat; }),
  'roll-toggle-pad': () => changeOption((s) => { s.padZero = !s.padZero; }, true),
});
