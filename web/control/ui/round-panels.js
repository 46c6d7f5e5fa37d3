// The lists under the deck: the round so far (click a name to put it back), the six students
// called least often, and who is away today (one tap marks a student, another takes it back).
import { html } from './html.js';
import { fmtNo } from './store.js';
import { leastPicked } from './roll-call-views.js';

// A student marked away today is struck through with the reason, wherever listed.
const awayMark = (reason) => (reason ? html`<span class="badge-away">${reason}</span>` : '');
const chipClass = (base, reason) => `${base}${reason ? ' is-absent' : ''}`;

// The small key beside a name that marks the student away for today, or takes the mark back.
function awayKey(s, reason) {
  return html`<button type="button" class="away-key${reason ? ' on' : ''}" data-action="roll-away-toggle"
    data-no="${s.no}" aria-pressed="${reason ? 'true' : 'false'}" aria-label="${s.name} 今日缺席" title="今日缺席">缺席</button>`;
}

/** `away(no)` gives the reason a student is away today, or null. */
export function roundPanelMarkup(cls, round, progress, away) {
  const bySeat = new Map(cls.students.map((s) => [s.no, s]));
  // A number that no longer names a student of the class has nothing to put back.
  const drawn = round.map((no) => bySeat.get(no)).filter(Boolean);
  return html`<section class="panel round-panel">
    <div class="panel-head">
      <span class="head-label"><i class="head-dot"></i>本轮已播（${progress.drawn}/${progress.total}）</span>
      <span class="head-hint">点击姓名放回本轮</span>
    </div>
    ${round.length === 0
      ? html`<div class="panel-empty">本轮尚未点名</div>`
      : html`<div class="name-grid">${drawn.map((s) => {
        const reason = away(s.no);
        return html`<div class="${chipClass('chip-pair', reason)}"><button type="button" class="name-chip"
          data-action="roll-put-back" data-no="${s.no}" title="${s.name}"><span class="chip-no">${fmtNo(s.no)}</span><span class="chip-name fit-name">${s.name}</span></button>${awayKey(s, reason)}</div>`;
      })}</div>`}
  </section>`;
}

export function leastPanelMarkup(cls, counts, away) {
  return html`<section class="panel least-panel">
    <div class="panel-head"><span class="head-label"><i class="head-dot ok"></i>被点得最少（下一轮优先关照）</span></div>
    <div class="name-grid">${leastPicked(cls.students, counts).map(({ s, c }) => {
      const reason = away(s.no);
      return html`<div class="${chipClass('name-chip still', reason)}" title="${s.name}">
      <span class="chip-no">${fmtNo(s.no)}</span><span class="chip-name fit-name">${s.name}</span>
      ${reason ? awayMark(reason) : c === 0 ? html`<span class="badge-new">没点过</span>` : html`<span class="chip-count">${c}次</span>`}
    </div>`;
    })}</div>
  </section>`;
}

/** The whole class, one tap each to mark a student away for today or back again. */
export function absentPanelMarkup(cls, away) {
  const count = cls.students.filter((s) => away(s.no)).length;
  return html`<section class="panel absent-panel">
    <div class="panel-head">
      <span class="head-label"><i class="head-dot away"></i>今日缺席（${count} 人）</span>
      <span class="head-hint">点击姓名标记缺席，明天自动清除${count > 0
        ? html`<button type="button" class="head-key" data-action="roll-away-clear">全部清除</button>` : ''}</span>
    </div>
    <div class="name-grid">${cls.students.map((s) => {
      const reason = away(s.no);
      return html`<button type="button" class="${chipClass('name-chip', reason)}" data-action="roll-away-toggle"
        data-no="${s.no}" aria-pressed="${reason ? 'true' : 'false'}" title="${s.name}"><span class="chip-no">${fmtNo(s.no)}</span><span class="chip-name fit-name">${s.name}</span>${awayMark(reason)}</button>`;
    })}</div>
  </section>`;
}
