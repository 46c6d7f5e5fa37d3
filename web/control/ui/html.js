// Every value interpolated into markup is escaped unless it was made by `html` or `raw`.
// Roster names, class titles and labels are outside input; this is the one place that
// decides how they reach innerHTML.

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

function renderValue(value) {
  if (value === null || value === undefined || value === false) return '';
  if (value instanceof Markup) return value.text;
  if (Array.isArray(value)) return value.map(renderValue).join('');
  return escapeHtml(value);
}

export function html(strings, ...values) {
  let out = strings[0];
  for (let i = 0; i < values.length; i++) out += renderValue(values[i]) + strings[i + 1];
  return new Markup(out);
}
