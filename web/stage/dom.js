// The stage's few DOM helpers. Every text from a payload goes in as text, never as markup.

export const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/** A payload value as display text: strings as they are, finite numbers written out, else ''. */
export function textOf(v) {
  if (typeof v === 'string') return v;
  if (typeof v === 'number' && Number.isFinite(v)) return String(v);
  return '';
}

export const listOf = (v) => (Array.isArray(v) ? v : []);

/** A finite number in [min, max], or the fallback for anything else. */
export function numberIn(v, min, max, fallback) {
  return typeof v === 'number' && Number.isFinite(v) ? Math.min(max, Math.max(min, v)) : fallback;
}

/** An element with a class and a text; `children` are appended after the text. */
export function el(tag, className, text, children) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined && text !== null && text !== '') node.textContent = text;
  if (children) children.forEach((c) => { if (c) node.appendChild(c); });
  return node;
}

export const line = (className, text) => el('div', className, text);

/** A student's two texts from a payload entry; a missing noText falls back to the number. */
export function studentTexts(item) {
  if (!isRecord(item)) return null;
  const noText = textOf(item.noText) || (typeof item.no === 'number' ? textOf(item.no) : '');
  return { noText, name: textOf(item.name) };
}

export const studentsOf = (v) => listOf(v).map(studentTexts).filter(Boolean);

/**
 * Shows `text` in `node`, touching nothing when it already does: an unchanged text costs no
 * layout and no repaint. A lone text child is kept and its data changed, not replaced.
 */
export function setText(node, text) {
  const only = node.firstChild;
  if (only && only === node.lastChild && only.nodeType === Node.TEXT_NODE) {
    if (only.data !== text) only.data = text;
  } else if (node.textContent !== text) {
    node.textContent = text;
  }
}
