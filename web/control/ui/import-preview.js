// The preview of a spreadsheet or text import, before anything changes: per class its title
// (editable), the column titles found, which columns give the name and the number (changeable),
// the first students as they will be imported and the rows left out; a class can be dropped.
import { draftClass } from '../core/roster-table.js';
import { fmtNo } from '../core/draw.js';
import { html } from './html.js';
import { openModal } from './modal.js';
import { setHtml } from './dom.js';
import { defineActions } from './actions.js';

const FIRST_ROWS = 5;

function headerText(draft) {
  if (draft.headerRow < 0) return '未找到表头，按内容识别姓名列和学号列';
  const header = draft.rows[draft.headerRow];
  const titles = draft.labels.filter((label, col) => col < header.length && String(header[col] ?? '').trim() !== '');
  return `表头在第 ${draft.headerRow + 1} 行：${titles.join('、')}`;
}

function skippedText(draft) {
  const parts = [];
  if (draft.skippedEmpty > 0) parts.push(`空姓名 ${draft.skippedEmpty} 行`);
  if (draft.skippedRepeated > 0) parts.push(`重复 ${draft.skippedRepeated} 行`);
  return parts.length ? `，跳过 ${parts.join('、')}` : '';
}

function columnSelect(draft, index, which, allowNone) {
  const current = which === 'name' ? draft.nameCol : draft.numberCol;
  return html`<select class="import-col" data-action="import-column" data-index="${index}" data-column="${which}" aria-label="${which === 'name' ? '姓名列' : '学号列'}">
    ${allowNone ? html`<option value="-1" ${current < 0 ? 'selected' : ''}>（没有学号，按顺序编号）</option>` : ''}
    ${draft.labels.map((label, col) => html`<option value="${col}" ${col === current ? 'selected' : ''}>${label}</option>`)}
  </select>`;
}

function classCard(draft, index) {
  if (draft.dropped) {
    return html`<section class="import-class dropped" data-index="${index}">
      <div class="import-class-head"><span class="import-class-gone">「${draft.title}」不导入</span>
      <button type="button" class="modal-btn import-drop" data-action="import-drop" data-index="${index}">恢复</button></div></section>`;
  }
  const first = draft.students.slice(0, FIRST_ROWS);
  return html`<section class="import-class" data-index="${index}">
    <div class="import-class-head">
      <input class="modal-input import-title" data-action="import-title" data-index="${index}" value="${draft.title}" aria-label="班级名称" autocomplete="off">
      <button type="button" class="modal-btn modal-danger import-drop" data-action="import-drop" data-index="${index}">不导入此班</button>
    </div>
    <div class="import-meta">${headerText(draft)}</div>
    <div class="import-cols">
      <label>姓名列 ${columnSelect(draft, index, 'name', false)}</label>
      <label>学号列 ${columnSelect(draft, index, 'number', true)}</label>
    </div>
    ${draft.error
      ? html`<div class="import-error" role="alert">${draft.error}</div>`
      : html`<div class="import-count">共 ${draft.students.length} 名学生${skippedText(draft)}</div>
        <ol class="import-rows">${first.map((s) => html`<li><span class="import-no">${fmtNo(s.no, true)}</span>${s.name}</li>`)}
        ${draft.students.length > first.length ? html`<li class="import-more">……</li>` : ''}</ol>`}
  </section>`;
}

function body(preview) {
  return html`
    ${preview.skipped.length ? html`<div class="modal-hint">已跳过：${preview.skipped.map((s) => `${s.title}（${s.reason}）`).join('、')}</div>` : ''}
    ${preview.drafts.map(classCard)}`;
}

const blocked = (drafts) => drafts.every((d) => d.dropped) || drafts.some((d) => !d.dropped && d.error);

// The preview on screen: its drafts as the teacher has changed them so far, and its redraw.
let open = null;

function changeColumn(_event, select) {
  if (!open) return;
  const i = Number(select.dataset.index);
  const d = open.drafts[i];
  const columns = { headerRow: d.headerRow, nameCol: d.nameCol, numberCol: d.numberCol };
  columns[select.dataset.column === 'name' ? 'nameCol' : 'numberCol'] = Number(select.value);
  open.drafts[i] = { ...draftClass(d.title, d.rows, columns), title: d.title };
  open.render();
}

// Titles change as typed; the card is not redrawn, so the field keeps its caret.
function changeTitle(_event, input) {
  if (open) open.drafts[Number(input.dataset.index)].title = input.value;
}

function toggleDrop(_event, button) {
  if (!open) return;
  const d = open.drafts[Number(button.dataset.index)];
  d.dropped = !d.dropped;
  open.render();
}

function answer(_event, button) {
  if (!open) return;
  if (button.dataset.answer === 'cancel') open.close(null);
  else if (!blocked(open.drafts)) open.close(open.drafts);
}

defineActions('change', { 'import-column': changeColumn });
defineActions('input', { 'import-title': changeTitle });
defineActions('click', { 'import-drop': toggleDrop, 'import-preview-answer': answer });

// Resolves with the drafts as the teacher left them (dropped ones marked), or null on 取消.
export function showImportPreview(preview) {
  const drafts = preview.drafts.map((d) => ({ ...d }));
  const { mask, close, answer: answered } = openModal('importPreview', html`
    <div id="importPreviewTitle" class="modal-title">导入预览：${preview.name}</div>
    <div class="modal-hint">确认每个班级的名称、姓名列和学号列；导入前什么都不会改变。</div>
    <div class="import-classes"></div>
    <div class="modal-foot">
      <span class="import-total"></span>
      <span class="modal-foot-gap"></span>
      <button type="button" id="importCancel" class="modal-btn" data-action="import-preview-answer" data-answer="cancel">取消</button>
      <button type="button" id="importConfirm" class="modal-btn modal-save" data-action="import-preview-answer" data-answer="confirm">导入</button>
    </div>`, { cancelValue: null, wide: true });
  const list = mask.querySelector('.import-classes');
  const confirm = mask.querySelector('#importConfirm');
  const render = () => {
    setHtml(list, body({ ...preview, drafts }));
    const kept = drafts.filter((d) => !d.dropped);
    mask.querySelector('.import-total').textContent =
      `${kept.length} 个班级，${kept.reduce((n, d) => n + d.students.length, 0)} 名学生`;
    confirm.disabled = blocked(drafts);
  };
  open = { drafts, render, close };
  render();
  confirm.focus();
  return answered.finally(() => { open = null; });
}
