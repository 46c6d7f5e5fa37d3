// Element lookup and markup writing; a leaf, imported by any module that draws.
import { focusSelector } from './focus.js';

export const $ = (id) => document.getElementById(id);

/**
 * Runs `write` on `el`'s content. A control focused inside it that the write removed leaves
 * the focus to its rebuilt copy, so a keyboard user goes on from where they were instead of
 * from the top.
 */
function keepingFocus(el, write) {
  const focused = document.activeElement;
  const selector = focused !== el && el.contains(focused) ? focusSelector(focused) : null;
  write();
  if (!selector || (document.activeElement && document.activeElement !== document.body)) return;
  const again = el.querySelector(selector);
  if (again && !again.disabled) again.focus({ preventScroll: true });
}

/** Sets an element's content from an `html` result. */
export function setHtml(el, markup) {
  if (!el) return;
  keepingFocus(el, () => { el.innerHTML = String(markup); });
}

/**
 * Makes `old`'s attributes those of `model`. An inline style the markup does not set was set by
 * the page's script after layout (the deck's held height, a fitted name), and is the script's to keep.
 */
function syncAttributes(old, model) {
  for (const { name } of [...old.attributes]) if (!model.hasAttribute(name) && name !== 'style') old.removeAttribute(name);
  for (const { name, value } of model.attributes) if (old.getAttribute(name) !== value) old.setAttribute(name, value);
}

/** Makes `parent`'s children those of `model`, keeping every node that is the same already. */
function patchChildren(parent, model) {
  const olds = [...parent.childNodes];
  const news = [...model.childNodes];
  if (olds.length !== news.length) {
    parent.replaceChildren(...news);
    return;
  }
  for (let i = 0; i < olds.length; i++) {
    const [old, now] = [olds[i], news[i]];
    if (old.isEqualNode(now)) continue;
    if (old.nodeType !== Node.ELEMENT_NODE || old.nodeName !== now.nodeName) old.replaceWith(now);
    else {
      syncAttributes(old, now);
      patchChildren(old, now);
    }
  }
}

/**
 * Sets an element's content from an `html` result as setHtml does, but leaves every node the
 * new markup repeats as it is: what a redraw does not change is neither laid out nor painted
 * again (in WebKitGTK painting on the CPU a rebuilt page is a whole-window repaint), and keeps
 * its focus and scroll position.
 */
export function patchHtml(el, markup) {
  if (!el) return;
  const model = document.createElement('template');
  model.innerHTML = String(markup);
  keepingFocus(el, () => patchChildren(el, model.content));
}
