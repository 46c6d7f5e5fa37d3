// One delegated listener per event type on the document, dispatching by the
// `data-action` attribute of the nearest marked element. Renderers stay pure templates:
// they never bind handlers after a redraw.

import { flushPendingRedraw } from './redraw.js';

const handlers = new Map(); // event type -> Map(action name -> fn(event, element))

export function defineActions(type, table) {
  if (!handlers.has(type)) handlers.set(type, new Map());
  const map = handlers.get(type);
  for (const [name, fn] of Object.entries(table)) map.set(name, fn);
}

export function installActionDispatch(root = document) {
  for (const type of ['click', 'change', 'input', 'contextmenu', 'keydown', 'pointerdown']) {
    root.addEventListener(type, (event) => {
      const map = handlers.get(type);
      if (!map || !(event.target instanceof Element)) return;
      const el = event.target.closest('[data-action]');
      if (!el) return;
      const fn = map.get(el.dataset.action);
      if (!fn) return;
      // A field committed by this click's press is drawn first, so the action sees the page it changed.
      if (type === 'click') flushPendingRedraw();
      fn(event, el);
    });
  }
}
