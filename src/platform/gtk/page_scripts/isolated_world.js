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
  // A request is its head [id, name] or [id, name, key], a line break, and its arguments' JSON
  // text, followed where the head names a key by a line break and that argument's own text. All
  // after the head goes on untouched behind a head of the bridge's own (a saved record is a
  // megabyte of text that the shell reads anyway); the shell reads it apart from the head, so no
  // text the page writes there can change what the head says.
  document.addEventListener('tavlo-shell:request', (e) => {
    const detail = e.detail;
    const cut = typeof detail === 'string' ? detail.indexOf('\n') : -1;
    if (cut < 0) return;
    let head;
    try { head = JSON.parse(detail.slice(0, cut)); } catch { return; }
    if (!Array.isArray(head) || typeof head[0] !== 'number' || typeof head[1] !== 'string') return;
    const [id, name, asIs] = head;
    if (asIs !== undefined && typeof asIs !== 'string') return;
    const own = asIs === undefined ? { type: 'invoke', name } : { type: 'invoke', name, asIs };
    handler.postMessage(`${JSON.stringify(own)}\n${detail.slice(cut + 1)}`).then(
      (text) => {
        let reply;
        try { reply = JSON.parse(text); } catch { reply = { ok: false, error: 'malformed reply from the shell' }; }
        respond(id, reply);
      },
      (err) => respond(id, { ok: false, error: String((err && err.message) || err) }));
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
