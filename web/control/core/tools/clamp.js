// Stored tool settings keep their JSON type but not their range; readers clamp them here.

/** A whole number within [min, max]; anything that is not a number gives `fallback`. */
export function clampInt(value, min, max, fallback) {
  if (typeof value !== 'number' || Number.isNaN(value)) return fallback;
  return Math.min(max, Math.max(min, Math.trunc(value)));
}

/**
 * A typed entry read as a base-10 integer ("12abc" → 12); null for empty or non-numeric text.
 * A run of digits too long for a double reads as ±Infinity, which the clamps then bound.
 */
export function readInt(text) {
  const n = Number.parseInt(String(text ?? '').trim(), 10);
  return Number.isNaN(n) ? null : n;
}

/** A tally count from a stored record: a non-negative whole number, 0 otherwise. */
export function countOf(record, key) {
  const value = record && typeof record === 'object' ? record[key] : undefined;
  return clampInt(value, 0, Number.MAX_SAFE_INTEGER, 0);
}

/** A clean copy of a tally record over `keys`, so a hand-edited one cannot break a count. */
export function tallyOf(record, keys) {
  return Object.fromEntries(keys.map((key) => [key, countOf(record, key)]));
}

/** A uniform whole number in [0, n). */
export const randomIndex = (n, u) => Math.floor(u() * n);
