// The sidebar list: lobby, classes by category, tools, history and settings, drawn whole from the
// state each time and patched where it changed.
// Its entries navigate(); folding a category redraws the sidebar only.
import { html } from './html.js';
import { $, patchParts } from './dom.js';
import { state, update } from './store.js';
import { session } from './session.js';
import { TOOLS, icon } from './catalogue.js';
import { getClassGroups, OTHER_GROUP } from '../core/categories.js';
import { roundProgress } from '../core/draw.js';
import { defineActions } from './actions.js';
import { showClassCtxMenu } from './context-menu.js';
import { navigate, classRoute, toolRoute } from './routes.js';
import { keyHint } from './key-hints.js';

const isFolded = (title) => Object.hasOwn(state.collapsedGroups, title) && state.collapsedGroups[title] === true;
const searchText = () => ($('searchIn')?.value ?? '').trim().toLowerCase();
const has = (text, q) => String(text ?? '').toLowerCase().includes(q);

// The entry of the page shown says so to screen readers, as its highlight does to the eye.
const current = (route) => (state.selected === route ? html` aria-current="page"` : '');

function entry(route, iconKey, name, badge) {
  return html`<button type="button" class="side-item${state.selected === route ? ' active' : ''}"${current(route)}
    data-action="side-nav" data-route="${route}">
    <span class="side-ico">${icon(iconKey)}</span><span class="side-name">${name}</span>${
    badge === undefined ? '' : html`<span class="side-badge">${badge}</span>`}</button>`;
}

const section = (label, count) =>
  html`<div class="side-sec"><span>${label}</span>${count === undefined ? '' : html`<span class="side-sec-count">${count}</span>`}</div>`;

// Counted as the roll-call page counts: without the students away today.
function classEntry(cls, inGroup, now) {
  const route = classRoute(cls.id);
  const { drawn, total } = roundProgress(state, cls, now);
  const dot = drawn === 0 ? ' idle' : drawn >= total ? ' full' : '';
  return html`<button type="button" class="side-item${inGroup ? ' in-group' : ''}${state.selected === route ? ' active' : ''}"${current(route)}
    data-action="side-nav" data-route="${route}" data-class-id="${cls.id}" title="${cls.title}">
    <span class="side-dot${dot}"></span><span class="side-name">${cls.title}</span><span class="side-badge">${drawn}/${total}</span></button>`;
}

/** The classes' entries, under their categories' headings: one part per entry. */
function classSection(q, now) {
  const groups = getClassGroups(state.classes, now);
  const headed = groups.length > 1 || (groups.length === 1 && groups[0].title !== OTHER_GROUP);
  return groups.flatMap((group) => {
    const titleHit = has(group.title, q);
    const matched = group.classes.filter((c) => !q || titleHit || has(c.title, q) || has(c.id, q));
    if (matched.length === 0) return [];
    const open = q !== '' || !isFolded(group.title);
    const list = open ? matched.map((c) => classEntry(c, headed, now)) : [];
    if (!headed) return list;
    return [html`<button type="button" class="side-group${open ? ' open' : ''}" data-action="side-fold"
      data-group="${group.title}" aria-expanded="${open ? 'true' : 'false'}">
      <span class="side-chev">${icon('chevron')}</span><span class="side-name">${group.title}</span>
      <span class="side-badge">${matched.length}</span></button>`, ...list];
  });
}

// Most redraws produce the same sidebar again; patchParts parses only the entries that changed
// (one class's count after a draw), not some 600 elements.
export function renderSidebar() {
  const q = searchText();
  const tools = TOOLS.filter((t) => !q || has(t.name, q));
  patchParts($('sideList'), [
    entry('welcome', 'welcome', '选班大厅'),
    section('班级', state.classes.length),
    ...classSection(q, new Date()),
    section('课堂工具', TOOLS.length),
    ...tools.map((t) => entry(toolRoute(t.id), t.id, t.name)),
  ]);
  patchParts($('sideFoot'), [
    section('记录与设置'),
    entry('history', 'history', '历史记录', state.history.length),
    entry('settings', 'settings', '设置', keyHint(',')),
  ]);
}

function classById(id) {
  return state.classes.find((c) => c.id === id);
}

defineActions('click', {
  'side-nav': (event, el) => {
    if (session.rolling) return;
    navigate(el.dataset.route);
  },
  'side-fold': (event, el) => {
    const title = el.dataset.group;
    // Defined, not assigned: a category may be called "__proto__".
    update((s) => Object.defineProperty(s.collapsedGroups, title,
      { value: !isFolded(title), writable: true, enumerable: true, configurable: true }), renderSidebar);
  },
});

defineActions('contextmenu', {
  'side-nav': (event, el) => {
    const cls = el.dataset.classId === undefined ? null : classById(el.dataset.classId);
    if (cls) showClassCtxMenu(event, cls);
  },
});
