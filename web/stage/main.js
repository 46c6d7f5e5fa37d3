// The stage page: what the class sees on the projector. It only listens: every payload that
// reaches it by one of the three channels is rendered here; its only action is closing itself.
import { isRecord, textOf, numberIn, studentsOf, setText } from './dom.js';
import { resultView, idleView } from './result.js';
import { toolView } from './tools.js';
import { readTimer, startTimer } from './timer.js';
import { startReel, endReelLook } from './reel.js';
import { burstConfetti, stopConfetti, prepareConfetti } from './confetti.js';
import { shrinkToFit, fitTiles, fitBoard } from './fit.js';
import { initFullscreen } from './fullscreen.js';
import { bakeCardShadow } from './card-shadow.js';
import { listenForPayloads } from './channels.js';

const DEFAULT_DRAW_MS = 1120;
const LANDED_WAIT_MS = 2500;
const EFFECT_LEVELS = ['full', 'light', 'off'];
const BOARDS = '.group-board, .order-list, .chip-row, .card-row, .dice-row, .rps-row';

const root = document.documentElement;
const body = document.body;
const stage = document.getElementById('stage');
const clsTitle = document.getElementById('clsTitle');
const progressText = document.getElementById('progressText');
const card = document.getElementById('card');
const cardBody = document.getElementById('cardBody');
const closeBtn = document.getElementById('closeBtn');
const confettiLayer = document.getElementById('confetti');

let lastText = null;
let effectLevel = 'full';
let reel = null;
let timer = null;
let landedWait = 0;
let pendingReveal = 0;
// A reel began and its draw's result has not come: the next result is its end, revealed as
// such even after the landed reel gave way to the waiting display (on a starved machine the
// result can come seconds late).
let drawUnderWay = false;

function show(views) {
  cardBody.textContent = '';
  views.forEach((v) => { if (v) cardBody.appendChild(v); });
  fitCard();
}

/** Fits what the card shows to the window: tiles, a tool's board, or single lines. */
function fitCard() {
  card.querySelectorAll('.fit').forEach((n) => { n.style.removeProperty('font-size'); n.style.removeProperty('line-height'); });
  const grid = card.querySelector('.tiles');
  const board = card.querySelector(BOARDS);
  if (grid) fitTiles(card, grid);
  else if (board) fitBoard(card, board);
  shrinkToFit(Array.from(cardBody.querySelectorAll(':scope > .fit')));
}

/** Stops what runs on the card; `keepReelLook` leaves a stopped reel's look for its result to replace. */
function stopActivities(keepReelLook = false) {
  if (reel) reel.stop();
  reel = null;
  if (!keepReelLook) endReelLook(card);
  if (timer) timer.stop();
  timer = null;
  clearTimeout(landedWait);
  cancelAnimationFrame(pendingReveal);
  pendingReveal = 0;
  stage.classList.remove('swatch', 'time-up');
  delete card.dataset.timer;
}

function reveal() {
  if (effectLevel === 'off') return;
  card.querySelectorAll('.main-line, .tile').forEach((n) => n.classList.add('reveal'));
  burstConfetti(confettiLayer, effectLevel);
}

/** A draw's start: the reel for its duration. False when the member cannot be played. */
function startDraw(p, byName) {
  const d = p.draw;
  const take = Number.isInteger(d.take) && d.take >= 1 && d.take <= 100 ? d.take : 0;
  if (!take) return false;
  const draw = {
    take,
    durationMs: numberIn(d.durationMs, 200, 10000, DEFAULT_DRAW_MS),
    startedAt: d.startedAt,
    previews: studentsOf(d.previews),
  };
  const status = textOf(p.status);
  reel = startReel({ card, body: cardBody }, draw, byName, () => {
    // The result follows within milliseconds; a control page that went away leaves no reel.
    landedWait = setTimeout(() => { stopActivities(); show(idleView(status)); }, LANDED_WAIT_MS);
  });
  return reel !== null;
}

// A changed custom property on the root restyles the whole page; the same value again is skipped.
function setRootVar(name, value) {
  if (root.style.getPropertyValue(name) !== value) root.style.setProperty(name, value);
}

/** Applies the window's frame: scale, accent, effects and the top bar; true when a bar text changed. */
function applyFrame(p) {
  const s = p.externalScale;
  if (typeof s === 'number' && !Number.isNaN(s)) setRootVar('--stage-scale', String(Math.min(1.8, Math.max(0.8, s))));
  if (typeof p.accentColor === 'string' && p.accentColor && (!(window.CSS && CSS.supports) || CSS.supports('color', p.accentColor))) {
    setRootVar('--accent', p.accentColor);
  }
  if (EFFECT_LEVELS.includes(p.effectLevel)) effectLevel = p.effectLevel;
  const bar = [clsTitle.textContent, progressText.textContent];
  setText(clsTitle, textOf(p.classTitle) || 'Tavlo 外接舞台');
  setText(progressText, textOf(p.progress));
  return bar[0] !== clsTitle.textContent || bar[1] !== progressText.textContent;
}

/**
 * Runs `fn` two frames on: the frame between paints what changed before it on its own. A top
 * bar text and the card's content repainted in one frame are one box spanning both, most of
 * the window, on the CPU.
 */
function afterOwnFrame(fn) {
  pendingReveal = requestAnimationFrame(() => {
    pendingReveal = requestAnimationFrame(() => {
      pendingReveal = 0;
      fn();
    });
  });
}

// Every channel lands here. Only an empty value is ignored; any other shape (a handshake,
// a number, an array) shows the fallbacks of its missing or mistyped members.
function renderPayload(p) {
  if (p === null || p === undefined || p === false) return;
  let text = null;
  try { text = JSON.stringify(p); } catch (e) { text = null; }
  // The same payload usually arrives by all three channels: only the first is drawn.
  if (text !== null && text === lastText) return;
  lastText = text;
  body.classList.toggle('blanked', p.blanked === true);
  const endsDraw = drawUnderWay;
  drawUnderWay = false;
  const students = studentsOf(p.items);
  const countdown = isRecord(p.timer) ? readTimer(p.timer) : null;
  const revealing = endsDraw && students.length > 0 && !countdown && !isRecord(p.tool);
  stopActivities(revealing);
  stopConfetti();
  const barChanged = applyFrame(p);
  const byName = p.primaryMode === 'name';
  if (students.length === 0 && isRecord(p.draw) && startDraw(p, byName)) {
    drawUnderWay = true;
    return;
  }
  if (countdown) {
    timer = startTimer({ card, body: cardBody }, stage, countdown);
    return;
  }
  if (isRecord(p.tool)) {
    show(toolView(p.tool, stage, textOf(p.status)));
    return;
  }
  const views = resultView(students, byName, p.settled === true, textOf(p.status));
  if (!revealing) {
    show(views);
    return;
  }
  // The landed reel stands, its look and all, until then: the count moves first, the result
  // follows a frame later.
  const revealNow = () => { endReelLook(card); show(views); reveal(); };
  if (barChanged) afterOwnFrame(revealNow);
  else revealNow();
}

function renderSafely(p) {
  try { renderPayload(p); } catch (e) { /* a bad value must not stop later ones */ }
}

function closeWindow() {
  try { window.close(); } catch (e) { /* the browser may refuse for a tab it opened itself */ }
}

function closeStage() {
  const shell = window.tavloShell;
  if (shell && typeof shell.invoke === 'function') {
    let pending;
    try { pending = shell.invoke('close_external_stage', {}); } catch (e) { closeWindow(); return; }
    Promise.resolve(pending).catch(closeWindow);
    return;
  }
  closeWindow();
}

closeBtn.addEventListener('click', closeStage);
document.addEventListener('keydown', (e) => {
  if (e.key === 'Escape') { e.preventDefault(); closeStage(); }
});
let refit = 0;
window.addEventListener('resize', () => {
  cancelAnimationFrame(refit);
  refit = requestAnimationFrame(() => {
    if (!reel && !timer) fitCard();
    prepareConfetti(confettiLayer);
  });
});
initFullscreen(body, window.tavloShell);
prepareConfetti(confettiLayer);
bakeCardShadow(document.getElementById('cardFrame'));
listenForPayloads(renderSafely, window.tavloShell);
