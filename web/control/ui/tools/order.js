// A shuffled presentation order of the active class.
import { html } from '../html.js';
import { state, update, fmtNo, shuffle } from '../store.js';
import { session } from '../session.js';
import { defineActions } from '../actions.js';
import { toast } from '../toast.js';
import { copyText } from '../../platform/clipboard.js';
import { orderLogText, orderCopyText } from '../../core/tools/order.js';
import { clsSelectHTML, rosterClass, studentsHere } from './class-select.js';
import { settle } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, hint, keyPlay, keySec, optRow, toggle } from './page-parts.js';

const orderCells = (order) => html`<div class="seq-grid">${order.map((s, i) => html`
  <div class="seq-cell"><span class="seq-pos">#${i + 1}</span><span class="seq-name fit-name">${s.name}</span>${
  state.seqShowNo ? html`<span class="seq-no">${fmtNo(s.no)}</span>` : ''}</div>`)}</div>`;

export function renderOrderPage() {
  const order = session.lastSeq ?? [];
  return toolPage({
    stage: resultStage(order.length ? orderCells(order) : hint('打乱全班上台展示顺序'),
      { extraClass: order.length ? 'stage-fill' : '' }),
    keys: [
      keyPlay('seq-shuffle', '打乱顺序', !rosterClass()),
      keySec('seq-copy', '复制顺序', { disabled: !order.length }),
    ],
    options: [
      optRow('班级', clsSelectHTML()),
      optRow('显示学号', toggle('seq-show-no', state.seqShowNo, '显示学号')),
    ],
  });
}

defineActions('click', {
  'seq-shuffle': () => {
    const cls = rosterClass();
    if (!cls) return;
    session.lastSeq = shuffle(studentsHere(cls));
    const text = orderLogText(session.lastSeq);
    settle('顺序', cls.title, text, text, stageTools.order(session.lastSeq, state.padZero, state.seqShowNo, text));
  },
  'seq-copy': () => {
    const order = session.lastSeq ?? [];
    if (!order.length) return;
    copyText(orderCopyText(order)).catch(() => {});
    toast('已复制顺序');
  },
  'seq-show-no': () => update((s) => { s.seqShowNo = !s.seqShowNo; }),
});
