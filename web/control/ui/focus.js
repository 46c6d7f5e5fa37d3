// Where the keyboard focus goes when markup is rebuilt and when dialogs open and close; a leaf.

/**
 * How to find a focused control again once its markup has been rebuilt: by id, else by its
 * action and arguments (its data-* attributes), else not at all.
 */
export function focusSelector(el) {
  if (!(el instanceof HTMLElement) || el === document.body) return null;
  if (el.id) return `#${CSS.escape(el.id)}`;
  const data = [...el.attributes].filter((a) => a.name.startsWith('data-'));
  if (!data.some((a) => a.name === 'data-action')) return null;
  return el.tagName.toLowerCase() + data.map((a) => `[${a.name}="${CSS.escape(a.value)}"]`).join('');
}

const usable = (el) => el instanceof HTMLElement && el.isConnected && !el.disabled;

/** The focus as it is now, and a function putting it back there (or on the rebuilt copy). */
export function rememberFocus() {
  const el = document.activeElement;
  const selector = focusSelector(el);
  return () => {
    const target = usable(el) ? el : selector ? document.querySelector(selector) : null;
    if (usable(target)) target.focus({ preventScroll: true });
  };
}

const TABBABLE = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

function tabStops(container) {
  return [...container.querySelectorAll(TABBABLE)].filter((el) =>
    !el.disabled && !el.hidden && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden');
}

/**
 * Keeps Tab and Shift+Tab inside `container` (an open dialog): past its last stop to its first
 * and back. A keydown handler; true when it moved the focus itself.
 */
export function keepTabIn(container, event) {
  // WebKitGTK names Shift+Tab's key (the system's ISO_Left_Tab) "Unidentified"; its code is Tab.
  if ((event.key !== 'Tab' && event.code !== 'Tab') || event.ctrlKey || event.altKey || event.metaKey) return false;
  const stops = tabStops(container);
  if (stops.length === 0) return false;
  const at = stops.indexOf(document.activeElement);
  let next = null;
  if (at === -1) next = event.shiftKey ? stops.at(-1) : stops[0];
  else if (!event.shiftKey && at === stops.length - 1) next = stops[0];
  else if (event.shiftKey && at === 0) next = stops.at(-1);
  if (!next) return false;
  event.preventDefault();
  next.focus();
  return true;
}
