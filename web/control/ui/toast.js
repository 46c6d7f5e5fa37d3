// One short message at a time: a newer toast takes over the text and the full display time.
// A toast may carry one key (its `data-action` goes through the delegated dispatch); it then
// stays longer and takes the pointer.
import { $ } from './dom.js';

const SHOW_MS = 2200;
const WITH_ACTION_MS = 6000;
let pendingHide = 0;

/** toast(text) or toast(text, { action: 'open-download-folder', label: '打开文件夹' }). */
export function toast(message, { action = '', label = '' } = {}) {
  const el = $('toast');
  if (!el) return;
  el.textContent = String(message ?? '');
  if (action) {
    const key = document.createElement('button');
    key.type = 'button';
    key.className = 'toast-action';
    key.dataset.action = action;
    key.textContent = label;
    el.append(key);
  }
  el.classList.toggle('has-action', !!action);
  el.classList.add('show');
  clearTimeout(pendingHide);
  pendingHide = setTimeout(() => el.classList.remove('show'), action ? WITH_ACTION_MS : SHOW_MS);
}
