// The two lists under the deck: the round so far (click a name to put it back) and the six
// students called least often.
import { html } from './html.js';
import { fmtNo } from './store.js';
import { leastPicked } from './roll-call-views.js';

export function roundPanelMarkup(cls, round) {
  const bySeat = new Map(cls.students.map((s) => [s.no, s]));
  // A number that no longer names a student of the class has nothing to put back.
  const drawn = round.map((no) => bySeat.get(no)).filter(Boolean);
  return html`<section class="panel round-panel">
    <div class="panel-head">
      <span class="head-label"><i class="head-dot"></i>本轮已播（${round.length}/${cls.students.length}）</span>
      <span class="head-hint">点击姓名放回本轮</span>
    </div>
    ${round.length === 0
      ? html`<div class="panel-empty">本轮尚未点名</div>`
      : html`<div class="name-grid">${drawn.map((s) => html`<button type="button" class="name-chip"
          data-action="roll-put-back" data-no="${s.no}" title="${s.name}"><span class="chip-no">${fmtNo(s.no)}</span><span class="chip-name">${s.name}</span></button>`)}</div>`}
  </section>`;
}

export function leastPanelMarkup(cls, counts) {
  return html`<section class="panel least-panel">
    <div class="panel-head"><span class="head-label"><i class="head-dot ok"></i>被点得最少（下一轮优先关照）</span></div>
    <div class="name-grid">${leastPicked(cls.students, counts).map(({ s, c }) => html`<div class="name-chip still" title="${s.name}">
      <span class="chip-no">${fmtNo(s.no)}</span><span class="chip-name">${s.name}</span>
      ${c === 0 ? html`<span class="badge-new">没点过</span>` : html`<span class="chip-count">${c}次</span>`}
    </div>`)}</div>
  </section>`;
}
