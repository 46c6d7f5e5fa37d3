// Bench-only entry: the shipped start-up, plus handles on the functions being timed.
// Never part of the served page; bench/run.mjs bundles it into its own folder.
import '../web/control/main.js';
import { renderAll } from '../web/control/ui/frame.js';
import { renderSidebar } from '../web/control/ui/sidebar.js';
import { save, state, recordText } from '../web/control/ui/store.js';

let storedText = null;

window.__tavloBench = {
  renderAll,
  renderSidebar,
  save,
  recordText,
  get state() { return state; },
  // The two halves of save(), timed apart.
  recordTextOnly() { recordText(state); },
  setItemOnly() { localStorage.setItem('tavlo_web_v41_state', storedText ??= recordText(state)); },
  setRoute(route) { state.selected = route; },
};
