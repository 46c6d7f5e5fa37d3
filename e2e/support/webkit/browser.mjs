// WebKitGTK behind the harness's Playwright-shaped API: an Xvfb display, Debian's WebKitWebDriver,
// and per context one WebDriver session (one tavlo_test_browser process, ephemeral storage) with
// a WebKitWebDriver of its own, which serves one session at a time.
// selenium-webdriver is the client: the W3C commands one to one, four small dependencies, no
// test runner or browser downloads of its own (webdriverio brings ~100 packages for the same).
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { mkdtempSync, rmSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Builder } from 'selenium-webdriver';
import { PAGE_HOOKS } from './in-page.mjs';
import { WebKitPage } from './page.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer().once('error', fail).listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

/** Xvfb on a display it picks itself (-displayfd), big enough for a 1920 x 1080 stage. */
function startXvfb() {
  return new Promise((ok, fail) => {
    // -noreset: the server would reset whenever a session's browser, its last client, ends, and
    // drop the next session's browser if it connected meanwhile.
    const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    proc.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok({ display: `:${text.trim()}`, stop: () => proc.kill() });
    });
    proc.once('error', fail);
    proc.once('exit', (code) => fail(new Error(`Xvfb exited (${code})`)));
  });
}

/** Debian's WebKitWebDriver on a free port, with `env` for the browsers it starts; `args` add to its own. */
export async function startDriver(env, args = []) {
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--port=${port}`, ...args], { env, stdio: 'ignore' });
    const exited = new Promise((ok) => proc.once('exit', () => ok(false)));
    for (let i = 0; i < 100; i++) {
      const up = await Promise.race([exited, fetch(`http://127.0.0.1:${port}/status`).then(() => true, () => null)]);
      if (up) return { url: `http://127.0.0.1:${port}`, pid: proc.pid, stop: () => proc.kill() };
      if (up === false) break;
      await sleep(50);
    }
    proc.kill();
    if (attempt >= 3) throw new Error('WebKitWebDriver did not start');
  }
}

/** Starts the display and the driver; `newContext` then opens sessions as Playwright's browser does. */
export async function launchWebKit({ binary, setOffline }) {
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the tree first (scripts/build.sh)`);
  const xvfb = await startXvfb();
  const env = { ...process.env, DISPLAY: xvfb.display, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' };
  delete env.WAYLAND_DISPLAY;
  const contexts = new Set();
  return {
    engine: 'webkit',
    async newContext(options = {}) {
      // A session whose browser never answers (a loaded machine can lose its start-up) is given
      // up after a minute and started again with a fresh driver.
      for (let attempt = 1; ; attempt++) {
        const driver = await startDriver(env);
        let timer;
        try {
          const context = await Promise.race([WebKitContext.open(driver.url, binary, options),
            new Promise((_, fail) => { timer = setTimeout(() => fail(new Error('WebKit session did not start in 60 s')), 60_000); })]);
          context.network = setOffline;
          contexts.add(context);
          context.onClose = () => { contexts.delete(context); driver.stop(); };
          return context;
        } catch (err) {
          driver.stop();
          if (attempt >= 3) throw err;
        } finally {
          clearTimeout(timer);
        }
      }
    },
    async close() {
      await Promise.all([...contexts].map((c) => c.close().catch(() => {})));
      xvfb.stop();
    },
  };
}

export class WebKitContext {
  static async open(serverUrl, binary, options) {
    const reports = mkdtempSync(join(tmpdir(), 'tavlo-wk-reports-'));
    const driver = await new Builder().usingServer(serverUrl).withCapabilities({
      browserName: 'tavlo-test-browser',  // the application name the browser reports
      unhandledPromptBehavior: 'ignore',
      'webkitgtk:browserOptions': { binary, args: ['--automation', `--report-dir=${reports}`] },
    }).build();
    await driver.manage().setTimeouts({ script: 60_000, pageLoad: 60_000 });
    const context = new WebKitContext(driver, options, reports);
    context.freeHandle = await driver.getWindowHandle();
    context.current = context.freeHandle;
    await context.control({ initScripts: [PAGE_HOOKS] });
    if (options.colorScheme) await context.control({ colorScheme: options.colorScheme });
    return context;
  }

  constructor(driver, options, reports) {
    this.driver = driver;
    this.options = options;
    this.reports = reports;  // what the test browser writes down: see tests/webkit/test_browser.cpp
    this.viewport = options.viewport ?? { width: 1280, height: 720 };
    this.initScripts = [PAGE_HOOKS];
    this.pagesByHandle = new Map();
    this.tail = Promise.resolve();
    this.closed = false;
  }

  /** Runs `fn` with the session to itself, its current window switched to `handle` first. */
  exclusive(handle, fn) {
    const run = this.tail.then(async () => {
      if (handle && this.current !== handle) {
        await this.driver.switchTo().window(handle);
        this.current = handle;
      }
      return fn(this.driver);
    });
    this.tail = run.catch(() => {});
    return run;
  }

  /** A command to the test browser itself (see tests/webkit/test_browser.cpp), sent from any page. */
  async control(command, handle = this.current) {
    return this.exclusive(handle, (d) => d.executeScript(
      'return window.webkit.messageHandlers.tavloTestBrowser.postMessage(arguments[0])', JSON.stringify(command)));
  }

  async addInitScript(script, arg) {
    const source = typeof script === 'function' ? `(${script})(${arg === undefined ? '' : JSON.stringify(arg)});` : String(script);
    this.initScripts.push(source);
    await this.control({ initScripts: this.initScripts }, this.anyHandle());
  }

  anyHandle() {
    return this.freeHandle ?? [...this.pagesByHandle.keys()][0];
  }

  async newPage() {
    let handle = this.freeHandle;
    this.freeHandle = null;
    if (!handle) {
      handle = await this.exclusive(null, async (d) => {
        await d.switchTo().newWindow('window');
        this.current = await d.getWindowHandle();
        return this.current;
      });
    }
    return this.adopt(handle, true);
  }

  async adopt(handle, sizeIt) {
    const page = new WebKitPage(this, handle);
    this.pagesByHandle.set(handle, page);
    if (sizeIt) await page.setViewportSize(this.viewport);
    return page;
  }

  /** Windows the pages opened (window.open) that no page object stands for yet. */
  async newHandles() {
    const handles = await this.exclusive(null, (d) => d.getAllWindowHandles());
    return handles.filter((h) => !this.pagesByHandle.has(h) && h !== this.freeHandle);
  }

  async liveHandles() {
    return this.exclusive(null, (d) => d.getAllWindowHandles());
  }

  /** Lines the test browser has written to one of its logs so far. */
  reported(log) {
    const path = join(this.reports, log);
    return existsSync(path) ? readFileSync(path, 'utf8').split('\n').filter(Boolean) : [];
  }

  pages() {
    return [...this.pagesByHandle.values()].filter((p) => !p.isClosed());
  }

  /** Offline as the test server sees it: it drops every connection until this context is online again. */
  async setOffline(offline) {
    this.offline = offline;
    this.network?.(offline);
  }

  async route() {
    throw new Error('request interception is Chromium-only (WebDriver has no network hooks)');
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    if (this.offline) await this.setOffline(false);
    await this.tail;
    await this.driver.quit().catch(() => {});
    rmSync(this.reports, { recursive: true, force: true });
    this.onClose?.();
  }
}
