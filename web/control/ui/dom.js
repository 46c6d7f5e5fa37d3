export const $ = (id) => document.getElementById(id);

/** Sets an element's content from an `html` result. */
export function setHtml(el, markup) {
  if (el) el.innerHTML = String(markup);
}
