// The two user scripts of the page interface. The main-world script is all the page sees;
// the isolated-world script holds the only reference to WebKit's message handler, and the two
// talk through DOM events carrying JSON text.
#pragma once

namespace tavlo::gtk {

// The handler, the isolated script and emit_event must all use this one world: a message handler
// registered for a world is visible to scripts of that world alone.
inline constexpr const char* kBridgeWorld = "tavlo-bridge";
// The isolated script spells this name out in messageHandlers.tavloShell, so the two must change
// together. The page's window.tavloShell is a different object, in the main world.
inline constexpr const char* kBridgeHandler = "tavloShell";

// The first invoke gets id 1 and stores its resolve and reject before dispatching, so an answer
// finds its waiter however soon it comes; the response with id 1 removes the entry and settles the
// promise. Arguments that cannot be stringified reject before anything is stored. Each listen
// wraps its handler in a new function, so one handler added twice is called twice and removed one
// at a time. Events go to a copy of the set, and a throwing handler is rethrown from a timer, so
// the others still run.
inline constexpr const char* kMainWorldScript = R"JS((() => {
  'use strict';
  if (window.tavloShell) return;
  const doc = document, parse = JSON.parse, stringify = JSON.stringify, Custom = CustomEvent;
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
        const text = stringify({ id, name: String(name), args: args === undefined ? {} : args });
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
})();)JS";

// Copies each request's id into its answer, since the native reply carries none: request 7 is
// posted as an "invoke" and its reply goes out as response 7. Requests without a numeric id are
// dropped, as nobody could be answered. For speech the id is written after the spread reply, so a
// field of the same name cannot replace it. The drag listener runs in the capture phase, ahead of
// handlers on the pressed element, and leaves out controls inside a drag area.
inline constexpr const char* kIsolatedWorldScript = R"JS((() => {
  'use strict';
  const handler = window.webkit.messageHandlers.tavloShell;
  const post = (msg) => handler.postMessage(JSON.stringify(msg));
  const respond = (id, reply) => document.dispatchEvent(new CustomEvent('tavlo-shell:response',
    { detail: JSON.stringify({ id, ok: !!reply.ok, value: reply.value, error: reply.error }) }));
  document.addEventListener('tavlo-shell:request', (e) => {
    let req;
    try { req = JSON.parse(e.detail); } catch { return; }
    if (!req || typeof req.id !== 'number' || typeof req.name !== 'string') return;
    post({ type: 'invoke', name: req.name, args: req.args }).then(
      (text) => {
        let reply;
        try { reply = JSON.parse(text); } catch { reply = { ok: false, error: 'malformed reply from the shell' }; }
        respond(req.id, reply);
      },
      (err) => respond(req.id, { ok: false, error: String((err && err.message) || err) }));
  });
  document.addEventListener('tavlo-shell:speech', (e) => {
    let req;
    try { req = JSON.parse(e.detail); } catch { return; }
    if (!req || typeof req.id !== 'number') return;
    const answer = (reply) => document.dispatchEvent(new CustomEvent('tavlo-shell:speech-reply',
      { detail: JSON.stringify({ ...reply, id: req.id }) }));
    post({ type: 'speech', request: req }).then(
      (text) => {
        let reply;
        try { reply = JSON.parse(text); } catch { reply = { ok: false, error: 'synthesis-failed' }; }
        answer(reply);
      },
      () => answer({ ok: false, error: 'synthesis-unavailable' }));
  });
  const NO_DRAG = 'button, select, input, textarea, a, [data-shell-no-drag]';
  document.addEventListener('mousedown', (e) => {
    if (e.button !== 0 || !e.isTrusted || !(e.target instanceof Element)) return;
    if (!e.target.closest('[data-shell-drag]') || e.target.closest(NO_DRAG)) return;
    post({ type: 'drag' }).catch(() => {});
  }, true);
})();)JS";

}  // namespace tavlo::gtk
