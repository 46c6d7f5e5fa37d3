// Text on its way out of the page. A lone surrogate (half of a pair, possible in a hand-made
// roster) makes a JSON reader refuse the whole message, so it becomes U+FFFD first.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

export function wellFormed(text) {
  return text.replace(LONE_SURROGATE, '\uFFFD');
}

/** A copy of a JSON-like value with every string (keys included) well formed. */
export function wellFormedDeep(value) {
  if (typeof value === 'string') return wellFormed(value);
  if (Array.isArray(value)) return value.map(wellFormedDeep);
  if (value && typeof value === 'object' && Object.getPrototypeOf(value) === Object.prototype) {
    const out = {};
    for (const [key, v] of Object.entries(value)) {
      Object.defineProperty(out, wellFormed(key), { value: wellFormedDeep(v), writable: true, enumerable: true, configurable: true });
    }
    return out;
  }
  return value;
}

/** The first `max` characters (whole code points, never half a pair). */
export function firstChars(text, max) {
  const chars = Array.from(text);
  return chars.length <= max ? text : chars.slice(0, max).join('');
}
