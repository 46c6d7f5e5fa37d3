// The settings page's sliders work in two steps: while the knob moves the field follows it
// (and some effects apply live); on release the state is saved and, for most, the page redrawn.
import { state, update, getCls } from './store.js';
import { session } from './session.js';
import { html } from './html.js';
import { defineActions } from './actions.js';
import { applyStageScale } from './theme.js';
import { syncStage } from './stage-link.js';
import { renderAll } from './redraw.js';

const percent = (v) => `${Math.round(v * 100)}%`;

/** Sends the current result again, so that an open stage takes a new accent or scale. */
export function resendStage() {
  const cls = getCls();
  if (cls) syncStage(cls, session.lastPickBatch, true);
}

// Per field: range, default and the tolerance within which the reset button counts as at
// the default; `live` runs on every movement, `redraw` says whether release redraws.
export const SLIDERS = {
  stageScale: {
    min: 0.8, max: 1.6, step: 0.05, def: 1.0, tolerance: 0.01, text: percent, redraw: true,
    live: applyStageScale, reset: '默认', afterReset: applyStageScale,
  },
  externalStageScale: {
    min: 0.9, max: 1.8, step: 0.05, def: 1.2, tolerance: 0.01, text: percent, redraw: true,
    live: resendStage, reset: '默认', resetThenSend: true,
  },
  pickSpeed: {
    min: 0.5, max: 1.8, step: 0.1, def: 1.0, tolerance: 0.02, text: (v) => `${v.toFixed(1)}×`, redraw: true,
    reset: '标准',
  },
  soundVolume: {
    min: 0, max: 1, step: 0.05, def: 0.85, text: percent, redraw: false,
    disabled: () => !state.soundOn,
  },
  speechRate: {
    min: 0.6, max: 1.4, step: 0.05, def: 0.96, text: (v) => `${v.toFixed(2)}×`, redraw: false,
  },
};

function valueOf(field) {
  const v = state[field];
  return typeof v === 'number' && Number.isFinite(v) ? v : SLIDERS[field].def;
}

const atDefault = (field) => Math.abs(valueOf(field) - SLIDERS[field].def) <= SLIDERS[field].tolerance;

/** The slider with its value text, and its reset button where it has one. */
export function sliderCtl(field, label) {
  const s = SLIDERS[field];
  const v = valueOf(field);
  const disabled = s.disabled ? s.disabled() : false;
  return html`
    <input type="range" class="set-slider" min="${s.min}" max="${s.max}" step="${s.step}" value="${v}"
      aria-label="${label}" data-action="settings-slider" data-field="${field}" ${disabled ? 'disabled' : ''}>
    <span class="set-val" data-value-of="${field}">${s.text(v)}</span>
    ${s.reset ? html`<button type="button" class="set-btn" data-action="settings-slider-reset" data-field="${field}"
      ${atDefault(field) ? 'disabled' : ''}>${s.reset}</button>` : ''}`;
}

function sliderField(el) {
  const field = el.dataset.field;
  return Object.hasOwn(SLIDERS, field) ? field : null;
}

function onMove(_event, el) {
  const field = sliderField(el);
  const value = Number(el.value);
  if (!field || !Number.isFinite(value)) return;
  state[field] = value;
  const text = document.querySelector(`[data-value-of="${field}"]`);
  if (text) text.textContent = SLIDERS[field].text(value);
  SLIDERS[field].live?.();
}

function onRelease(_event, el) {
  const field = sliderField(el);
  if (!field) return;
  const value = Number(el.value);
  update((st) => { if (Number.isFinite(value)) st[field] = value; }, SLIDERS[field].redraw ? renderAll : null);
}

function onReset(_event, el) {
  const field = sliderField(el);
  if (!field) return;
  const s = SLIDERS[field];
  update((st) => { st[field] = s.def; }, () => {
    s.afterReset?.();
    renderAll();
  });
  if (s.resetThenSend) resendStage();
}

defineActions('input', { 'settings-slider': onMove });
defineActions('change', { 'settings-slider': onRelease });
defineActions('click', { 'settings-slider-reset': onReset });
