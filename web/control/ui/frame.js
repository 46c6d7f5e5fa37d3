// The frame of the control page: the only module that knows every page. It draws the page of
// the current route, hands that full redraw to redraw.js at start-up, and wires the fixed
// parts (drawer, context menu, sidebar search, top-bar buttons).
import { state, update } from './store.js';
import { session } from './session.js';
import { setRenderAll, watchPresses } from './redraw.js';
import { currentRoute, toolOfRoute, STATS_ROUTE } from './routes.js';
import { defineActions } from './actions.js';
import { renderSidebar } from './sidebar.js';
import { syncTB, initTopBar } from './top-bar.js';
import { initDrawer } from './drawer.js';
import { initContextMenu } from './context-menu.js';
import { renderWelcome } from './welcome.js';
import { renderHistory } from './history-page.js';
import { renderStats } from './stats-page.js';
import { renderSettings } from './settings.js';
import { renderTool } from './tools/index.js';
import { renderClassroom } from './classroom.js';
import { renderMiniBar, setMiniMode } from './mini-bar.js';
import { openFilePicker } from './roster-import.js';
import { openStage, stageFollowsClass } from './stage-link.js';
import { applyAppearance, renderedTheme } from './theme.js';
import { warmAudio } from '../platform/audio.js';
import { warmSpeech } from '../platform/speech.js';
import './roll-call.js';

// A control the teacher is in keeps the focus across the rebuild (see setHtml).
export function renderAll() {
  drawRoute();
}

function drawRoute() {
  renderSidebar();
  // A hand-edited record may hold anything here; whatever is not a known route is the roll-call page.
  const route = currentRoute();
  const tool = toolOfRoute(route);
  if (route === 'welcome') renderWelcome();
  else if (route === 'history') renderHistory();
  else if (route === STATS_ROUTE) renderStats();
  else if (route === 'settings') renderSettings();
  else if (tool !== null) renderTool(tool);
  else renderClassroom(false);
  if (session.miniActive) renderMiniBar();
  stageFollowsClass();
}

// The settings page shows the top bar's choices too; it is redrawn so that its controls agree.
function refreshSettings() {
  if (state.selected === 'settings') renderSettings();
}

function flip(field) {
  update((s) => { s[field] = !s[field]; }, () => {
    syncTB();
    refreshSettings();
  });
}

defineActions('click', {
  'top-import': () => openFilePicker(),
  'top-mini': () => setMiniMode(!session.miniActive),
  'top-stage': () => openStage(),
  'top-sound': () => {
    flip('soundOn');
    warmAudio(state);
  },
  'top-speech': () => {
    flip('speechOn');
    warmSpeech(state);
  },
  'top-theme': () => update((s) => { s.appearance = renderedTheme() === 'dark' ? 'light' : 'dark'; }, () => {
    applyAppearance();
    refreshSettings();
  }),
});

defineActions('input', { 'side-search': () => renderSidebar() });

export function initFrame() {
  setRenderAll(renderAll);
  watchPresses(window);
  initDrawer();
  initContextMenu();
  initTopBar();
}
