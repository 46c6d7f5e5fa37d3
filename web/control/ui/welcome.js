// The class lobby: every class as a card with its round progress, the three ways to get a
// roster when there is none, and the first six classroom tools. Its cards navigate(), keeping
// the tools' results.
import { resolveClassGroup } from '../core/categories.js';
import { roundOf } from '../core/draw.js';
import { state } from './store.js';
import { session } from './session.js';
import { setTopBar } from './top-bar.js';
import { TOOLS, icon } from './catalogue.js';
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { navigate, classRoute, toolRoute } from './routes.js';
import { defineActions } from './actions.js';
import { openFilePicker, loadDemoRoster, downloadRosterTemplate } from './roster-import.js';
import { openCreateClassModal } from './roster-editor.js';

const COMMON_TOOLS = 6;

// The dot and the bar's fill are pseudo-elements: a hundred cards are two hundred elements fewer to build.
function progressDot(drawn, total) {
  if (drawn === 0) return '';
  return drawn >= total ? 'full' : 'mid';
}

function classCard(cls, now) {
  const drawn = roundOf(state, cls.id).length;
  const total = cls.students.length;
  // Seat numbers left over from an edit can make the round longer than the class.
  const percent = Math.min(100, Math.round((drawn / Math.max(1, total)) * 100));
  return html`
    <button type="button" class="welcome-card welcome-class" data-action="welcome-open-class" data-class-id="${cls.id}">
      <span class="welcome-card-top ${progressDot(drawn, total)}">
        <span class="welcome-card-title">${cls.title}</span>
      </span>
      <span class="welcome-card-meta">${resolveClassGroup(cls, now)} · <span class="welcome-count">已点 ${drawn} / ${total} 人</span></span>
      <span class="welcome-bar" style="--fill:${percent}%"></span>
    </button>`;
}

function toolCard(tool) {
  return html`
    <button type="button" class="welcome-card welcome-tool" data-action="welcome-open-tool" data-tool-id="${tool.id}">
      <span class="welcome-card-top">
        <span class="welcome-card-title">${tool.name}</span>
        <span class="welcome-tool-icon">${icon(tool.id)}</span>
      </span>
      <span class="welcome-card-meta">点击立即使用</span>
    </button>`;
}

const startPanel = () => html`
  <div class="panel welcome-start">
    <div class="welcome-start-title">还没有班级名单</div>
    <div class="welcome-start-hint">拖入 .tavloroster、Excel 或 CSV 名单，或直接新建一个班级即可开始点名</div>
    <div class="welcome-start-keys">
      <button type="button" class="key-play" data-action="welcome-import">导入名单</button>
      <button type="button" class="key-sec" data-action="welcome-create">新建班级</button>
      <button type="button" class="key-sec" data-action="welcome-demo">载入演示名单</button>
      <button type="button" class="key-sec" data-action="welcome-template">下载模板</button>
    </div>
  </div>`;

export function renderWelcome() {
  const classes = state.classes;
  const now = new Date();
  setTopBar('选班大厅', classes.length > 0
    ? `${state.rosterName || '本地名单'} · ${classes.length} 个班级`
    : '尚未导入班级名单');
  setHtml($('pageRoot'), html`
    ${classes.length > 0 ? html`
      <div class="welcome-sec">我的班级</div>
      <div class="welcome-grid">${classes.map((cls) => classCard(cls, now))}</div>` : startPanel()}
    <div class="welcome-sec">常用工具</div>
    <div class="welcome-grid">${TOOLS.slice(0, COMMON_TOOLS).map(toolCard)}</div>`);
}

// A card leaves the tools' grouping and order results alone.
function openClass(_event, card) {
  const id = card.dataset.classId;
  if (!state.classes.some((c) => c.id === id)) return;
  // The result shown goes, even when the card is the active class's own.
  session.lastPickBatch = [];
  navigate(classRoute(id), { keepToolResults: true });
}

function openTool(_event, card) {
  navigate(toolRoute(card.dataset.toolId));
}

defineActions('click', {
  'welcome-open-class': openClass,
  'welcome-open-tool': openTool,
  'welcome-import': openFilePicker,
  'welcome-create': openCreateClassModal,
  'welcome-demo': loadDemoRoster,
  'welcome-template': downloadRosterTemplate,
});
