// The settings page's roster management, data management and About sections.
import { resolveClassGroup } from '../core/categories.js';
import { roundOf } from '../core/draw.js';
import { state, update, backupBefore } from './store.js';
import { session } from './session.js';
import { html } from './html.js';
import { defineActions } from './actions.js';
import { recordBefore, offerUndo } from './undo-toast.js';
import { openFilePicker, loadDemoRoster, exportRoster, downloadRosterTemplate } from './roster-import.js';
import { openCreateClassModal, openRosterEditor, deleteClassById, clearAllRosters } from './roster-editor.js';
import { clearHistoryAndStats } from './history-page.js';
import { section, row, setButton } from './settings-rows.js';
import { backupSection } from './settings-backups.js';
import { APP_VERSION_LABEL, OFFICIAL_SITE_URL, SOURCE_REPO_URL } from '../app-config.js';

const studentCount = (cls) => (Array.isArray(cls.students) ? cls.students.length : 0);

/** Seat numbers drawn over every round list, those of classes gone since included. */
export function totalDrawn(drawnByClass) {
  return Object.values(drawnByClass ?? {}).reduce((sum, list) => sum + (Array.isArray(list) ? list.length : 0), 0);
}

function rosterTitle(hasClasses) {
  if (state.rosterName) return state.rosterName;
  return hasClasses ? '当前名单' : '暂未导入名单';
}

function summaryRow() {
  const classes = state.classes;
  const has = classes.length > 0;
  const students = classes.reduce((sum, cls) => sum + studentCount(cls), 0);
  return row(rosterTitle(has), `${classes.length} 个班级 · 共 ${students} 人`, [
    setButton('新建班级', 'settings-create-class'),
    setButton('导入…', 'settings-import'),
    setButton('导出', 'settings-export', { disabled: !has }),
    setButton('清空全部', 'settings-clear-classes', { disabled: !has, danger: true }),
    has ? '' : setButton('载入演示', 'settings-demo'),
    setButton('下载模板', 'settings-template'),
  ], 'set-row-wrap');
}

function classRow(cls, now) {
  const title = html`<span class="set-tag">${resolveClassGroup(cls, now)}</span>${cls.title}`;
  return row(title, `共 ${studentCount(cls)} 人 · 本轮已抽 ${roundOf(state, cls.id).length} 人`, [
    setButton('编辑/分类', 'settings-edit-class', { data: { 'class-id': cls.id } }),
    setButton('删除', 'settings-delete-class', { danger: true, data: { 'class-id': cls.id } }),
  ]);
}

const rosterSection = () => {
  const now = new Date();
  return section('名单来源与班级管理', [summaryRow(), state.classes.map((cls) => classRow(cls, now))]);
};

function dataSection() {
  const drawn = totalDrawn(state.drawnByClass);
  const entries = state.history.length;
  return section('数据管理', [
    row('重置点名进度', `清空所有班级当前的已抽记录（当前已抽 ${drawn} 人次）`,
      setButton('清空全部班级点名', 'settings-reset-rounds', { disabled: drawn === 0 })),
    row('历史总账', `已记录 ${entries} 条历史数据`,
      setButton('清空历史与统计', 'settings-clear-history', { disabled: entries === 0, danger: true })),
  ]);
}

const outsideLink = (label, href) => html`
  <a class="set-btn set-link" href="${href}" target="_blank" rel="noopener">${label}</a>`;

const aboutSection = () => section('关于', [
  row(APP_VERSION_LABEL, '完全在本机运行，名单与记录只保存在这台电脑上，从不上传任何数据',
    [outsideLink('官网', OFFICIAL_SITE_URL), outsideLink('GitHub', SOURCE_REPO_URL)]),
]);

export const dataSections = () => [rosterSection(), dataSection(), backupSection(), aboutSection()];

// Pick counts and history stay; the stage keeps its display until the next send.
function resetAllRounds() {
  backupBefore('reset-rounds');
  const before = recordBefore();
  update((s) => {
    s.drawnByClass = {};
    session.lastPickBatch = [];
  });
  offerUndo('已清空全部班级本轮点名', before);
}

const classOf = (el) => state.classes.find((c) => c.id === el.dataset.classId);

defineActions('click', {
  'settings-create-class': () => openCreateClassModal(),
  'settings-import': () => openFilePicker(),
  'settings-export': () => { if (state.classes.length > 0) exportRoster(); },
  'settings-clear-classes': () => clearAllRosters(),
  'settings-demo': () => loadDemoRoster(),
  'settings-template': () => downloadRosterTemplate(),
  'settings-edit-class': (_e, el) => { const cls = classOf(el); if (cls) openRosterEditor(cls); },
  'settings-delete-class': (_e, el) => { const cls = classOf(el); if (cls) deleteClassById(cls.id); },
  'settings-reset-rounds': resetAllRounds,
  'settings-clear-history': () => clearHistoryAndStats(),
});
