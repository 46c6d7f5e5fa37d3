// Browser test harness: serves build/web on 127.0.0.1 and drives the pages in one of two engines,
// chosen by TAVLO_E2E_ENGINE: "chromium" (default; Debian's Chromium through playwright-core) or
// "webkit" (WebKitGTK, the engine Tavlo ships, through WebKitWebDriver and build/tavlo_test_browser).
// Shell-dependent branches run against a recording tavloShell.
//
// Every test is written once and runs in both engines. In WebKit the page, context and locator
// objects are ours (e2e/support/webkit/), shaped like Playwright's, covering what the tests use:
//   browser.newContext({ viewport, colorScheme }), context.newPage() / addInitScript() / close(),
//   page.goto / reload / title / url / evaluate / waitForFunction / waitForSelector /
//     waitForLoadState / setViewportSize / emulateMedia / on('pageerror' | 'dialog') /
//     waitForEvent('popup' | 'close' | 'filechooser' | 'download') / keyboard / mouse / clock,
//   page.click / fill / textContent / $$eval / ... (selector first) and page.locator(css) or
//   page.getByRole(role, { name, exact }) with .nth / .first / .last / .locator, and on a locator
//     click ({ button, position }) / fill / press / selectOption / setInputFiles / textContent /
//     inputValue / isVisible / isDisabled / count / evaluate / evaluateAll / boundingBox / waitFor.
// Selectors are CSS plus a trailing :text-is("…"). Clicks wait for the element to be visible,
// enabled and still, as Playwright's do. Keep tests to plain DOM queries, clicks and keys; where a
// test needs what only Chromium has (request interception with context.route, for example), give
// it `chromiumOnly('reason')` as its options: test('…', chromiumOnly('why'), async () => …).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { join, normalize, extname, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webRoot = process.env.TAVLO_WEB_ROOT ? resolve(process.env.TAVLO_WEB_ROOT) : join(repoRoot, 'build', 'web');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.png': 'image/png', '.css': 'text/css',
};

// Servers of this test process: a WebKit context goes offline by having them drop connections.
const servers = new Set();

/** Static server for build/web on a free loopback port. */
export async function startServer(root = webRoot) {
  const state = { offline: false };
  const server = createServer(async (req, res) => {
    if (state.offline) { req.socket.destroy(); return; }
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream', 'cache-control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  servers.add(state);
  return {
    url: `http://127.0.0.1:${port}`,
    close: () => { servers.delete(state); return new Promise((ok) => server.close(ok)); },
  };
}

function chromiumPath() {
  if (process.env.TAVLO_CHROMIUM) return process.env.TAVLO_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

export const engine = process.env.TAVLO_E2E_ENGINE === 'webkit' ? 'webkit' : 'chromium';

/** Test options that run a test in Chromium only, saying why WebKit cannot run it. */
export function chromiumOnly(reason) {
  return engine === 'chromium' ? {} : { skip: `Chromium only: ${reason}` };
}

/** Launches the test engine, or `which` ('chromium' | 'webkit') where a benchmark wants both. */
export async function launchBrowser(which = engine) {
  if (which === 'webkit') {
    const { launchWebKit } = await import('./webkit/browser.mjs');
    const build = process.env.TAVLO_BUILD_DIR ? resolve(process.env.TAVLO_BUILD_DIR) : join(repoRoot, 'build');
    return launchWebKit({
      binary: join(build, 'tavlo_test_browser'),
      setOffline: (offline) => { for (const s of servers) s.offline = offline; },
    });
  }
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
}

/** Installs a fake shell that records every invoke and lets the test emit events. */
function fakeShellScript(results) {
  return `(() => {
    const results = ${JSON.stringify(results ?? {})};
    const listeners = {};
    const held = {};
    window.__shellCalls = [];
    // The commands asked for before the page's first frame, for tests of what the start holds up.
    window.__shellCallsBeforeFirstFrame = [];
    let framed = false;
    requestAnimationFrame(() => { framed = true; });
    window.__shellEmit = (event, payload) => (listeners[event] || []).forEach((h) => h({ event, payload }));
    window.__shellAnswer = (name) => (held[name] || []).splice(0).forEach((answer) => answer());
    window.tavloShell = {
      invoke(name, args = {}) {
        window.__shellCalls.push({ name, args: JSON.parse(JSON.stringify(args)) });
        if (!framed) window.__shellCallsBeforeFirstFrame.push(name);
        const r = results[name];
        const answer = () => (r && r.error ? Promise.reject(new Error(r.error)) : Promise.resolve(r ? r.ok ?? null : null));
        if (r && r.hold) return new Promise((ok) => (held[name] = held[name] || []).push(() => ok(answer())));
        return answer();
      },
      listen(event, handler) {
        (listeners[event] = listeners[event] || []).push(handler);
        return Promise.resolve(() => { listeners[event] = listeners[event].filter((h) => h !== handler); });
      },
    };
  })();`;
}

/**
 * Opens the control page (or `path`) in a fresh context.
 * options.state: an object (or raw text) stored under the state key before the page loads.
 * options.storage: extra { key: text } pairs to store first.
 * options.shell: true, or { results: { command: { ok } | { error } } }, to inject a recording shell;
 *   a result with hold: true is answered only when the test calls window.__shellAnswer(command).
 * options.viewport, options.colorScheme, options.path; options.hasTouch emulates a touch screen (a coarse pointer).
 * options.serviceWorkers: 'allow' lets the page register its offline worker (Chromium; blocked otherwise).
 */
export async function openPage(browser, server, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport ?? { width: 1120, height: 780 },
    colorScheme: options.colorScheme ?? 'light',
    locale: 'zh-CN',
    hasTouch: options.hasTouch === true,
    // The offline worker fetches and caches every file after the first picture: in Chromium some
    // 0.4 s of the machine's time per page that no test but the worker's own looks at (which
    // allow it, as the benchmarks do: the browser variant runs with it). The shell's pages have
    // no worker. WebKit's test browser leaves it as it is.
    serviceWorkers: options.serviceWorkers ?? 'block',
  });
  if (options.shell) {
    await context.addInitScript(fakeShellScript(options.shell === true ? {} : options.shell.results));
  }
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (err) => errors.push(err));
  const storage = { ...(options.storage ?? {}) };
  if (options.state !== undefined) {
    storage.tavlo_web_v41_state = typeof options.state === 'string' ? options.state : JSON.stringify(options.state);
  }
  if (Object.keys(storage).length) {
    await page.goto(`${server.url}/manifest.json`);
    await page.evaluate((pairs) => { for (const [k, v] of Object.entries(pairs)) localStorage.setItem(k, v); }, storage);
  }
  await page.goto(`${server.url}/${options.path ?? 'index.html'}`);
  return { page, context, errors, close: () => context.close() };
}

/** The stored state record, parsed. */
export async function storedState(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('tavlo_web_v41_state') ?? 'null'));
}

// The page hands every saved record to the shell and asks it for backups; tests of the window
// commands see those only when they ask for them.
const BACKUP_COMMANDS = ['record_saved', 'backup_now', 'list_backups', 'read_backup', 'newest_backup', 'open_backups_folder'];

export async function shellCalls(page, { backups = false } = {}) {
  const calls = await page.evaluate(() => window.__shellCalls ?? []);
  return backups ? calls : calls.filter((c) => !BACKUP_COMMANDS.includes(c.name));
}

/**
 * Installs the page's fake clock (at `time`, or now) and pauses it a second ahead of the page's
 * own time, so that only the test's runFor moves it. A fixed pause time can already be past on a
 * loaded machine; a pause that lands in the past has stopped the clock, so the next try holds.
 */
export async function pauseClock(page, time) {
  await page.clock.install(time === undefined ? undefined : { time });
  for (let attempt = 1; ; attempt++) {
    const ahead = await page.evaluate(() => Date.now() + 1000);
    try {
      await page.clock.pauseAt(ahead);
      return;
    } catch (err) {
      if (attempt >= 3 || !/to the past/.test(String(err?.message))) throw err;
    }
  }
}
