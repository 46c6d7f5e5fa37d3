// The class context menu: move the class to a category, edit it or delete it.
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { state, save } from './store.js';
import { getExistingGroupTitles, resolveClassGroup } from '../core/categories.js';
import { openRosterEditor, deleteClassById } from './roster-editor.js';
import { renderAll } from './frame.js';
import { toast } from './toast.js';

// The menu's largest footprint; it is moved so that this much fits inside the window.
const MENU_W = 196;
const MENU_H = 240;

let menuClass = null;

export function showClassCtxMenu(event, cls) {
  event.preventDefault();
  const menu = $('ctxMenu');
  if (!menu) return;
  const now = new Date();
  const cats = getExistingGroupTitles(state.classes, now);
  const cur = resolveClassGroup(cls, now);
  menuClass = cls;
  setHtml(menu, html`
    <div class="ctx-label">调整分类（当前：${cur}）</div>
    ${cats.map((title) => html`<button type="button" class="ctx-item" role="menuitem" data-ctx="group"
      data-group="${title}">${title === cur ? '✓ ' : ''}${title}</button>`)}
    <button type="button" class="ctx-item" role="menuitem" data-ctx="auto">设为自动 / 其他班级</button>
    <div class="ctx-sep" role="separator"></div>
    <button type="button" class="ctx-item" role="menuitem" data-ctx="edit">编辑班名、分类与名单…</button>
    <button type="button" class="ctx-item danger" role="menuitem" data-ctx="delete">删除此班级</button>`);
  menu.style.left = `${Math.max(0, Math.min(window.innerWidth - MENU_W, event.clientX))}px`;
  menu.style.top = `${Math.max(0, Math.min(window.innerHeight - MENU_H, event.clientY))}px`;
  menu.hidden = false;
}

export function hideCtxMenu() {
  const menu = $('ctxMenu');
  if (menu) menu.hidden = true;
  menuClass = null;
}

function regroup(cls, title) {
  if (title === null) delete cls.group;
  else cls.group = title;
  save();
  hideCtxMenu();
  renderAll();
  toast(`已将「${cls.title}」归入「${resolveClassGroup(cls, new Date())}」`);
}

function onMenuClick(event) {
  // Item clicks stay inside the menu; every other click on the page closes it.
  event.stopPropagation();
  const item = event.target instanceof Element ? event.target.closest('[data-ctx]') : null;
  const cls = menuClass;
  if (!item || !cls) return;
  switch (item.dataset.ctx) {
    case 'group': regroup(cls, item.dataset.group); break;
    case 'auto': regroup(cls, null); break;
    case 'edit': hideCtxMenu(); openRosterEditor(cls); break;
    case 'delete': hideCtxMenu(); deleteClassById(cls.id); break;
    default: break;
  }
}

export function initContextMenu() {
  const menu = $('ctxMenu');
  menu?.addEventListener('click', onMenuClick);
  menu?.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('click', hideCtxMenu);
}
