// The statistics page of the active class: how often each student was called, when last, and
// how many days away, as a sortable table and a bar chart of the counts. It reads the record
// and writes nothing; the chosen sort lives only as long as the page.
import { studentStats, calledSpread, sortStats, STAT_COLUMNS } from '../core/student-stats.js';
import { state, getCls, fmtNo } from './store.js';
import { session } from './session.js';
import { setTopBar } from './top-bar.js';
import { navigate, STATS_ROUTE } from './routes.js';
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { defineActions } from './actions.js';

const HEADINGS = { no: '学号', name: '姓名', called: '被点次数', last: '最近一次', absentDays: '缺席天数' };
const FAIR_NOTE = '被点得少的同学更容易被抽到';

const BAR_ROW = 22;
const BAR_AREA = 300;
const BAR_COUNT = 44;
const LABEL_FONT = 12;
const LABEL_MAX = 180;

// Width of a name at the chart's font: wide (CJK) characters take a full em, others about half.
const textWidth = (text) => [...text].reduce((w, ch) => w + (ch.codePointAt(0) > 0x2e7f ? LABEL_FONT : LABEL_FONT * 0.6), 0);

// A name longer than the label column is shortened in the chart only; the table shows it whole.
function fitted(name) {
  if (textWidth(name) <= LABEL_MAX) return name;
  let out = '';
  for (const ch of name) {
    if (textWidth(out + ch + '…') > LABEL_MAX) break;
    out += ch;
  }
  return `${out}…`;
}

function sortOrder() {
  const sort = session.statsSort;
  return sort && STAT_COLUMNS.includes(sort.column) ? sort : { column: 'no', descending: false };
}

function headCell(column, sort) {
  const active = sort.column === column;
  const ariaSort = active ? (sort.descending ? 'descending' : 'ascending') : 'none';
  const arrow = active ? (sort.descending ? '↓' : '↑') : '';
  return html`<th scope="col" aria-sort="${ariaSort}"><button type="button" class="stats-sort${active ? ' on' : ''}" data-action="stats-sort" data-column="${column}">${HEADINGS[column]}<span class="stats-arrow" aria-hidden="true">${arrow}</span></button></th>`;
}

// A call older than the log (cut at its cap) still counts but has no time to show.
const lastCall = (row) => row.lastTs || (row.called > 0 ? '—' : '没点过');

function tableRow(row) {
  const away = row.absentNow ? html`<span class="badge-away">${row.absentNow}</span>` : '';
  return html`<tr class="${row.absentNow ? 'is-absent' : ''}">
    <td class="stats-num">${fmtNo(row.no)}</td>
    <td class="stats-name"><span class="stats-name-text">${row.name}</span>${away}</td>
    <td class="stats-num">${row.called}</td>
    <td class="stats-ts">${lastCall(row)}</td>
    <td class="stats-num">${row.absentDays}</td>
  </tr>`;
}

// Drawn as SVG so it scales with the window; the table beside it says the same in text.
function barChart(rows) {
  const most = rows.reduce((m, r) => Math.max(m, r.called), 0);
  const labels = rows.map((r) => fitted(r.name));
  const labelWidth = Math.ceil(Math.max(...labels.map(textWidth))) + 12;
  const width = labelWidth + BAR_AREA + BAR_COUNT;
  const bars = rows.map((r, i) => {
    const y = i * BAR_ROW;
    const length = most === 0 ? 0 : Math.round((r.called / most) * BAR_AREA);
    return html`<g transform="translate(0 ${y})">
      <text class="bar-label" x="${labelWidth - 8}" y="15" text-anchor="end">${labels[i]}</text>
      <rect class="bar-track" x="${labelWidth}" y="4" width="${BAR_AREA}" height="14" rx="4"></rect>
      <rect class="bar-fill" x="${labelWidth}" y="4" width="${length}" height="14" rx="4"></rect>
      <text class="bar-count" x="${labelWidth + BAR_AREA + 8}" y="15">${r.called}</text>
    </g>`;
  });
  return html`<svg class="stats-chart" aria-hidden="true" viewBox="0 0 ${width} ${rows.length * BAR_ROW}" width="${width}" height="${rows.length * BAR_ROW}">${bars}</svg>`;
}

function summary(rows) {
  const spread = calledSpread(rows);
  const most = Math.max(...rows.map((r) => r.called));
  const least = Math.min(...rows.map((r) => r.called));
  return html`<p class="stats-summary">最多 ${most} 次，最少 ${least} 次，相差 ${spread} 次</p>
    ${state.fairMode ? html`<p class="stats-fair">公平模式：${FAIR_NOTE}</p>` : ''}`;
}

export function renderStats() {
  const cls = getCls();
  const root = $('pageRoot');
  if (!cls) {
    setTopBar('点名统计', '还没有班级');
    setHtml(root, html`<div class="panel"><div class="hist-empty">还没有班级</div></div>`);
    return;
  }
  const rows = studentStats(state, cls, new Date());
  setTopBar('点名统计', `${cls.title} · 共 ${rows.length} 人`);
  const keys = html`<div class="transport-row hist-keys">
      <button type="button" class="key-sec" data-action="stats-back">返回历史记录</button>
    </div>`;
  if (rows.length === 0) {
    setHtml(root, html`${keys}<div class="panel"><div class="hist-empty">这个班级还没有学生</div></div>`);
    return;
  }
  const sort = sortOrder();
  const sorted = sortStats(rows, sort.column, sort.descending);
  setHtml(root, html`${keys}
    <div class="panel stats-head">${summary(rows)}</div>
    <div class="panel stats-chart-panel">${barChart(sorted)}</div>
    <div class="panel stats-table-panel">
      <table class="stats-table">
        <caption class="visually-hidden">${cls.title}每位同学被点次数、最近一次与缺席天数</caption>
        <thead><tr>${STAT_COLUMNS.map((c) => headCell(c, sort))}</tr></thead>
        <tbody>${sorted.map(tableRow)}</tbody>
      </table>
    </div>`);
}

// A second press on the sorted column turns it round; numbers start from the most.
const STARTS_DESCENDING = new Set(['called', 'absentDays']);

defineActions('click', {
  'stats-sort': (event, el) => {
    const column = el.dataset.column;
    const current = sortOrder();
    session.statsSort = current.column === column
      ? { column, descending: !current.descending }
      : { column, descending: STARTS_DESCENDING.has(column) };
    renderStats();
    // The redraw replaced the key; the teacher's focus stays on the column.
    document.querySelector(`[data-action="stats-sort"][data-column="${column}"]`)?.focus();
  },
  'stats-back': () => navigate('history'),
  'stats-open': () => navigate(STATS_ROUTE),
});

/** The statistics of a class from its context menu; that class becomes the active one. */
export function openStatsOf(cls) {
  // Mid-draw the active class stays the one being drawn, as the sidebar keeps it.
  if (session.rolling && cls.id !== getCls()?.id) return;
  navigate(STATS_ROUTE, { classId: cls.id });
}
