// The top bar: the page's title and subtitle, and the global buttons.
import { $ } from './dom.js';
import { icon } from './catalogue.js';
import { state, save } from './store.js';
import { session } from './session.js';
import { hasShell } from '../platform/shell.js';
import { openFilePicker } from './roster-import.js';
import { setMiniMode } from './mini-bar.js';
import { openStage } from './stage-link.js';
import { renderSettings } from './settings.js';
import { applyAppearance, renderedTheme } from './theme.js';

export function setTopBar(title, subtitle) {
  const titleEl = $('tbTitle');
  const subEl = $('tbSub');
  if (titleEl) titleEl.textContent = String(title ?? '');
  if (subEl) subEl.textContent = String(subtitle ?? '');
}

function setToggle(id, label, isOn) {
  const button = $(id);
  if (!button) return;
  button.textContent = `${label} ${isOn ? '开' : '关'}`;
  button.classList.toggle('on', isOn);
  button.setAttribute('aria-pressed', isOn ? 'true' : 'false');
}

export function syncTB() {
  setToggle('soundBtn', '音效', state.soundOn === true);
  setToggle('speechBtn', '朗读', state.speechOn === true);
}

// The settings page shows the same choices; redraw it so that its controls agree.
function refreshSettings() {
  if (state.selected === 'settings') renderSettings();
}

function flip(field) {
  state[field] = !state[field];
  save();
  syncTB();
  refreshSettings();
}

function toggleTheme() {
  state.appearance = renderedTheme() === 'dark' ? 'light' : 'dark';
  save();
  applyAppearance();
  refreshSettings();
}

export function initTopBar() {
  for (const slot of document.querySelectorAll('.top-bar [data-icon]')) {
    slot.innerHTML = String(icon(slot.dataset.icon));
  }
  const menu = $('menuBtn');
  if (menu) menu.innerHTML = String(icon('menu'));
  const search = $('searchIco');
  if (search) search.innerHTML = String(icon('search'));

  $('miniBtn').hidden = !hasShell();
  $('importBtn').addEventListener('click', () => openFilePicker());
  $('miniBtn').addEventListener('click', () => setMiniMode(!session.miniActive));
  $('stageBtn').addEventListener('click', () => openStage());
  $('soundBtn').addEventListener('click', () => flip('soundOn'));
  $('speechBtn').addEventListener('click', () => flip('speechOn'));
  $('themeBtn').addEventListener('click', toggleTheme);
}
