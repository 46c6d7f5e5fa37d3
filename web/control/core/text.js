// Text on its way out of the page. A lone surrogate (half of a pair, possible in a hand-made
// roster) makes a JSON reader refuse the whole message, so it becomes U+FFFD first.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const HAS_LONE_SURROGATE = new RegExp(LONE_SURROGATE.source);

// Nearly every text is well formed already. The engines' own check looks at a saved record in a
// fraction of the time the search takes (WebKit runs that search tens of milliseconds on it).
const isWellFormed = typeof String.prototype.isWellFormed === 'function'
  ? (text) => text.isWellFormed()
  : (text) => !HAS_LONE_SURROGATE.test(text);

export function wellFormed(text) {
  return isWellFormed(text) ? text : text.replace(LONE_SURROGATE, '\uFFFD');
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

// Explicit direction marks and the right-to-left scripts: text holding any of them could
// reorder what stands around it.
const BIDI_SENSITIVE = /[\u0590-\u08FF\u200E\u200F\u202A-\u202E\u2066-\u2069\uFB1D-\uFDFF\uFE70-\uFEFF]/;

/**
 * The text as a unit of its own direction (FIRST STRONG ISOLATE … POP DIRECTIONAL ISOLATE):
 * an override inside it ends at its end. Text without such characters is returned as it is.
 */
export function isolate(text) {
  return BIDI_SENSITIVE.test(text) ? `\u2068${text}\u2069` : text;
}
