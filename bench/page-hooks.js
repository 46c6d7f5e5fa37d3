// Bench-only entry: the shipped start-up, plus handles on the functions being timed.
// Never part of the served page; bench/run.mjs bundles it into its own folder.
import '../web/control/main.js';
import { renderAll, renderSidebar } from '../web/control/ui/frame.js';
import { save, state } from '../web/control/ui/store.js';

window.__tavloBench = {
  renderAll,
  renderSidebar,
  save,
  setRoute(route) { state.selected = route; },
};
