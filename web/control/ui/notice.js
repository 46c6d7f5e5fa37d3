// Messages that stay until the teacher dismisses them or their cause is gone (a failed save,
// a record taken from a backup), unlike a toast that fades. One line each, newest on top.
import { html } from './html.js';
import { $, setHtml } from './dom.js';
import { defineActions } from './actions.js';

const notices = new Map(); // key -> { text, tone, actions: [{ label, action }], dismissable }

function render() {
  let host = $('noticeStack');
  if (!host) {
    host = document.createElement('div');
    host.id = 'noticeStack';
    host.className = 'notice-stack';
    host.setAttribute('role', 'alert');
    document.body.appendChild(host);
  }
  setHtml(host, [...notices.entries()].reverse().map(([key, n]) => html`
    <div class="notice notice-${n.tone}" data-notice="${key}">
      <p class="notice-text">${n.text}</p>
      ${n.actions.map((a) => html`<button type="button" class="notice-btn" data-action="${a.action}">${a.label}</button>`)}
      ${n.dismissable ? html`<button type="button" class="notice-btn notice-close" data-action="notice-dismiss" data-key="${key}" aria-label="关闭提示">关闭</button>` : ''}
    </div>`));
  host.hidden = notices.size === 0;
}

/** Shows (or replaces) the notice under `key`. */
export function showNotice(key, { text, tone = 'info', actions = [], dismissable = true }) {
  notices.set(key, { text, tone, actions, dismissable });
  render();
}

export function clearNotice(key) {
  if (!notices.delete(key)) return;
  render();
}

export const noticeShown = (key) => notices.has(key);

defineActions('click', { 'notice-dismiss': (_e, el) => clearNotice(el.dataset.key) });
