// The pieces every tool page is built from: result stage, key row, option panel and its
// controls. Pages are templates; the clicks reach their tool through `data-action`.
import { html } from '../html.js';
import { $ } from '../dom.js';

/** Result stage, key row and (when there are rows) the option panel, top to bottom. */
export const toolPage = ({ stage, keys, options = [] }) => html`
  ${stage}
  <div class="transport-row">${keys}</div>
  ${options.length ? html`<div class="panel"><div class="opt-grid">${options}</div></div>` : ''}`;

export const resultStage = (content, { extraClass = '', style = '' } = {}) =>
  html`<section class="tool-stage ${extraClass}" id="toolStage" style="${style}">${content}</section>`;

/** The big result text; the result cycle writes into it after a redraw. */
export const bigResult = (text, extraClass = '') =>
  html`<div class="result-big ${extraClass}" id="toolResult">${text}</div>`;

export const hint = (text) => html`<p class="tool-hint">${text}</p>`;

export function showResult(text) {
  const el = $('toolResult');
  if (el) el.textContent = text;
}

const disabledAttr = (disabled) => (disabled ? 'disabled' : '');

export const keyPlay = (action, label, disabled = false) =>
  html`<button type="button" class="key-play" data-action="${action}" ${disabledAttr(disabled)}><span class="key-label">${label}</span></button>`;

export const keySec = (action, label, { disabled = false, value = '' } = {}) =>
  html`<button type="button" class="key-sec" data-action="${action}" data-value="${value}" ${disabledAttr(disabled)}>${label}</button>`;

export const optRow = (label, control, { wide = false } = {}) =>
  html`<div class="opt-row ${wide ? 'opt-wide' : ''}"><span class="opt-lbl">${label}</span>${control}</div>`;

/** Minus and plus carry data-step −1 and +1; the handler applies the bounds. */
export const stepper = (action, valueText) => html`<div class="stepper">
  <button type="button" class="step-btn" data-action="${action}" data-step="-1" aria-label="减少">−</button>
  <span class="step-val">${valueText}</span>
  <button type="button" class="step-btn" data-action="${action}" data-step="1" aria-label="增加">+</button>
</div>`;

export const toggle = (action, on, label) =>
  html`<button type="button" class="sw ${on ? 'on' : ''}" role="switch" aria-checked="${on ? 'true' : 'false'}" aria-label="${label}" data-action="${action}"></button>`;

const choiceButtons = (action, items, current, buttonClass) => items.map(({ value, label }) =>
  html`<button type="button" class="${buttonClass} ${String(value) === String(current) ? 'on' : ''}" data-action="${action}" data-value="${value}">${label}</button>`);

export const pills = (action, items, current) =>
  html`<div class="choice-pills">${choiceButtons(action, items, current, 'c-pill')}</div>`;

export const segmented = (action, items, current) =>
  html`<div class="seg">${choiceButtons(action, items, current, '')}</div>`;

export const textField = (action, value, placeholder, label) =>
  html`<input type="text" class="txt-in label-in" data-action="${action}" value="${value}" placeholder="${placeholder}" aria-label="${label}" autocomplete="off" spellcheck="false">`;

export const numberField = (action, value, { min = null, max = null, label = '', id = null } = {}) =>
  html`<input type="number" class="num-in" data-action="${action}" value="${value}" step="1" aria-label="${label}"${
    min === null ? '' : html` min="${min}"`}${max === null ? '' : html` max="${max}"`}${id === null ? '' : html` id="${id}"`}>`;

/** A wrapping row of drawn values; clicking one puts it back. */
export const chipRow = (action, values, text, title = '') => (values.length
  ? html`<div class="chip-row">${values.map((v) =>
    html`<button type="button" class="draw-chip" data-action="${action}" data-value="${v}" title="${title}">${text(v)}</button>`)}</div>`
  : '');
