// Everything about routes: their spelling, which page each one shows, and the one way to
// change the route. A route is `state.selected`: "welcome", "history", "settings",
// "cls:<class id>", "tool:<tool id>"; anything else (a hand-edited record) is the roll-call page.
import { state, update, getCls } from './store.js';
import { session } from './session.js';
import { closeDrawer } from './drawer.js';
import { renderAll } from './redraw.js';
import { $ } from './dom.js';

export const CLASS_PREFIX = 'cls:';
export const TOOL_PREFIX = 'tool:';

export const STATS_ROUTE = 'stats';

const OWN_PAGES = ['welcome', 'history', 'settings', STATS_ROUTE];

export const currentRoute = () => (typeof state.selected === 'string' ? state.selected : '');

export const isClassRoute = (route) => typeof route === 'string' && route.startsWith(CLASS_PREFIX);

export const classRoute = (classId) => CLASS_PREFIX + classId;

export const toolRoute = (toolId) => TOOL_PREFIX + toolId;

/** The tool id of a tool route, else null. */
export function toolOfRoute(route) {
  return typeof route === 'string' && route.startsWith(TOOL_PREFIX) ? route.slice(TOOL_PREFIX.length) : null;
}

/** Whether the current route is drawn as the roll-call page. */
export function routeShowsRollCall() {
  const route = currentRoute();
  return !OWN_PAGES.includes(route) && toolOfRoute(route) === null;
}

/**
 * Shows a route. Choosing another class drops the roll-call result of the previous one and,
 * unless `keepToolResults`, the tools' grouping and order too. `classId` makes that class the
 * active one for a page of its own (the statistics of a class).
 */
export function navigate(route, { keepToolResults = false, classId } = {}) {
  const changed = route !== state.selected;
  update((s) => {
    s.selected = route;
    const id = isClassRoute(route) ? route.slice(CLASS_PREFIX.length) : classId;
    if (id === undefined) return;
    // Compared with the class the pages show, which a stale id falls back from.
    if (id !== getCls()?.id) {
      session.lastPickBatch = [];
      if (!keepToolResults) {
        session.lastGroup = null;
        session.lastSeq = null;
      }
    }
    s.activeClassId = id;
  }, () => {
    closeDrawer();
    renderAll();
  });
  // A new page starts at its top; a redraw of the same page keeps the teacher's place.
  const area = $('pageArea');
  if (changed && area) area.scrollTop = 0;
}
