// The history page: the newest results, the CSV export of the whole log, and clearing the log
// together with the pick statistics that fair mode reads. Clearing goes through update().
import { historyCsv, historyCsvFileName } from '../core/history.js';
import { state, update } from './store.js';
import { setTopBar } from './top-bar.js';
import { toast } from './toast.js';
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { defineActions } from './actions.js';
import { downloadText } from '../platform/download.js';

const ROWS_SHOWN = 200;

function historyRow(entry) {
  return html`
    <div class="hist-row">
      <div class="hist-main"><span class="hist-tag">${entry.kind}</span>${entry.cls !== '-' ? `${entry.cls} · ` : ''}${entry.text}</div>
      <span class="hist-ts">${entry.ts}</span>
    </div>`;
}

export function renderHistory() {
  const entries = state.history;
  const empty = entries.length === 0;
  setTopBar('历史记录', `共 ${entries.length} 条`);
  setHtml($('pageRoot'), html`
    <div class="transport-row hist-keys">
      <button type="button" class="key-play" data-action="history-export" ${empty ? 'disabled' : ''}>导出 CSV（Excel 不乱码）</button>
      <button type="button" class="key-sec" data-action="history-clear" ${empty ? 'disabled' : ''}>清空历史</button>
    </div>
    <div class="panel hist-panel">
      ${empty ? html`<div class="hist-empty">暂无历史记录</div>` : entries.slice(0, ROWS_SHOWN).map(historyRow)}
    </div>`);
}

export function exportHistoryCsv() {
  downloadText(historyCsvFileName(new Date()), 'text/csv;charset=utf-8', historyCsv(state.history));
  toast('已导出 CSV');
}

export function clearHistoryAndStats() {
  if (!window.confirm('确定清空全部历史记录与点名次数统计吗？')) return;
  // The round's drawn lists stay: only the log and the counts that fair mode reads go.
  update((s) => {
    s.history = [];
    s.pickCountsByClass = {};
  });
}

defineActions('click', {
  'history-export': exportHistoryCsv,
  'history-clear': clearHistoryAndStats,
});
