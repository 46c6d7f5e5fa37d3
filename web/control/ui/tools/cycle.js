// The result cycle shared by the tools, in its fixed order. Results come from a key on the
// tool's own page, so the full redraw draws that page.
import { state, logHist } from '../store.js';
import { renderAll } from '../redraw.js';
import { toolRoute } from '../routes.js';
import { renderSidebar } from '../sidebar.js';
import { playChime } from '../../platform/audio.js';
import { showResult } from './page-parts.js';
import { syncStageTool } from '../stage-link.js';

/**
 * Tools that redraw: log (which saves), chime, redraw page and sidebar, show the result, and
 * send it to the stage (`stage`, a tool result of core/stage-shows.js).
 */
export function settle(kind, clsTitle, logText, shownText, stage) {
  logHist(kind, clsTitle, logText);
  playChime(state);
  renderAll();
  showResult(shownText ?? logText);
  syncStageTool(stage);
}

/** Tools that draw their result in place; the history entry saves the state. */
export function settleInPlace(kind, logText, stage) {
  logHist(kind, '-', logText);
  playChime(state);
  renderSidebar();
  syncStageTool(stage);
}

/** Is this tool's page the one shown? */
export const onToolPage = (toolId) => state.selected === toolRoute(toolId);

/** The new value of a stepper after a click on one of its buttons, within [min, max]. */
export const stepped = (el, current, min, max) =>
  Math.min(max, Math.max(min, current + (Number(el.dataset.step) || 0)));
