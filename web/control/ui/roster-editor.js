// Changing the catalogue by hand: deleting a class, clearing all classes, and the roster
// editor, in which the teacher creates a class or edits one as plain lines of text. Every
// change goes through update() and redraws the whole page.
import { getExistingGroupTitles } from '../core/categories.js';
import { parseStudentLines, uniqueClassId, studentLines } from '../core/editor-lines.js';
import { state, update, backupBefore } from './store.js';
import { session } from './session.js';
import { defineActions } from './actions.js';
import { renderAll } from './redraw.js';
import { toast } from './toast.js';
import { recordBefore, offerUndo } from './undo-toast.js';
import { forgetAbsenceOf } from '../core/absence.js';
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { isClassRoute, classRoute } from './routes.js';
import { rememberFocus, keepTabIn } from './focus.js';

// Creating is its own flag rather than a marker id: a roster may hold a class whose id is any
// text at all. While creating, session.editingClassId is null; otherwise it is the edited id.
let creating = false;
// Whether the press that a click ends began on the mask itself.
let pressOnMask = false;
// Where the focus was when the editor opened; it goes back there when the editor closes.
let returnFocus = null;

// One line per student: a line break inside a name (possible in a roster file) would split the
// student in two on the next save, so it is shown, and then saved, as a space.
const oneLineNames = (students) =>
  students.map((s) => ({ ...s, name: s.name.replace(/\r\n|[\r\n]/g, ' ') }));

export function deleteClassById(cid) {
  const index = state.classes.findIndex((c) => c.id === cid);
  if (index < 0) return;
  const cls = state.classes[index];
  if (!window.confirm(`确定删除「${cls.title}」（共 ${cls.students.length} 人）吗？此操作不能撤销。`)) return;
  backupBefore('delete-class');

  const before = recordBefore();
  update((s) => {
    s.classes.splice(index, 1);
    delete s.drawnByClass[cid];
    delete s.pickCountsByClass[cid];
    forgetAbsenceOf(s, cid);
    if (s.classes.length === 0) {
      s.userClearedRoster = true;
      s.activeClassId = '';
      if (isClassRoute(s.selected)) s.selected = 'welcome';
    } else if (s.activeClassId === cid) {
      s.activeClassId = s.classes[0].id;
      if (s.selected === classRoute(cid)) s.selected = classRoute(s.classes[0].id);
    }
    session.lastPickBatch = [];
  });
  offerUndo(`已删除「${cls.title}」`, before);
}

export function clearAllRosters() {
  const n = state.classes.length;
  if (n === 0) return;
  if (!window.confirm(`确定清空全部 ${n} 个班级名单吗？（建议先点「导出 .tavloroster」备份）`)) return;
  backupBefore('clear-classes');

  const before = recordBefore();
  update((s) => {
    s.classes = [];
    s.rosterName = '';
    s.userClearedRoster = true;
    s.activeClassId = '';
    s.drawnByClass = {};
    if (isClassRoute(s.selected)) s.selected = 'welcome';
    session.lastPickBatch = [];
  });
  offerUndo('已清空全部班级名单', before);
}

export function renderModalCatChips() {
  const titles = getExistingGroupTitles(state.classes, new Date());
  setHtml($('modalCatChips'), titles.length === 0 ? '' : html`
    <span class="modal-chips-label">快选分类：</span>
    ${titles.map((title) => html`<button type="button" class="modal-chip" data-action="editor-chip" data-value="${title}">${title}</button>`)}
    <button type="button" class="modal-chip" data-action="editor-chip" data-value="">自动/其他</button>`);
}

function showEditor({ heading, title, group, lines, saveLabel, canDelete }) {
  $('modalTitle').textContent = heading;
  $('modalNameIn').value = title;
  $('modalGroupIn').value = group;
  $('modalTa').value = lines;
  $('modalDelete').hidden = !canDelete;
  $('modalSave').textContent = saveLabel;
  renderModalCatChips();
  if (!isEditorOpen()) returnFocus = rememberFocus();
  $('rosterModal').classList.add('show');
  $('modalNameIn').focus();
}

export const isEditorOpen = () => $('rosterModal')?.classList.contains('show') === true;

function hideEditor() {
  if (!isEditorOpen()) return;
  $('rosterModal').classList.remove('show');
  const giveBack = returnFocus;
  returnFocus = null;
  giveBack?.();
}

/** Closes the editor without saving, as its cancel key does. */
export const closeRosterEditor = hideEditor;

function closeAndRedraw() {
  hideEditor();
  renderAll();
}

export function openRosterEditor(cls) {
  if (!cls) return;
  creating = false;
  session.editingClassId = cls.id;
  showEditor({
    heading: `编辑班级与分类 · ${cls.title}`,
    title: cls.title,
    group: cls.group ?? '',
    lines: studentLines(oneLineNames(cls.students), state.padZero),
    saveLabel: '保存修改',
    canDelete: true,
  });
}

export function openCreateClassModal() {
  creating = true;
  session.editingClassId = null;
  showEditor({
    heading: '新建班级',
    title: '',
    group: getExistingGroupTitles(state.classes, new Date())[0] ?? '',
    lines: '',
    saveLabel: '创建班级',
    canDelete: false,
  });
}

function setGroup(cls, group) {
  if (group) cls.group = group;
  else delete cls.group;
}

function saveEditor() {
  const title = $('modalNameIn').value.trim();
  const group = $('modalGroupIn').value.trim();
  if (!title) { toast('请填写班级名称'); return; }
  const students = parseStudentLines($('modalTa').value);
  if (students.length === 0) { toast('至少输入 1 名学生姓名'); return; }

  if (creating) {
    const cls = { id: uniqueClassId(state.classes, title), title };
    setGroup(cls, group);
    cls.students = students;
    update((s) => {
      s.classes.push(cls);
      s.userClearedRoster = false;
      if (!s.rosterName) s.rosterName = '自建名单';
      s.activeClassId = cls.id;
      s.selected = classRoute(cls.id);
    }, closeAndRedraw);
    toast(`已新建「${title}」（${students.length} 人）`);
    return;
  }

  const at = state.classes.findIndex((c) => c.id === session.editingClassId);
  if (at < 0) return;
  update((s) => {
    // A saved class is frozen (its text is kept for the next save): the edit is a new object.
    const cls = { ...s.classes[at], title };
    setGroup(cls, group);
    cls.students = students;
    s.classes[at] = cls;
  }, closeAndRedraw);
  toast(`已更新「${title}」（${students.length} 人）`);
}

function deleteFromEditor() {
  hideEditor();
  if (!creating) deleteClassById(session.editingClassId);
}

export function initRosterEditor() {
  const modal = document.createElement('div');
  modal.id = 'rosterModal';
  modal.className = 'modal-mask';
  modal.dataset.action = 'editor-mask';
  modal.innerHTML = String(html`
    <div class="modal-box" role="dialog" aria-modal="true" aria-labelledby="modalTitle">
      <div id="modalTitle" class="modal-title"></div>
      <div class="modal-hint">每行一名学生（支持「学号 姓名」或纯姓名，空行自动忽略；也可粘贴从 Excel 复制的行）</div>
      <div class="modal-fields">
        <label class="modal-field">
          <span class="modal-label">班级名称</span>
          <input id="modalNameIn" class="modal-input" type="text" autocomplete="off" placeholder="如：初一 3 班 / 合唱社团">
        </label>
        <label class="modal-field">
          <span class="modal-label">所属分类（留空自动归类）</span>
          <input id="modalGroupIn" class="modal-input" type="text" autocomplete="off" placeholder="如：初一年级 / 高一 / 社团">
        </label>
      </div>
      <div id="modalCatChips" class="modal-chips"></div>
      <textarea id="modalTa" class="modal-ta" spellcheck="false" aria-label="学生名单"></textarea>
      <div class="modal-foot">
        <button type="button" id="modalDelete" class="modal-btn modal-danger" data-action="editor-delete">删除此班级</button>
        <span class="modal-foot-gap"></span>
        <button type="button" id="modalCancel" class="modal-btn" data-action="editor-cancel">取消</button>
        <button type="button" id="modalSave" class="modal-btn modal-save" data-action="editor-save">保存修改</button>
      </div>
    </div>`);
  document.body.appendChild(modal);

  // Only a press that starts and ends on the mask closes the editor: a text selection
  // dragged out of the text area must not throw away what the teacher typed.
  modal.addEventListener('pointerdown', (event) => { pressOnMask = event.target === modal; });
  modal.addEventListener('keydown', (event) => keepTabIn(modal.firstElementChild, event));
}

defineActions('click', {
  // Every click inside the box that no control takes reaches the mask's action too.
  'editor-mask': (event, mask) => {
    if (event.target === mask && pressOnMask) hideEditor();
    pressOnMask = false;
  },
  'editor-chip': (_event, chip) => { $('modalGroupIn').value = chip.dataset.value ?? ''; },
  'editor-cancel': hideEditor,
  'editor-save': saveEditor,
  'editor-delete': deleteFromEditor,
});
