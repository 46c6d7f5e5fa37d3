// Number draws over a range given in either order, with an optional no-repeat round.
//
// The range may hold a billion numbers or more, so a draw never lists it. While the numbers
// still open outnumber those already drawn, it samples the whole range and rejects numbers
// drawn before (each try succeeds with probability above one half). Once the drawn ones are
// the majority, or few numbers are left, the range is at most twice as large as the drawn list
// already held in memory, so it lists the open numbers and picks among them. Both ways every
// open number is equally likely at every pick.
import { clampInt, readInt, randomIndex } from './clamp.js';

// Beyond this, hi − lo + 1 and lo + index would lose integer precision.
export const NUM_END_LIMIT = 1e15;
const LIST_WHEN_OPEN_AT_MOST = 4096;

export const NUM_MIN_DEFAULT = 1;
export const NUM_MAX_DEFAULT = 50;

/** A stored or typed end: 0 and anything that is not a number fall back. */
function endOf(value, fallback) {
  const n = clampInt(value, -NUM_END_LIMIT, NUM_END_LIMIT, 0);
  return n === 0 ? fallback : n;
}

export const typedEnd = (text, fallback) => endOf(readInt(text), fallback);
export const numMinOf = (value) => endOf(value, NUM_MIN_DEFAULT);
export const numMaxOf = (value) => endOf(value, NUM_MAX_DEFAULT);
export const typedCount = (text) => numCount(readInt(text));
export const numCount = (value) => clampInt(value, 1, 20, 1);

export function numberRange(numMin, numMax) {
  const a = numMinOf(numMin);
  const b = numMaxOf(numMax);
  const lo = Math.min(a, b);
  const hi = Math.max(a, b);
  return { lo, hi, size: hi - lo + 1 };
}

/** The distinct drawn numbers that lie in the range; stray stored entries count for nothing. */
export function drawnInRange(range, drawn) {
  const set = new Set();
  if (Array.isArray(drawn)) {
    for (const n of drawn) if (Number.isInteger(n) && n >= range.lo && n <= range.hi) set.add(n);
  }
  return set;
}

export const numbersLeft = (range, drawn) => range.size - drawnInRange(range, drawn).size;

function listOpen(range, excluded) {
  const open = [];
  for (let n = range.lo; n <= range.hi; n++) if (!excluded.has(n)) open.push(n);
  return open;
}

// k distinct open numbers in random order.
function distinctDraw(range, excluded, k, u) {
  const open = range.size - excluded.size;
  if (open <= LIST_WHEN_OPEN_AT_MOST || excluded.size >= open) {
    const list = listOpen(range, excluded);
    for (let i = 0; i < k; i++) {
      const j = i + randomIndex(list.length - i, u);
      [list[i], list[j]] = [list[j], list[i]];
    }
    return list.slice(0, k);
  }
  const taken = new Set(excluded);
  const picked = [];
  while (picked.length < k) {
    const n = range.lo + randomIndex(range.size, u);
    if (taken.has(n)) continue;
    taken.add(n);
    picked.push(n);
  }
  return picked;
}

/**
 * One draw. With either switch on, the numbers are distinct and fewer than asked when the
 * open numbers run short; with both off they are independent picks that may repeat.
 */
export function drawNumbers({ numMin, numMax, numCount: count, numUnique, numNoRepeat, numDrawn }, u) {
  const range = numberRange(numMin, numMax);
  const want = numCount(count);
  if (!numUnique && !numNoRepeat) {
    return Array.from({ length: want }, () => range.lo + randomIndex(range.size, u));
  }
  const excluded = numNoRepeat ? drawnInRange(range, numDrawn) : new Set();
  const k = Math.min(want, range.size - excluded.size);
  return distinctDraw(range, excluded, k, u);
}

export const numbersLogText = (numbers) => numbers.join('、');
export const numbersShownText = (numbers) => numbers.join(' · ');

/** The chips show only the most recent draws (stray stored entries never); older ones still count. */
export const NUM_CHIPS_SHOWN = 24;
export const recentDrawn = (drawn) =>
  (Array.isArray(drawn) ? drawn.filter(Number.isInteger).slice(-NUM_CHIPS_SHOWN) : []);
