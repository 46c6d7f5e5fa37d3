// Every value interpolated into markup is escaped unless it was made by `html` or `raw`.
// Roster names, class titles and labels are outside input; this is the one place that
// decides how they reach innerHTML. Text values are isolated in direction too (see isolate),
// so that a name holding a right-to-left override cannot turn round what follows it.
import { isolate } from '../core/text.js';

const SAFE = Symbol('safe-markup');

class Markup {
  constructor(text) { this.text = text; this[SAFE] = true; }
  toString() { return this.text; }
}

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;', '`': '&#96;' };

export function escapeHtml(value) {
  return String(value ?? '').replace(/[&<>"'`]/g, (ch) => ESCAPES[ch]);
}

export function raw(markup) {
  return new Markup(String(markup ?? ''));
}

function renderValue(value, inTag) {
  if (value === null || value === undefined || value === false) return '';
  if (value instanceof Markup) return value.text;
  if (Array.isArray(value)) return value.map((v) => renderValue(v, inTag)).join('');
  // Attribute values are data (ids, routes, field values): they stay exactly as given.
  return escapeHtml(inTag ? value : isolate(String(value)));
}

// Whether a template's literal part leaves the markup inside a tag: a "<" opening a tag not yet
// closed by ">". Interpolated values cannot open one (they are escaped or whole markup).
function endsInTag(literal, wasInTag) {
  let inTag = wasInTag;
  for (let i = 0; i < literal.length; i++) {
    if (literal[i] === '>') inTag = false;
    else if (literal[i] === '<' && /[A-Za-z/!]/.test(literal[i + 1] ?? '')) inTag = true;
  }
  return inTag;
}

// Per template (the same strings object at every call of one tagged literal): whether each
// value stands inside a tag. It depends on the literal parts alone, so it is read once.
const valuesInTag = new WeakMap();

function inTagFlags(strings) {
  let flags = valuesInTag.get(strings);
  if (!flags) {
    flags = [];
    let inTag = false;
    for (let i = 0; i < strings.length - 1; i++) flags.push(inTag = endsInTag(strings[i], inTag));
    valuesInTag.set(strings, flags);
  }
  return flags;
}

export function html(strings, ...values) {
  const inTag = inTagFlags(strings);
  let out = strings[0];
  for (let i = 0; i < values.length; i++) out += renderValue(values[i], inTag[i]) + strings[i + 1];
  return new Markup(out);
}
