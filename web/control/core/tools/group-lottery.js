// Group lottery: groups 1..T, optionally without repeats until the round is cleared.
import { shuffle } from '../draw.js';
import { clampInt } from './clamp.js';

export const LOTTERY_MIN = 2;
export const LOTTERY_MAX = 16;

/** The number of groups; a missing or zero stored value counts as 6. */
export function lotteryTotal(value) {
  if (typeof value !== 'number' || !Number.isFinite(value) || value === 0) return 6;
  return clampInt(value, LOTTERY_MIN, LOTTERY_MAX, 6);
}

/** Groups per draw, at least 1; a draw takes fewer when fewer are left. */
export const lotteryCount = (value) => clampInt(value, 1, Number.MAX_SAFE_INTEGER, 1);

/** The stored round; entries that are not group numbers (a hand-edited record) are dropped. */
export const lotteryDrawn = (value) => (Array.isArray(value) ? value.filter(Number.isInteger) : []);

export function lotteryPool(total, drawn, noRepeat) {
  const taken = new Set(noRepeat && Array.isArray(drawn) ? drawn : []);
  const pool = [];
  for (let g = 1; g <= total; g++) if (!taken.has(g)) pool.push(g);
  return pool;
}

/** Groups of 1..total not yet drawn in the round. */
export const lotteryRemaining = (total, drawn) => lotteryPool(total, drawn, true).length;

/** The drawn groups in shuffled order (not sorted). */
export function drawGroups(total, count, drawn, noRepeat, u) {
  const pool = lotteryPool(total, drawn, noRepeat);
  return shuffle(pool, u).slice(0, Math.min(count, pool.length));
}

export const lotteryText = (groups) => groups.map((g) => `第 ${g} 组`).join(' · ');
