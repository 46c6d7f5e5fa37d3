// Element lookup and markup writing; a leaf, imported by any module that draws.
import { focusSelector } from './focus.js';

export const $ = (id) => document.getElementById(id);

/**
 * Sets an element's content from an `html` result. A control focused inside it keeps the focus
 * in its rebuilt copy, so a keyboard user goes on from where they were instead of from the top.
 */
export function setHtml(el, markup) {
  if (!el) return;
  const focused = document.activeElement;
  const selector = focused !== el && el.contains(focused) ? focusSelector(focused) : null;
  el.innerHTML = String(markup);
  if (!selector || (document.activeElement && document.activeElement !== document.body)) return;
  const again = el.querySelector(selector);
  if (again && !again.disabled) again.focus({ preventScroll: true });
}
