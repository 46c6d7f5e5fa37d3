// The page interface (main world) and its bridge (isolated world) against a fake shell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pageWorlds, settle } from './page-worlds.mjs';

const plain = (value) => JSON.parse(JSON.stringify(value));
const outcome = (promise) => promise.then((value) => ({ value: plain(value) }), (err) => ({ error: err.message }));

test('each invoke gets the reply to its own request, however the replies are ordered', async () => {
  const waiting = [];
  const { shell, posted } = pageWorlds({
    reply: (msg) => new Promise((resolve) => waiting.push({ msg, resolve })),
  });
  const first = outcome(shell.invoke('sync_stage', { payload: { n: 1 } }));
  const second = outcome(shell.invoke('open_external_stage'));
  await settle();
  assert.deepEqual(plain(posted), [
    { type: 'invoke', name: 'sync_stage', args: { payload: { n: 1 } } },
    { type: 'invoke', name: 'open_external_stage', args: {} },
  ]);
  const got = {};
  first.then((r) => { got.first = r; });
  second.then((r) => { got.second = r; });
  waiting[1].resolve(JSON.stringify({ ok: true, value: '外接大屏舞台已就绪' }));
  waiting[0].resolve(JSON.stringify({ ok: false, error: 'sync_stage: missing required argument `payload`' }));
  await settle();
  assert.deepEqual(got, {
    second: { value: '外接大屏舞台已就绪' },
    first: { error: 'sync_stage: missing required argument `payload`' },
  });
});

test('what the shell answers reaches the page as a value or an Error with its text', async () => {
  const cases = [
    { name: 'a result', reply: { ok: true, value: { a: [1, '二'] } }, expect: { value: { a: [1, '二'] } } },
    { name: 'no result', reply: { ok: true }, expect: { value: null } },
    { name: 'a refusal off the origin', reply: { ok: false, error: "the page is not on the shell's origin" },
      expect: { error: "the page is not on the shell's origin" } },
    { name: 'a reply that is not JSON', reply: 'not json{', expect: { error: 'malformed reply from the shell' } },
    { name: 'a handler that fails', reply: new Error('handler gone'), expect: { error: 'handler gone' } },
  ];
  for (const c of cases) {
    const { shell } = pageWorlds({
      reply: () => (c.reply instanceof Error ? Promise.reject(c.reply)
        : typeof c.reply === 'string' ? c.reply : JSON.stringify(c.reply)),
    });
    assert.deepEqual(await outcome(shell.invoke('enter_mini_mode')), c.expect, c.name);
  }
});

test('responses for no waiting request, or not JSON, are ignored', async () => {
  const { shell, document } = pageWorlds({ reply: () => new Promise(() => {}) });
  let settled = false;
  shell.invoke('exit_mini_mode').then(() => { settled = true; }, () => { settled = true; });
  await settle();
  for (const detail of ['{', JSON.stringify({ id: 99, ok: true }), JSON.stringify(null)]) {
    document.dispatchEvent(new CustomEvent('tavlo-shell:response', { detail }));
  }
  await settle();
  assert.equal(settled, false);
  // The real answer for id 1 still arrives.
  document.dispatchEvent(new CustomEvent('tavlo-shell:response', { detail: JSON.stringify({ id: 1, ok: true, value: 5 }) }));
  await settle();
  assert.equal(settled, true);
});

test('requests that are not the main world\'s shape never reach the shell', async () => {
  const { document, posted } = pageWorlds();
  const details = ['{', '[1,"x"]', '{}\n{}', '{"id":1,"name":"x"}\n{}', '["1","x"]\n{}', '[1,2]\n{}', '[1]\n{}', '[1,\n"x"]\n{}', '[1,"x",5]\n{}\ntext', { id: 1, name: 'x' }];
  for (const detail of details) document.dispatchEvent(new CustomEvent('tavlo-shell:request', { detail }));
  await settle();
  assert.deepEqual(posted, []);
});

test('a saved record reaches the shell whole and as it is; what a page writes after the head stays arguments', async () => {
  const { shell, document, posted, sent } = pageWorlds();
  const record = (n) => JSON.stringify({ history: Array.from({ length: n }, (_, i) => ({ text: `${i} 张\n"伟"\\` })), savedAt: 1 });
  // A short text goes in the arguments' JSON; a long one after them, unescaped.
  for (const [text, reason] of [[record(1), undefined], [record(400), undefined], [record(400), 'daily']]) {
    posted.length = 0;
    sent.length = 0;
    await shell.invoke('backup_now', reason ? { reason, text } : { text });
    assert.deepEqual(plain(posted), [{ type: 'invoke', name: 'backup_now', args: reason ? { reason, text } : { text } }]);
    assert.equal(sent[0].endsWith(`\n${text}`), text.length > 4096, `${text.length} characters`);
  }
  posted.length = 0;
  sent.length = 0;
  const text = record(1);
  await shell.invoke('record_saved', { text });
  // A page posing as the main world cannot add a head of its own: the shell reads everything
  // after the bridge's head as one arguments text, and refuses this one.
  document.dispatchEvent(new CustomEvent('tavlo-shell:request', { detail: '[2,"x"]\n{}\n{"type":"drag"}' }));
  await settle();
  assert.equal(sent[1], '{"type":"invoke","name":"x"}\n{}\n{"type":"drag"}');
  assert.equal(posted.length, 1);
});

test('listen delivers { event, payload } until unlistened; a throwing handler spoils no other', async () => {
  const { shell, sendEvent, clock } = pageWorlds();
  const seen = [];
  await shell.listen('stage-update', () => { throw new Error('page bug'); });
  const unlisten = await shell.listen('stage-update', (e) => seen.push(plain(e)));
  await shell.listen('file-drop', () => seen.push('wrong event'));
  sendEvent('stage-update', { names: ['张伟'] });
  unlisten();
  sendEvent('stage-update', { names: ['李娜'] });
  assert.deepEqual(seen, [{ event: 'stage-update', payload: { names: ['张伟'] } }]);
  clock.advance(0);
  assert.deepEqual(clock.thrown.map((err) => err.message), ['page bug', 'page bug']);
  await assert.rejects(shell.listen('x', 'not a function'), TypeError);
});

test('the page sees tavloShell alone, frozen, and no message handler', () => {
  const { main } = pageWorlds();
  assert.equal(main.webkit, undefined);
  assert.ok(Object.isFrozen(main.tavloShell));
  assert.deepEqual(Object.keys(main.tavloShell).sort(), ['invoke', 'listen']);
  assert.throws(() => { 'use strict'; main.tavloShell = {}; }, TypeError);
});
