// Countdown arithmetic: time text, ring geometry, presets and the typed length.
import { clampInt, readInt } from './clamp.js';

export const TIMER_MIN_LENGTH = 5;
export const RING_RADIUS = 88;
const CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
export const RING_DASH = CIRCUMFERENCE.toFixed(1);

export const TIMER_PRESETS = Object.freeze([
  { seconds: 30, label: '30 秒' },
  { seconds: 60, label: '1 分钟' },
  { seconds: 120, label: '2 分钟' },
  { seconds: 180, label: '3 分钟' },
  { seconds: 300, label: '5 分钟' },
  { seconds: 600, label: '10 分钟' },
].map(Object.freeze));

const two = (n) => String(n).padStart(2, '0');

export function timeText(seconds) {
  const s = Math.max(0, Math.trunc(seconds));
  return `${two(Math.floor(s / 60))}:${two(s % 60)}`;
}

/** The arc's dash offset: 0 when full, the whole circumference when empty. */
export const ringOffset = (left, total) =>
  (CIRCUMFERENCE * (1 - Math.max(0, left) / Math.max(1, total))).toFixed(1);

/** The length typed into the two fields, in seconds, with the clamped field values. */
export function typedLength(minutesText, secondsText) {
  const minutes = clampInt(readInt(minutesText), 0, 99, 0);
  const seconds = clampInt(readInt(secondsText), 0, 59, 0);
  return Math.max(TIMER_MIN_LENGTH, minutes * 60 + seconds);
}
