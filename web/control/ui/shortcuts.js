// Keyboard shortcuts: one listener on the window; they act whatever has the focus.
import { state } from './store.js';
import { session } from './session.js';
import { runPick, undoPick } from './roll-call.js';
import { setMiniMode } from './mini-bar.js';
import { hideCtxMenu, isCtxMenuOpen } from './context-menu.js';
import { closeDrawer } from './drawer.js';
import { isEditorOpen, closeRosterEditor } from './roster-editor.js';
import { navigate, isClassRoute } from './routes.js';

// Returns true when the keys applied, so that their default action is dropped.
function applyShortcut(event) {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  // Shift turns the comma into another character on most layouts; the physical key still counts.
  if (key === ',' || event.code === 'Comma') {
    navigate('settings');
    return true;
  }
  if (event.shiftKey && key === 'f') {
    setMiniMode(!session.miniActive);
    return true;
  }
  const route = state.selected;
  if ((key === 'Enter' || key === 'r') && (isClassRoute(route) || route === 'classroom')) {
    runPick(false);
    return true;
  }
  if (key === 'z' && isClassRoute(route)) {
    undoPick();
    return true;
  }
  return false;
}

function onKeyDown(event) {
  // Autofill and some IMEs send key-downs without a key.
  if (typeof event.key !== 'string') return;
  // Escape closes the topmost of what is open: the editor, then the menu, then the drawer.
  if (event.key === 'Escape') {
    if (isEditorOpen()) closeRosterEditor();
    else if (isCtxMenuOpen()) hideCtxMenu();
    else closeDrawer();
  }
  if (!event.ctrlKey && !event.metaKey) return;
  if (applyShortcut(event)) event.preventDefault();
}

export function initShortcuts() {
  window.addEventListener('keydown', onKeyDown);
}
