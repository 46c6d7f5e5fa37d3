// Element lookup and markup writing; a leaf, imported by any module that draws.
export const $ = (id) => document.getElementById(id);

/** Sets an element's content from an `html` result. */
export function setHtml(el, markup) {
  if (el) el.innerHTML = String(markup);
}
