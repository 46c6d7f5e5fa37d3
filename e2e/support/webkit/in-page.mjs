// Scripts the WebKit driver runs inside the page. Each is plain source text: WebDriver sends
// functions as strings, so nothing here may close over Node values.

/**
 * Runs at document start of every load: collects uncaught errors for page.on('pageerror'), keeps
 * the real timers (the driver's own waits use them while a test's page clock is paused) and notes
 * a file input's picker being opened. Under automation WebKit answers the picker itself, so the
 * page is where waitForEvent('filechooser') can see it.
 */
export const PAGE_HOOKS = `(() => {
  if (window.__tavloPageErrors) return;
  window.__tavloRealTimers = { setTimeout: setTimeout.bind(window), requestAnimationFrame: requestAnimationFrame.bind(window), now: Date.now.bind(Date) };
  for (const name of ['click', 'showPicker']) {
    const original = HTMLInputElement.prototype[name];
    if (!original) continue;
    HTMLInputElement.prototype[name] = function (...args) {
      if (this.type === 'file') { window.__tavloFileChooser = { multiple: this.multiple }; window.__tavloFileChooserInput = this; }
      return original.apply(this, args);
    };
  }
  const errors = window.__tavloPageErrors = [];
  addEventListener('error', (e) => errors.push(String(e.error?.message ?? e.message)));
  addEventListener('unhandledrejection', (e) => errors.push(String(e.reason?.message ?? e.reason)));
})();`;

/**
 * Resolves a locator's steps to elements, in document order. Steps: { css } (standard CSS plus a
 * trailing :text-is("…")), { role, name, exact }, { hasText }, { has: steps }
 * (a descendant those steps find) and { nth }.
 */
export const RESOLVER = `function resolveSteps(steps, roots = [document]) {
  const norm = (s) => (s ?? '').replace(/\\s+/g, ' ').trim();
  const shown = (el) => {
    const r = el.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden';
  };
  const ROLE_SELECTORS = {
    button: 'button, [role="button"], input[type="button"], input[type="submit"], input[type="reset"]',
    link: 'a[href], [role="link"]', checkbox: 'input[type="checkbox"], [role="checkbox"]',
    textbox: 'input:not([type]), input[type="text"], input[type="search"], textarea, [role="textbox"]',
    combobox: 'select, [role="combobox"]', dialog: 'dialog, [role="dialog"]',
  };
  const accessibleName = (el) => norm(el.getAttribute('aria-label') || (el.matches('input') ? el.value : el.textContent) || el.title);
  const inOrder = (els) => [...new Set(els)].sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
  // :text-is("…") in the last compound: the CSS without it, then the element's own text.
  const within = (root, css) => {
    const m = /:text-is\\("((?:[^"\\\\]|\\\\.)*)"\\)([^\\s>+~]*)$/.exec(css);
    if (!m) return [...root.querySelectorAll(css)];
    const want = JSON.parse('"' + m[1] + '"');
    const base = css.slice(0, m.index);
    return [...root.querySelectorAll((/(^|[\\s>+~])$/.test(base) ? base + '*' : base) + m[2])]
      .filter((el) => norm(el.textContent) === want);
  };
  let found = roots;
  for (const step of steps) {
    if ('nth' in step) found = [found.at(step.nth)].filter(Boolean);
    else if ('has' in step) found = found.filter((el) => resolveSteps(step.has, [el]).length > 0);
    else if ('hasText' in step) found = found.filter((el) => norm(el.textContent).toLowerCase().includes(norm(step.hasText).toLowerCase()));
    else if ('css' in step) found = inOrder(found.flatMap((root) => within(root, step.css)));
    else {
      const name = step.name;
      const matches = (el) => {
        if (name === undefined) return true;
        const got = accessibleName(el);
        if (name && name.re !== undefined) return new RegExp(name.re, name.flags).test(got);
        return step.exact ? got === name : got.toLowerCase().includes(String(name).toLowerCase());
      };
      found = inOrder(found.flatMap((root) => [...root.querySelectorAll(ROLE_SELECTORS[step.role] ?? '[role="' + step.role + '"]')]))
        .filter((el) => shown(el) && !el.closest('[aria-hidden="true"]') && matches(el));
    }
  }
  return found;
}`;

/** Whether an element is visible the way Playwright means it: a box, and not visibility:hidden. */
export const VISIBLE = `function isShown(el) {
  if (!el || !el.isConnected) return false;
  const r = el.getBoundingClientRect();
  return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden';
}`;

/** Native disabled state, as Playwright's isDisabled reads it. */
export const DISABLED = `function isDisabled(el) {
  if (['BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'OPTION', 'OPTGROUP'].includes(el.tagName) && el.matches(':disabled')) return true;
  return el.closest('[aria-disabled="true"]') !== null;
}`;

/** Event constructors for dispatchEvent, by the event's type. */
export const DISPATCH = `function dispatchTyped(el, type, init) {
  const Ctor = /^(click|dblclick|mouse|contextmenu|auxclick)/.test(type) ? MouseEvent
    : /^pointer/.test(type) ? PointerEvent : /^key/.test(type) ? KeyboardEvent
    : /^(drag|drop)/.test(type) ? DragEvent : /^(focus|blur)/.test(type) ? FocusEvent
    : /^wheel/.test(type) ? WheelEvent : /^input|^beforeinput/.test(type) ? InputEvent : Event;
  el.dispatchEvent(new Ctor(type, { bubbles: true, cancelable: true, composed: true, ...init }));
}`;

/**
 * Fills a field as Playwright does: text-like fields get the text inserted as if typed (one input
 * event), other inputs get their value set with input and change events.
 */
export const FILL = `function fillField(el, value) {
  const typed = el.isContentEditable || el.tagName === 'TEXTAREA' ||
    (el.tagName === 'INPUT' && ['', 'text', 'search', 'password', 'email', 'tel', 'url'].includes(el.getAttribute('type') ?? ''));
  el.focus();
  if (typed) {
    if (el.select) el.select(); else document.execCommand('selectAll');
    if (value === '') document.execCommand('delete'); else document.execCommand('insertText', false, value);
    return;
  }
  el.value = value;
  el.dispatchEvent(new Event('input', { bubbles: true }));
  el.dispatchEvent(new Event('change', { bubbles: true }));
}`;

/** Chooses options of a select by value or else by label, then input and change as a user would. */
export const SELECT = `function selectOptions(el, wanted) {
  const list = Array.isArray(wanted) ? wanted : [wanted];
  const chosen = [];
  for (const w of list) {
    const key = typeof w === 'object' ? w : { value: w, label: w };
    const opt = [...el.options].find((o) => o.value === key.value) ?? [...el.options].find((o) => o.label === key.label);
    if (!opt) throw new Error('no option ' + JSON.stringify(w));
    chosen.push(opt);
  }
  for (const o of el.options) o.selected = chosen.includes(o);
  el.dispatchEvent(new Event('input', { bubbles: true }));
  el.dispatchEvent(new Event('change', { bubbles: true }));
  return chosen.map((o) => o.value);
}`;
