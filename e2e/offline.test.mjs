import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { startServer, launchBrowser, openPage, webRoot } from './support/harness.mjs';

const CACHE_NAME = 'tavlo-web-v4.2.1';
const MIN_SHELL = `window.tavloShell = { invoke: () => Promise.resolve(null), listen: () => Promise.resolve(() => {}) };`;
// Counts the documents loaded in a tab, so a reload is seen without timing it.
const COUNT_LOADS = `sessionStorage.setItem('__loads', String(Number(sessionStorage.getItem('__loads') || 0) + 1));`;

// The page tests block the worker unless asked: these are its own.
const WITH_WORKER = { serviceWorkers: 'allow' };

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

async function waitForControl(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => !!navigator.serviceWorker.controller);
}

const cachedPaths = (page, name) => page.evaluate(async (cacheName) => {
  const cache = await caches.open(cacheName);
  return (await cache.keys()).map((r) => new URL(r.url).pathname);
}, name);

test('first visit registers ./sw.js and caches the five files and the spreadsheet reader', async () => {
  const { page, errors, close } = await openPage(browser, server, WITH_WORKER);
  await waitForControl(page);
  const scriptURL = await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).active.scriptURL);
  assert.equal(new URL(scriptURL).pathname, '/sw.js');
  assert.deepEqual(await page.evaluate(() => caches.keys()), [CACHE_NAME]);
  const paths = await cachedPaths(page, CACHE_NAME);
  for (const p of ['/', '/index.html', '/stage.html', '/icon.png', '/manifest.json', '/sheet-reader.js']) {
    assert.ok(paths.includes(p), p);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('offline, both pages load from the cache and an unknown address gets the control page', async () => {
  const { page, context, errors, close } = await openPage(browser, server, WITH_WORKER);
  await waitForControl(page);
  await context.setOffline(true);
  await page.reload();
  assert.equal(await page.title(), 'Tavlo');
  assert.ok(await page.locator('#pageRoot').count());
  await page.goto(`${server.url}/stage.html`);
  assert.equal(await page.title(), 'Tavlo · 外接大屏舞台');
  await page.goto(`${server.url}/never-cached.html`);
  assert.equal(await page.title(), 'Tavlo');
  assert.deepEqual(errors, []);
  await close();
});

test('a POST and a cross-origin request pass the worker untouched', async () => {
  const { page, context, close } = await openPage(browser, server, WITH_WORKER);
  await waitForControl(page);
  await context.setOffline(true);
  // Had the worker answered them, they would get the cached control page instead of failing.
  const outcomes = await page.evaluate(async (other) => {
    const attempt = (url, init) => fetch(url, init).then((r) => `answered ${r.status}`, () => 'network error');
    return [await attempt('./index.html', { method: 'POST', body: 'x' }), await attempt(other, { mode: 'no-cors' }),
      await attempt('./index.html')];
  }, server.url.replace('127.0.0.1', 'localhost') + '/index.html');
  assert.deepEqual(outcomes, ['network error', 'network error', 'answered 200']);
  await close();
});

test('a page opened from a local file registers no worker', async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    window.__registered = 0;
    const sw = navigator.serviceWorker;
    if (sw) sw.register = () => { window.__registered++; return Promise.reject(new Error('unexpected')); };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(pathToFileURL(join(webRoot, 'index.html')).href);
  await page.waitForLoadState('load');
  assert.equal(await page.evaluate(() => window.__registered), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('under the shell a left-over worker and its caches are removed with exactly one reload', async () => {
  const { page, context, errors, close } = await openPage(browser, server, WITH_WORKER);
  await waitForControl(page);
  await context.addInitScript(MIN_SHELL);
  await context.addInitScript(COUNT_LOADS);
  await page.reload();
  await page.waitForFunction(() => Number(sessionStorage.getItem('__loads')) >= 2);
  await page.waitForLoadState('load');
  assert.deepEqual(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
  // Cache deletion is asynchronous; the test's own timeout catches a cache that never goes.
  await page.evaluate(async () => {
    while ((await caches.keys()).length > 0) await new Promise((next) => setTimeout(next, 20));
  });
  // A further start finds nothing to remove and does not reload again.
  await page.reload();
  await page.evaluate(() => navigator.serviceWorker.getRegistrations());
  await page.waitForLoadState('networkidle');
  assert.equal(await page.evaluate(() => Number(sessionStorage.getItem('__loads'))), 3);
  assert.deepEqual(errors, []);
  await close();
});

test('on the shell host name the worker caches nothing and removes itself', async () => {
  const shellHostUrl = server.url.replace('127.0.0.1', 'tavlo.localhost');
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${shellHostUrl}/manifest.json`);
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.register('./sw.js');
    const worker = registration.installing || registration.waiting || registration.active;
    await new Promise((done) => {
      if (worker.state === 'redundant') return done();
      worker.addEventListener('statechange', () => worker.state === 'redundant' && done());
    });
  });
  assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
  assert.deepEqual(await page.evaluate(() => caches.keys()), []);
  await context.close();
});

test('the manifest members in order, and the control page links it and its icon', async () => {
  const { page, close } = await openPage(browser, server, WITH_WORKER);
  const manifest = await page.evaluate(() => fetch('./manifest.json').then((r) => r.text()).then(JSON.parse));
  assert.deepEqual(Object.keys(manifest), ['name', 'short_name', 'start_url', 'display', 'background_color', 'theme_color', 'icons']);
  assert.deepEqual(manifest, {
    name: 'Tavlo · 课堂点名器', short_name: 'Tavlo', start_url: './index.html', display: 'standalone',
    background_color: '#F5F6FA', theme_color: '#007AFF', icons: [{ src: 'icon.png', sizes: '512x512', type: 'image/png' }],
  });
  const links = await page.evaluate(() => [...document.head.querySelectorAll('link')].map((l) => [l.rel, l.getAttribute('href'), l.type]));
  assert.deepEqual(links, [['icon', 'icon.png', 'image/png'], ['manifest', 'manifest.json', '']]);
  await close();
});
