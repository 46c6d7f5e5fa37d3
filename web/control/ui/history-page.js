// The history page: the newest results, the CSV export of the whole log, and clearing the log
// together with the pick statistics that fair mode reads. Clearing goes through update().
import {
  historyCsv, historyCsvFileName, studentsCsv, studentsCsvFileName, isUndone, calledStudents, studentNote,
  NOTE_LEAVE,
} from '../core/history.js';
import { state, update, fmtNo, backupBefore } from './store.js';
import { setTopBar } from './top-bar.js';
import { recordBefore, offerUndo } from './undo-toast.js';
import { exportedToast } from './export-toast.js';
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { defineActions } from './actions.js';
import { downloadText } from '../platform/download.js';

const ROWS_SHOWN = 200;

// A roll-call entry with students replaced by 请假重抽 shows each of them marked 请假.
function entryText(entry) {
  if (!Array.isArray(entry.leave) || entry.leave.length === 0 || isUndone(entry)) return entry.text;
  const parts = calledStudents(entry).map((s) => {
    const label = `${fmtNo(s.no)} ${s.name}`;
    return studentNote(entry, s.no) === NOTE_LEAVE
      ? html`<span class="hist-leave">${label}<span class="hist-note">请假</span></span>` : label;
  });
  return parts.map((part, i) => (i === 0 ? part : html`、${part}`));
}

function historyRow(entry) {
  const undone = isUndone(entry);
  return html`
    <div class="hist-row${undone ? ' undone' : ''}">
      <div class="hist-main"><span class="hist-tag">${entry.kind}</span>${entry.cls !== '-' ? `${entry.cls} · ` : ''}${entryText(entry)}${undone ? html`<span class="hist-note">已撤销 ${entry.undoneAt}</span>` : ''}</div>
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
      <span class="hist-keys-more">
        <button type="button" class="key-sec" data-action="history-export-students" ${empty ? 'disabled' : ''}>按学生导出</button>
        <button type="button" class="key-sec" data-action="stats-open">点名统计</button>
      </span>
    </div>
    <div class="panel hist-panel">
      ${empty ? html`<div class="hist-empty">暂无历史记录</div>` : entries.slice(0, ROWS_SHOWN).map(historyRow)}
    </div>`);
}

export function exportHistoryCsv() {
  downloadText(historyCsvFileName(new Date()), 'text/csv;charset=utf-8', historyCsv(state.history));
  exportedToast('已导出 CSV');
}

export function exportStudentsCsv() {
  downloadText(studentsCsvFileName(new Date()), 'text/csv;charset=utf-8', studentsCsv(state.history, state.padZero));
  exportedToast('已导出 CSV');
}

export function clearHistoryAndStats() {
  if (!window.confirm('确定清空全部历史记录与点名次数统计吗？')) return;
  backupBefore('clear-history');
  const before = recordBefore();
  // The round's drawn lists stay: only the log and the counts that fair mode reads go.
  update((s) => {
    s.history = [];
    s.pickCountsByClass = {};
  });
  offerUndo('已清空历史与统计', before);
}

defineActions('click', {
  'history-export': exportHistoryCsv,
  'history-export-students': exportStudentsCsv,
  'history-clear': clearHistoryAndStats,
});
