// Templates of the settings page's pieces: sections, rows and the small controls in them.
// Every control names its field and action in data attributes; the handlers live beside
// the sections that use them.
import { state } from './store.js';
import { html } from './html.js';

export const section = (title, rows) => html`
  <div class="set-sec">${title}</div>
  <div class="set-group" role="group" aria-label="${title}">${rows}</div>`;

export const row = (title, hint, controls, extraClass = '') => html`
  <div class="set-row ${extraClass}">
    <div class="set-text">
      <div class="set-title">${title}</div>
      ${hint ? html`<div class="set-hint">${hint}</div>` : ''}
    </div>
    <div class="set-ctrls">${controls}</div>
  </div>`;

export const switchCtl = (field, label) => html`
  <button type="button" class="sw${state[field] ? ' on' : ''}" role="switch"
    aria-checked="${state[field] ? 'true' : 'false'}" aria-label="${label}"
    data-action="settings-toggle" data-field="${field}"></button>`;

/** options: [label, value] pairs; `fallback` is shown selected when the field holds none of them. */
export function segCtl(field, options, fallback) {
  const current = options.some(([, value]) => value === state[field]) ? state[field] : fallback;
  return html`<div class="seg" role="group">${options.map(([label, value]) => html`
    <button type="button" class="${value === current ? 'on' : ''}" aria-pressed="${value === current ? 'true' : 'false'}"
      data-action="settings-seg" data-field="${field}" data-value="${value}">${label}</button>`)}</div>`;
}

export const setButton = (label, action, { disabled = false, danger = false, data = {} } = {}) => html`
  <button type="button" class="set-btn${danger ? ' danger' : ''}" data-action="${action}"
    ${Object.entries(data).map(([k, v]) => html`data-${k}="${v}" `)}${disabled ? 'disabled' : ''}>${label}</button>`;
