// The result cycle shared by the tools, in its fixed order, and the option-change round trip.
import { state, save, logHist } from '../store.js';
import { renderSidebar } from '../frame.js';
import { playChime } from '../../platform/audio.js';
import { renderTool } from './index.js';
import { showResult } from './page-parts.js';

/** Tools that redraw: log, chime, save, redraw, show the result, refresh the sidebar's count. */
export function settle(toolId, kind, clsTitle, logText, shownText = logText) {
  logHist(kind, clsTitle, logText);
  playChime();
  save();
  renderTool(toolId);
  showResult(shownText);
  renderSidebar();
}

/** Tools that draw their result in place; the history entry saves the state. */
export function settleInPlace(kind, logText) {
  logHist(kind, '-', logText);
  playChime();
  renderSidebar();
}

/** An option change: apply it, save, redraw the tool page. */
export function update(toolId, change) {
  change(state);
  save();
  renderTool(toolId);
}

/** Is this tool's page the one shown? */
export const onToolPage = (toolId) => state.selected === `tool:${toolId}`;

/** The new value of a stepper after a click on one of its buttons, within [min, max]. */
export const stepped = (el, current, min, max) =>
  Math.min(max, Math.max(min, current + (Number(el.dataset.step) || 0)));
