// One short message at a time: a newer toast takes over the text and the full display time.
import { $ } from './dom.js';

const SHOW_MS = 2200;
let pendingHide = 0;

export function toast(message) {
  const el = $('toast');
  if (!el) return;
  el.textContent = String(message ?? '');
  el.classList.add('show');
  clearTimeout(pendingHide);
  pendingHide = setTimeout(() => el.classList.remove('show'), SHOW_MS);
}
