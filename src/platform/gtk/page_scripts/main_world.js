// The page interface in the page's own (main) world: window.tavloShell with invoke and listen.
// It is all the page sees. It talks to the isolated world only through DOM events carrying JSON
// text ('tavlo-shell:request' out, 'tavlo-shell:response' and 'tavlo-shell:event' in), so the
// page never holds WebKit's message handler. Injected at document start, top frame only.
(() => {
  'use strict';
  if (window.tavloShell) return;
  const doc = document, parse = JSON.parse, stringify = JSON.stringify, Custom = CustomEvent, keysOf = Object.keys;
  // A string argument this long (a saved record: a megabyte and more) travels as it is, after the
  // JSON of the others, so that neither side writes or reads its text as JSON escapes.
  const AS_IS_FROM = 4096;
  const longestString = (args) => {
    if (!args || typeof args !== 'object' || Array.isArray(args)) return null;
    let found = null;
    for (const key of keysOf(args)) {
      const value = args[key];
      if (typeof value === 'string' && value.length >= AS_IS_FROM && (found === null || value.length > args[found].length)) found = key;
    }
    return found;
  };
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  doc.addEventListener('tavlo-shell:response', (e) => {
    let msg;
    try { msg = parse(e.detail); } catch { return; }
    const waiter = pending.get(msg && msg.id);
    if (!waiter) return;
    pending.delete(msg.id);
    if (msg.ok) waiter.resolve(msg.value === undefined ? null : msg.value);
    else waiter.reject(new Error(String(msg.error)));
  });
  doc.addEventListener('tavlo-shell:event', (e) => {
    let msg;
    try { msg = parse(e.detail); } catch { return; }
    const handlers = listeners.get(msg && msg.event);
    if (!handlers) return;
    for (const handler of [...handlers]) {
      try { handler({ event: msg.event, payload: msg.payload }); }
      catch (err) { setTimeout(() => { throw err; }); }
    }
  });
  const shell = {
    invoke(name, args = {}) {
      return new Promise((resolve, reject) => {
        const id = nextId++;
        // The head [id, name, key of the argument sent as it is], then after a line break (JSON
        // text has none of its own) the arguments' JSON, then after another that argument's text.
        // The bridge relays all after the head without reading it.
        const given = args === undefined ? {} : args;
        const asIs = longestString(given);
        const text = asIs === null
          ? `${stringify([id, String(name)])}\n${stringify(given) ?? '{}'}`
          : `${stringify([id, String(name), asIs])}\n${stringify(given, function (key, value) {
            return this === given && key === asIs ? undefined : value;
          })}\n${given[asIs]}`;
        pending.set(id, { resolve, reject });
        doc.dispatchEvent(new Custom('tavlo-shell:request', { detail: text }));
      });
    },
    listen(event, handler) {
      if (typeof handler !== 'function') return Promise.reject(new TypeError('handler must be a function'));
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = (e) => handler(e);
      listeners.get(name).add(entry);
      return Promise.resolve(() => { const set = listeners.get(name); if (set) set.delete(entry); });
    },
  };
  Object.defineProperty(window, 'tavloShell', { value: Object.freeze(shell), enumerable: true });
})();
