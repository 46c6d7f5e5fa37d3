// Keyboard shortcuts: one listener on the window; they act whatever has the focus.
import { state } from './store.js';
import { session } from './session.js';
import { runPick, undoPick } from './roll-call.js';
import { setMiniMode } from './mini-bar.js';
import { hideCtxMenu, isCtxMenuOpen } from './context-menu.js';
import { closeDrawer } from './drawer.js';
import { isEditorOpen, closeRosterEditor } from './roster-editor.js';
import { navigate, isClassRoute } from './routes.js';

// What the keys do here, or null where they are no shortcut.
function shortcutFor(event) {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  // Shift turns the comma into another character on most layouts; the physical key still counts.
  if (key === ',' || event.code === 'Comma') return () => navigate('settings');
  if (event.shiftKey && key === 'f') return () => setMiniMode(!session.miniActive);
  const route = state.selected;
  if ((key === 'Enter' || key === 'r') && (isClassRoute(route) || route === 'classroom')) return () => runPick(false);
  if (key === 'z' && isClassRoute(route)) return undoPick;
  return null;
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
  const shortcut = shortcutFor(event);
  if (!shortcut) return;
  event.preventDefault();
  // A held key repeats: the capsule would flicker in and out, and draws or undos run on.
  if (!event.repeat) shortcut();
}

export function initShortcuts() {
  window.addEventListener('keydown', onKeyDown);
}
