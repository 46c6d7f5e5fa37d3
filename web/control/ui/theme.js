// Colour scheme, accent and result scale, all carried by custom properties on the root element.
import { state } from './store.js';
import { icon } from './catalogue.js';
import { $ } from './dom.js';
import { channels, shade, over, readableShade, contrastRatio } from '../core/contrast.js';

export const ACCENTS = Object.freeze({
  blue: { key: 'blue', name: '海蓝', hex: '#007AFF', dark: '#0A84FF', soft: 'rgba(0,122,255,0.12)' },
  amber: { key: 'amber', name: '琥珀', hex: '#E08200', dark: '#FF9F0A', soft: 'rgba(255,159,10,0.14)' },
  emerald: { key: 'emerald', name: '翡翠', hex: '#24A148', dark: '#30D158', soft: 'rgba(48,209,88,0.14)' },
  crimson: { key: 'crimson', name: '绯红', hex: '#E03131', dark: '#FF453A', soft: 'rgba(255,69,58,0.14)' },
  indigo: { key: 'indigo', name: '靛紫', hex: '#5856D6', dark: '#7D7AFF', soft: 'rgba(88,86,214,0.14)' },
  slate: { key: 'slate', name: '石墨', hex: '#5E6573', dark: '#8E96A4', soft: 'rgba(110,118,132,0.15)' },
});
Object.values(ACCENTS).forEach(Object.freeze);

const DARK_QUERY = '(prefers-color-scheme: dark)';
const SCALE_MIN = 0.8;
const SCALE_MAX = 1.6;

const root = () => document.documentElement;

/** The accent in use; a key that is not in the table (or a prototype name) counts as blue. */
export function accentEntry() {
  const key = state.accentColor;
  return typeof key === 'string' && Object.hasOwn(ACCENTS, key) ? ACCENTS[key] : ACCENTS.blue;
}

export const renderedTheme = () => (root().dataset.theme === 'dark' ? 'dark' : 'light');

function systemPrefersDark() {
  return typeof matchMedia === 'function' && matchMedia(DARK_QUERY).matches;
}

export function applyAppearance() {
  const chosen = state.appearance;
  const mode = chosen === 'light' || chosen === 'dark' ? chosen : systemPrefersDark() ? 'dark' : 'light';
  setTheme(mode);
}

export function setTheme(m) {
  const mode = m === 'dark' ? 'dark' : 'light';
  root().dataset.theme = mode;
  const button = $('themeBtn');
  if (button) button.innerHTML = String(icon(mode === 'dark' ? 'sun' : 'moon'));
  applyAccentColor();
}

// The primary keys' gradient and glow, from the accent itself: lighter above and darker
// below in the dark theme, a touch darker above and darker below in the light one.
const keyTop = (middle, dark) => (dark ? shade(middle, 255, 0.2) : shade(middle, 0, 0.07));

// The white label's top edge sits 30 % down the key, where the gradient (middle stop at 55 %)
// is still 45 % of the top stop: there, too, the label must read at 4.5 : 1.
function keyMiddle(accent, dark) {
  for (let step = 0; step <= 100; step++) {
    const middle = shade(accent, 0, step / 100);
    const atLabel = over(keyTop(middle, dark), 1 - 0.3 / 0.55, middle);
    if (contrastRatio(middle, '#FFFFFF') >= 4.5 && contrastRatio(atLabel, '#FFFFFF') >= 4.5) return middle;
  }
  return '#000000';
}

export function keyColours(accent, dark) {
  const [r, g, b] = channels(accent);
  const middle = keyMiddle(accent, dark);
  return {
    top: keyTop(middle, dark),
    middle,
    bottom: dark ? shade(middle, 0, 0.16) : shade(middle, 0, 0.29),
    glow: `rgba(${r}, ${g}, ${b}, 0.34)`,
  };
}

// The surfaces accent-coloured text sits on, plain and under the soft accent wash.
const INK_SURFACES = { light: ['#FFFFFF', '#F5F5F7'], dark: ['#14151A', '#262830'] };
const TEXT_RATIO = 4.5;

/**
 * The accent's readable shades: `fill` under white text, `ink` as text on the page's surfaces
 * (also where the soft wash lies under it). Darker in light theme, lighter in dark.
 */
export function readableAccents(accent, soft, dark) {
  const surfaces = INK_SURFACES[dark ? 'dark' : 'light'];
  const washed = surfaces.flatMap((s) => [s, over(soft.hex, soft.alpha, s)]);
  return {
    fill: readableShade(accent, ['#FFFFFF'], TEXT_RATIO, 0),
    ink: readableShade(accent, washed, TEXT_RATIO, dark ? 255 : 0),
  };
}

/** 'rgba(r,g,b,a)' → { hex, alpha }. */
function washOf(rgba) {
  const [r, g, b, a] = rgba.match(/[\d.]+/g).map(Number);
  return { hex: `#${[r, g, b].map((c) => c.toString(16).padStart(2, '0')).join('')}`, alpha: a };
}

export function applyAccentColor() {
  const entry = accentEntry();
  const dark = renderedTheme() === 'dark';
  const accent = dark ? entry.dark : entry.hex;
  const keys = keyColours(accent, dark);
  const style = root().style;
  style.setProperty('--accent', accent);
  style.setProperty('--accent-soft', entry.soft);
  style.setProperty('--accent-2', keys.top);
  style.setProperty('--accent-key', keys.middle);
  style.setProperty('--accent-dark', keys.bottom);
  style.setProperty('--accent-glow', keys.glow);
  const readable = readableAccents(accent, washOf(entry.soft), dark);
  style.setProperty('--accent-fill', readable.fill);
  style.setProperty('--accent-ink', readable.ink);
}

export function applyStageScale() {
  const value = Number(state.stageScale);
  // A hand-edited record could hold anything; outside the slider's range the readout would not fit.
  const scale = Number.isFinite(value) ? Math.min(SCALE_MAX, Math.max(SCALE_MIN, value)) : 1;
  root().style.setProperty('--stage-scale', String(scale));
}

/** Follows the system's scheme while the teacher has not chosen one. */
export function initTheme() {
  if (typeof matchMedia !== 'function') return;
  const query = matchMedia(DARK_QUERY);
  const follow = () => {
    if (state.appearance !== 'light' && state.appearance !== 'dark') applyAppearance();
  };
  if (typeof query.addEventListener === 'function') query.addEventListener('change', follow);
  else if (typeof query.addListener === 'function') query.addListener(follow);
}
