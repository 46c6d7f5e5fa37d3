// The top bar: the page's title and subtitle, and the state its toggles show. A leaf: the
// buttons' actions are wired by the frame, which knows the pages they open.
import { $ } from './dom.js';
import { icon } from './catalogue.js';
import { state } from './store.js';
import { hasShell } from '../platform/shell.js';
import { keyHint } from './key-hints.js';

// A text is written only when it changes: each write lays the bar out and repaints it.
function setText(el, text) {
  if (el && el.textContent !== text) el.textContent = text;
}

export function setTopBar(title, subtitle) {
  setText($('tbTitle'), String(title ?? ''));
  setText($('tbSub'), String(subtitle ?? ''));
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

export function initTopBar() {
  for (const slot of document.querySelectorAll('.top-bar [data-icon]')) {
    slot.innerHTML = String(icon(slot.dataset.icon));
  }
  const menu = $('menuBtn');
  if (menu) menu.innerHTML = String(icon('menu'));
  const search = $('searchIco');
  if (search) search.innerHTML = String(icon('search'));
  $('miniBtn').hidden = !hasShell();
  $('miniBtn').title = `收起为置顶紧凑胶囊悬浮球（${keyHint(['Shift', 'F'])}）`;
}
