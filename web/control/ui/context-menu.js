// The class context menu: move the class to a category, see its statistics, edit it or delete
// it. Its items are actions; a regroup goes through update() and redraws the whole page.
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { state, update } from './store.js';
import { getExistingGroupTitles, resolveClassGroup } from '../core/categories.js';
import { openRosterEditor, deleteClassById } from './roster-editor.js';
import { openStatsOf } from './stats-page.js';
import { renderAll } from './redraw.js';
import { toast } from './toast.js';
import { defineActions } from './actions.js';
import { rememberFocus } from './focus.js';

// The menu's largest footprint; it is moved so that this much fits inside the window.
const MENU_W = 196;
const MENU_H = 272;

let menuClass = null;
// The entry the menu was opened on, without its title while the menu shows: the system's
// tooltip for it would otherwise cover the menu's first items.
let quietEntry = null;
// Where the focus was before the menu took it: it goes back there when the menu closes.
let giveFocusBack = null;

function quietTooltip(target) {
  const entry = target instanceof Element ? target.closest('[title]') : null;
  if (!entry) return;
  quietEntry = { el: entry, title: entry.getAttribute('title') };
  entry.removeAttribute('title');
}

function restoreTooltip() {
  if (quietEntry?.el.isConnected) quietEntry.el.setAttribute('title', quietEntry.title);
  quietEntry = null;
}

export function showClassCtxMenu(event, cls) {
  event.preventDefault();
  const menu = $('ctxMenu');
  if (!menu) return;
  const now = new Date();
  const cats = getExistingGroupTitles(state.classes, now);
  const cur = resolveClassGroup(cls, now);
  restoreTooltip();
  menuClass = cls;
  quietTooltip(event.target);
  setHtml(menu, html`
    <div class="ctx-label">调整分类（当前：${cur}）</div>
    ${cats.map((title) => html`<button type="button" class="ctx-item" role="menuitem" data-action="ctx-group"
      data-group="${title}">${title === cur ? '✓ ' : ''}${title}</button>`)}
    <button type="button" class="ctx-item" role="menuitem" data-action="ctx-auto">设为自动 / 其他班级</button>
    <div class="ctx-sep" role="separator"></div>
    <button type="button" class="ctx-item" role="menuitem" data-action="ctx-stats">点名统计</button>
    <button type="button" class="ctx-item" role="menuitem" data-action="ctx-edit">编辑班名、分类与名单…</button>
    <button type="button" class="ctx-item danger" role="menuitem" data-action="ctx-delete">删除此班级</button>`);
  menu.hidden = false;
  // At least the usual footprint, more where the menu really is larger (touch mode's big items).
  const width = Math.max(MENU_W, menu.offsetWidth);
  const height = Math.max(MENU_H, menu.offsetHeight);
  menu.style.left = `${Math.max(0, Math.min(window.innerWidth - width, event.clientX))}px`;
  menu.style.top = `${Math.max(0, Math.min(window.innerHeight - height, event.clientY))}px`;
  // Opened from the keyboard (the menu key, Shift+F10) the menu must take the focus to be usable.
  if (!menu.contains(document.activeElement)) giveFocusBack = rememberFocus();
  menu.querySelector('.ctx-item')?.focus();
}

export const isCtxMenuOpen = () => $('ctxMenu')?.hidden === false;

export function hideCtxMenu() {
  const menu = $('ctxMenu');
  if (!menu || menu.hidden) return;
  const focusWasInside = menu.contains(document.activeElement);
  menu.hidden = true;
  menuClass = null;
  restoreTooltip();
  const giveBack = giveFocusBack;
  giveFocusBack = null;
  if (focusWasInside) giveBack?.();
}

// Up and Down step through the items, round at either end, as in a system menu.
function stepItems(event) {
  const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
  if (!step) return;
  const items = [...$('ctxMenu').querySelectorAll('.ctx-item')];
  const at = items.indexOf(document.activeElement);
  items.at((at + step) % items.length)?.focus();
  event.preventDefault();
}

function regroup(cls, title) {
  const at = state.classes.findIndex((c) => c.id === cls.id);
  if (at < 0) return;
  // A saved class is frozen (its text is kept for the next save): the change is a new object.
  const moved = { ...cls };
  if (title === null) delete moved.group;
  else moved.group = title;
  update((s) => { s.classes[at] = moved; }, () => {
    hideCtxMenu();
    renderAll();
  });
  toast(`已将「${moved.title}」归入「${resolveClassGroup(moved, new Date())}」`);
}

/** The menu's item handlers: each gets the class the menu was opened for, the menu closes. */
const forMenuClass = (fn) => (_event, el) => {
  const cls = menuClass;
  if (cls) fn(cls, el);
};

defineActions('click', {
  'ctx-group': forMenuClass((cls, el) => regroup(cls, el.dataset.group)),
  'ctx-auto': forMenuClass((cls) => regroup(cls, null)),
  'ctx-stats': forMenuClass((cls) => { hideCtxMenu(); openStatsOf(cls); }),
  'ctx-edit': forMenuClass((cls) => { hideCtxMenu(); openRosterEditor(cls); }),
  'ctx-delete': forMenuClass((cls) => { hideCtxMenu(); deleteClassById(cls.id); }),
});

export function initContextMenu() {
  const menu = $('ctxMenu');
  menu?.addEventListener('contextmenu', (event) => event.preventDefault());
  menu?.addEventListener('keydown', stepItems);
  // Every click elsewhere on the page closes the menu; one inside it (its label, say) does not.
  document.addEventListener('click', (event) => {
    if (!(event.target instanceof Node) || !menu?.contains(event.target)) hideCtxMenu();
  });
}
