// The cassette deck: head row, tape label, reels, readout, tape foot, progress and announcement.
// Pure templates over the values one render works out; the draw animation later writes into
// the elements carrying ids and data-slot marks, never rebuilding them.
import { html, raw } from './html.js';
import { session } from './session.js';
import { state, fmtNo } from './store.js';
import { readoutParts } from './roll-call-views.js';
import { keyHint } from './key-hints.js';

const pad2 = (n) => String(n).padStart(2, '0');
const oneDecimal = (x) => (Math.round(x * 10) / 10).toFixed(1);

export const hubTransform = (angle) => `rotate(${oneDecimal(angle)} 50 50)`;

// Two opposite 60° sectors of the hub: twelve to two o'clock and six to eight o'clock.
const SECTORS = (() => {
  const r = 19;
  const x = (50 + r * Math.sin(Math.PI / 3)).toFixed(2);
  const y = (50 - r * Math.cos(Math.PI / 3)).toFixed(2);
  const x2 = (50 - r * Math.sin(Math.PI / 3)).toFixed(2);
  const y2 = (50 + r * Math.cos(Math.PI / 3)).toFixed(2);
  return `<path d="M50 50L50 31A19 19 0 0 1 ${x} ${y}Z"/><path d="M50 50L50 69A19 19 0 0 1 ${x2} ${y2}Z"/>`;
})();

const SPOKES = Array.from({ length: 8 }, (_, i) => {
  const a = (i * Math.PI) / 4;
  const p = (r) => `${(50 + r * Math.sin(a)).toFixed(2)} ${(50 - r * Math.cos(a)).toFixed(2)}`;
  return `<path d="M${p(11)}L${p(18)}"/>`;
}).join('');

/** One reel's rim, which never changes: its tape pack and hub are drawn in the reels' row drawing. */
export function reelSVG(side) {
  return html`<svg class="reel ${side}" viewBox="0 0 100 100" aria-hidden="true" focusable="false">
    <circle class="reel-rim" cx="50" cy="50" r="46"/>
  </svg>`;
}

// A reel's tape pack of radius r, its hub disc (round, so it need not turn) and the turning marks.
const hubMarks = (id, r) => html`<circle class="reel-pack" cx="50" cy="50" r="${oneDecimal(r)}"/>
  <circle class="hub-disc" cx="50" cy="50" r="19"/><g id="${id}" transform="${hubTransform(session.reelAngle)}">
  <g class="hub-sectors">${raw(SECTORS)}</g><circle class="hub-core" cx="50" cy="50" r="8"/><g class="hub-spokes">${raw(SPOKES)}</g>
</g>`;

/**
 * Both reels' tape packs and hubs, drawn over the reels' rims in one drawing across the reels'
 * row. One drawing, because the engine lays out each drawing whose content changed on its own:
 * two of them changing in one frame (the hubs turning, the packs of a draw's result) made it lay
 * out and repaint the whole page instead. Each hub sits at its reel's centre, half a reel column
 * in from the row's left and right ends.
 */
function hubsSVG(leftPack, rightPack) {
  return html`<svg class="reel-hubs" aria-hidden="true" focusable="false">
    <svg x="0" y="50%" overflow="visible"><g class="hub-place left">${hubMarks('lReel', leftPack)}</g></svg>
    <svg x="100%" y="50%" overflow="visible"><g class="hub-place right">${hubMarks('rReel', rightPack)}</g></svg>
  </svg>`;
}

export function readoutMarkup(batch, primaryMode, pop = false) {
  const r = readoutParts(batch, primaryMode, state.padZero);
  const [a, b] = r.texts;
  const popped = pop ? ' pop' : '';
  switch (r.kind) {
    case 'idle':
      return html`<div class="ro-main ro-idle">--</div><div class="ro-hint">按「点名」或 ${keyHint('Enter')} 开始</div>`;
    case 'number':
      return html`<div class="ro-main${popped}"><span data-slot>${a}</span><span class="ro-unit">号</span></div>
        <div class="ro-sub fit-name" data-slot>${b}</div>`;
    case 'name':
      return html`<div class="ro-main ro-name fit-name${popped}" data-slot>${a}</div><div class="ro-sub" data-slot>${b}</div>`;
    default: {
      const byName = primaryMode === 'name';
      const pairs = [];
      for (let i = 0; i < r.texts.length; i += 2) {
        pairs.push(html`<span class="ro-pair${byName ? ' by-name' : ''}"><span class="ro-pair-main fit-name" data-slot>${
          r.texts[i]}</span><span class="ro-pair-sub" data-slot>${r.texts[i + 1]}</span></span>`);
      }
      return html`<div class="ro-batch">${pairs}</div>`;
    }
  }
}

export function announcement(batch) {
  if (!batch || batch.length === 0) return `按「点名」或 ${keyHint('Enter', { spaced: true })} 开始`;
  if (batch.length === 1) return `有请 ${batch[0].name} 同学（${fmtNo(batch[0].no)} 号）`;
  return `有请 ${batch.map((s) => s.name).join('、')} 同学`;
}

const VU_BARS = raw(Array.from({ length: 12 }, (_, i) => {
  const band = i >= 10 ? ' hi' : i >= 7 ? ' mid' : '';
  return `<i class="vu-bar${band}"></i>`;
}).join(''));

function tapeStatus({ rolling, rem, noRepeat }) {
  if (rolling) return '▶ PLAYING TAPE…';
  if (noRepeat && rem <= 0) return 'TAPE END · 0 REMAINING';
  return `READY · ${Math.max(0, rem)} REMAINING`;
}

const HOLES = raw('<span class="holes"><i class="hole"></i><i class="slot"></i></span>');

/**
 * v: { cls, total, dc, rem, fairMode, noRepeat, primaryMode, batch, pop, rolling }.
 * Stale seat numbers can make dc exceed total; the drawing clamps so nothing overflows.
 */
export function deckMarkup(v) {
  const share = Math.min(1, v.dc / Math.max(1, v.total));
  const pct = Math.min(100, Math.round((v.dc / Math.max(1, v.total)) * 100));
  return html`<section class="deck">
    <i class="screw tl"></i><i class="screw tr"></i><i class="screw bl"></i><i class="screw br"></i>
    <div class="deck-head">
      <div class="deck-brand"><i id="deckLed" class="led${v.rolling ? ' busy' : ''}"></i>TAVLO DECK</div>
      <div class="deck-meters">
        <div class="vu" id="vuBars">${VU_BARS}</div>
        <div class="counter"><b>${pad2(v.dc)}</b> / ${pad2(v.total)}</div>
      </div>
    </div>
    <div class="well">
      <canvas id="confettiCanvas" class="confetti"></canvas>
      <div class="cassette">
        <div class="tape-label">
          <span class="side-a">SIDE A</span>
          <span class="tape-title">${v.cls.title}</span>
          ${v.fairMode ? html`<span class="fair-tag">公平加权</span>` : ''}
          <span class="tape-len">C-${v.total}</span>
        </div>
        <div class="tape-window">
          ${reelSVG('left')}
          <div id="deckScreen" class="readout">${readoutMarkup(v.batch, v.primaryMode, v.pop)}</div>
          ${reelSVG('right')}
          ${hubsSVG(21 + (1 - share) * 22, 21 + share * 22)}
        </div>
        <div class="tape-foot">${HOLES}<span id="tapeStatus" class="tape-status">${tapeStatus(v)}</span>${HOLES}</div>
      </div>
    </div>
    <div class="progress"><i style="width:${pct}%"></i></div>
    <div id="announceLine" class="announce">${announcement(v.batch)}</div>
  </section>`;
}
