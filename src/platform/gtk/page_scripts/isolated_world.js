// The bridge in the isolated script world "tavlo-bridge": the only holder of WebKit's message
// handler. It relays the main world's requests and speech requests to the shell as JSON text,
// answers each with the reply of its own id (a reply that is not JSON becomes an error), and
// asks the shell for a window move on a press in a drag region.
(() => {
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
})();
