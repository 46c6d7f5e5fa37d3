// Defence in depth: both pages allow only their own origin, so a script that got in (an
// escaping slip, a hostile roster) can run no code of its own and reach no other host, the
// classroom's local services on 127.0.0.1 included.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';

let server, browser, other, otherHits;
before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  otherHits = [];
  other = createServer((req, res) => { otherHits.push(req.url); res.writeHead(200, { 'access-control-allow-origin': '*' }).end('x'); });
  await new Promise((ok) => other.listen(0, '127.0.0.1', ok));
});
after(async () => {
  await browser?.close();
  await server?.close();
  await new Promise((ok) => other?.close(ok) ?? ok());
});

for (const path of ['index.html', 'stage.html']) {
  test(`${path}: its own script runs; an injected one, another host and an inline handler do not`, async () => {
    const { page, errors, close } = await openPage(browser, server, { path });
    await page.waitForLoadState('load');
    const otherUrl = `http://127.0.0.1:${other.address().port}`;
    const outcome = await page.evaluate(async (url) => {
      const script = document.createElement('script');
      script.textContent = 'window.__injected = true';
      document.head.appendChild(script);
      const handler = document.createElement('div');
      handler.setAttribute('onclick', 'window.__handler = true');
      document.body.appendChild(handler);
      handler.click();
      let fetched;
      try { await fetch(`${url}/fetch`); fetched = true; } catch { fetched = false; }
      const img = new Image();
      const loaded = await new Promise((ok) => { img.onload = () => ok(true); img.onerror = () => ok(false); img.src = `${url}/pixel.png`; });
      const ownFetch = await fetch('manifest.json').then((r) => r.ok, () => false);
      return { injected: !!window.__injected, handler: !!window.__handler, fetched, loaded, ownFetch };
    }, otherUrl);
    assert.deepEqual(outcome, { injected: false, handler: false, fetched: false, loaded: false, ownFetch: true });
    assert.deepEqual(otherHits, [], 'nothing reached the other host');
    assert.deepEqual(errors, []);
    await close();
  });
}

test('the control page still renders and saves under its policy', async () => {
  const { page, errors, close } = await openPage(browser, server);
  await page.waitForSelector('#btnPick');
  await page.keyboard.press('Control+Comma');
  await page.waitForSelector('.settings-page');
  assert.deepEqual(errors, []);
  await close();
});
