export const $ = (id) => document.getElementById(id);

/** Sets an element's content from an `html` result. */
export function setHtml(el, markup) {
  if (el) el.innerHTML = String(markup);
}

/** One listener on `root` for every current and future element matching `selector`. */
export function on(root, type, selector, handler) {
  root.addEventListener(type, (event) => {
    if (!(event.target instanceof Element)) return;
    const el = event.target.closest(selector);
    if (el && root.contains(el)) handler(event, el);
  });
}
