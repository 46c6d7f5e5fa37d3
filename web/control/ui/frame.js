// The frame of the control page: routes, the full redraw, and the wiring of the fixed parts.
import { state, save } from './store.js';
import { session } from './session.js';
import { renderSidebar } from './sidebar.js';
import { setTopBar, syncTB, initTopBar } from './top-bar.js';
import { openDrawer, closeDrawer, initDrawer } from './drawer.js';
import { initShortcuts } from './shortcuts.js';
import { initContextMenu } from './context-menu.js';
import { renderWelcome } from './welcome.js';
import { renderHistory } from './history-page.js';
import { renderSettings } from './settings.js';
import { renderTool } from './tools/index.js';
import { renderClassroom } from './classroom.js';
import { renderMiniBar } from './mini-bar.js';
import { $ } from './dom.js';

export { renderSidebar, setTopBar, syncTB, openDrawer, closeDrawer, initShortcuts };

const CLASS_PREFIX = 'cls:';
const TOOL_PREFIX = 'tool:';

const OWN_PAGES = ['welcome', 'history', 'settings'];
const currentRoute = () => (typeof state.selected === 'string' ? state.selected : '');

/** Whether the current route is drawn as the roll-call page. */
export function routeShowsRollCall() {
  const route = currentRoute();
  return !OWN_PAGES.includes(route) && !route.startsWith(TOOL_PREFIX);
}

export function renderAll() {
  renderSidebar();
  // A hand-edited record may hold anything here; whatever is not a known route is the roll-call page.
  const route = currentRoute();
  if (route === 'welcome') renderWelcome();
  else if (route === 'history') renderHistory();
  else if (route === 'settings') renderSettings();
  else if (route.startsWith(TOOL_PREFIX)) renderTool(route.slice(TOOL_PREFIX.length));
  else renderClassroom(false);
  if (session.miniActive) renderMiniBar();
}

/** Shows a route; choosing another class drops the results that belong to the previous one. */
export function navigate(route) {
  const changed = route !== state.selected;
  state.selected = route;
  if (typeof route === 'string' && route.startsWith(CLASS_PREFIX)) {
    const id = route.slice(CLASS_PREFIX.length);
    if (id !== state.activeClassId) {
      state.activeClassId = id;
      session.lastPickBatch = [];
      session.lastGroup = null;
      session.lastSeq = null;
    }
  }
  save();
  closeDrawer();
  renderAll();
  // A new page starts at its top; a redraw of the same page keeps the teacher's place.
  const area = $('pageArea');
  if (changed && area) area.scrollTop = 0;
}

export function initFrame() {
  initDrawer();
  initContextMenu();
  initTopBar();
  $('searchIn')?.addEventListener('input', () => renderSidebar());
}
