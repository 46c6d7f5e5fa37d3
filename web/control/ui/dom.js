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
  for (let i = 0; i < olds.length; i++) patchNode(olds[i], news[i]);
}

/** Makes the node `old` the same as `model`, keeping it where it is of the same kind. */
export function patchNode(old, model) {
  if (old.isEqualNode(model)) return;
  if (old.nodeType !== Node.ELEMENT_NODE || old.nodeName !== model.nodeName) old.replaceWith(model);
  else {
    syncAttributes(old, model);
    patchChildren(old, model);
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

// The parts last written by patchParts, per element.
const writtenParts = new WeakMap();

/**
 * patchHtml for content made of parts, each one element (a list's entries, a page's sections):
 * only the parts whose markup differs from the last write are parsed and patched, so a long
 * list where one entry changed costs that entry alone. A part given as null stays as it stands,
 * for a later write; then nothing is written, and false returned, when the content must be
 * written whole (its parts do not match what is there).
 */
export function patchParts(el, parts) {
  if (!el) return false;
  const before = writtenParts.get(el);
  const children = el.childNodes;
  const matches = before && before.length === parts.length && children.length === parts.length;
  if (!matches) {
    if (parts.includes(null)) return false;
    const texts = parts.map(String);
    patchHtml(el, texts.join(''));
    writtenParts.set(el, texts);
    return true;
  }
  const texts = parts.map((part, i) => (part === null ? before[i] : String(part)));
  const changed = texts.flatMap((text, i) => (text === before[i] ? [] : [i]));
  const model = document.createElement('template');
  keepingFocus(el, () => {
    const olds = changed.map((i) => children[i]);
    changed.forEach((i, k) => {
      model.innerHTML = texts[i];
      const only = model.content.childNodes.length === 1 ? model.content.firstChild : null;
      if (only) patchNode(olds[k], only);
      else olds[k].replaceWith(...model.content.childNodes);
    });
  });
  // A part that was not one element breaks the match between parts and children: the next
  // write patches the whole content again.
  writtenParts.set(el, texts);
  return true;
}
