// Shell test support for the test-only build tavlo_automation: the real shell with WebDriver let
// in (cmake/automation.cmake). The test starts the program itself (so it owns the process: its
// exit code, its stderr, SIGTERM) with WebKit's remote inspector on a free port, and a
// WebKitWebDriver attaches to it (--target). The page is then asked, not photographed: elements,
// the stored record, conditions to wait on. X11 stays for what only the window system knows:
// geometry, stacking, focus and the real key and pointer events (xdotool).
//
//   const tavlo = await startAutomatedTavlo({ display, home });
//   tavlo.driver        selenium-webdriver session; its current window is the main window
//   tavlo.id            X window id of the main window
//   await tavlo.stage() switches the session to the stage window once it is open: { handle, id }
//   await tavlo.main()  switches back
//   await tavlo.stop()  SIGTERM, as a desktop ends it; resolves to the exit code
//
// Script dialogs: the shell shows alert() and confirm() as its own GTK dialogs. Under automation
// WebDriver sees them (the alert commands report the open dialog and its text) but cannot answer
// them: its accept and dismiss do not reach a dialog the program presents itself. So they are
// read through WebDriver and answered through X11, with the keys a teacher would press.
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { Builder, By } from 'selenium-webdriver';
import { freePort, startDriver } from '../../e2e/support/webkit/browser.mjs';
import {
  exited, findWindow, freshHome, repoRoot, sleep, stopProcess, tavloEnv, waitFor, windowGeometry, x,
} from './support.mjs';
import { answerScriptDialog, scriptDialog, STORE_KEY } from './support-page.mjs';

export const automationBin = resolve(repoRoot, process.env.TAVLO_AUTOMATION_BIN ?? 'build/tavlo_automation');
export const STAGE_TITLE = 'Tavlo · 外接大屏舞台';
export { By };

const running = new Set();
process.on('exit', () => { for (const t of running) t.kill(); });

/** A WebDriver session on the program listening at `port`; retried while its inspector starts. */
async function attach(env, port, child) {
  for (let attempt = 1; ; attempt++) {
    const driver = await startDriver(env, [`--target=127.0.0.1:${port}`]);
    try {
      const session = await new Builder().usingServer(driver.url)
        .withCapabilities({ browserName: 'tavlo-automation', unhandledPromptBehavior: 'ignore' }).build();
      return { driver, session };
    } catch (error) {
      driver.stop();
      if (child.exitCode !== null || attempt >= 20) throw error;
      await sleep(250 * attempt);
    }
  }
}

/**
 * Starts build/tavlo_automation (or $TAVLO_AUTOMATION_BIN) on `display` (from startDisplay, or
 * an X display name such as ':5') with `home`'s XDG folders and waits for its main window and
 * its page. `width` and `height` set the main window's inner size first; `env` adds to the
 * program's environment; `launcher` goes before the program (e.g. ['taskset', '-c', '0,1']).
 */
export async function startAutomatedTavlo({ display, home = freshHome(), env = {}, width, height, launcher = [] } = {}) {
  if (typeof display === 'string') display = { name: display };
  const port = await freePort();
  const [command, ...args] = [...launcher, automationBin];
  const child = spawn(command, args, {
    env: tavloEnv(display, home, { ...env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${port}` }),
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const tavlo = new AutomatedTavlo(display, home, child, () => stderr);
  running.add(tavlo);
  try {
    const { driver, session } = await attach(tavloEnv(display, home), port, child);
    tavlo.webDriver = driver;
    tavlo.driver = session;
    await session.manage().setTimeouts({ script: 30_000, pageLoad: 60_000 });
    tavlo.mainHandle = await session.getWindowHandle();
    tavlo.id = await findWindow(display, 'Tavlo');
    if (width && height) await tavlo.resize(width, height);
    await tavlo.waitForPage('the control page', () => document.readyState === 'complete' && !!document.querySelector('#sideList > *'));
  } catch (error) {
    await tavlo.stop();
    throw new Error(`${error.message}\n${stderr}`);
  }
  return tavlo;
}

/** The stage window's handle once the shell has opened it, or null. */
async function stageHandle(driver, mainHandle) {
  const handles = await driver.getAllWindowHandles();
  return handles.find((h) => h !== mainHandle) ?? null;
}

export class AutomatedTavlo {
  constructor(display, home, child, stderr) {
    Object.assign(this, { display, home, child });
    this.readStderr = stderr;
    this.current = null;
  }

  get stderr() { return this.readStderr(); }

  exited() { return exited(this.child); }

  kill() {
    this.webDriver?.stop();
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
  }

  /** Ends the program the way a desktop does (SIGTERM) and returns its exit code. */
  async stop({ graceMs = 10_000 } = {}) {
    running.delete(this);
    const code = await stopProcess(this.child, { graceMs });
    this.webDriver?.stop();
    // WebKit's helper processes may hold the program's stderr a while longer: no need to wait for them.
    this.child.stderr.destroy();
    return code;
  }

  /** Sets the main window's inner size and waits for the window system and the page to agree. */
  async resize(width, height) {
    await x(this.display, 'xdotool', ['windowsize', '--sync', this.id, String(width), String(height)]);
    await waitFor(`the main window at ${width} x ${height}`, async () => {
      const g = await windowGeometry(this.display, this.id);
      return g.width === width && g.height === height;
    });
  }

  /** Runs `fn` (a function, sent as its source; or a script body) in the current window's page. */
  script(fn, ...args) {
    const source = typeof fn === 'function' ? `return (${fn}).apply(null, arguments);` : fn;
    return this.driver.executeScript(source, ...args);
  }

  /** Polls the page until `fn` returns something truthy, and returns it. */
  waitForPage(what, fn, { args = [], timeoutMs = 30_000, everyMs = 100 } = {}) {
    return waitFor(what, () => this.script(fn, ...args), { timeoutMs, everyMs });
  }

  find(css) { return this.driver.findElement(By.css(css)); }

  findAll(css) { return this.driver.findElements(By.css(css)); }

  /** Waits for a visible element matching `css` whose text includes `text` (all of them without). */
  waitForElement(css, { text, timeoutMs = 30_000 } = {}) {
    return this.waitForPage(`${css}${text ? ` with "${text}"` : ''}`, (selector, wanted) => [...document.querySelectorAll(selector)]
      .find((e) => e.getClientRects().length > 0 && (!wanted || e.textContent.includes(wanted))) ?? null,
    { args: [css, text ?? ''], timeoutMs });
  }

  /** The value the page keeps under `key` in local storage, read from the page itself. */
  localItem(key) {
    return this.script((k) => localStorage.getItem(k), key);
  }

  /** The stored record (AppState) as the page last saved it, or null. */
  async storedState() {
    const text = await this.localItem(STORE_KEY);
    return text ? JSON.parse(text) : null;
  }

  /** Waits until the stored record satisfies `check`; returns it. */
  waitForState(what, check, { timeoutMs = 30_000 } = {}) {
    return waitFor(what, async () => {
      const state = await this.storedState();
      return state && check(state) && state;
    }, { timeoutMs });
  }

  /** The window handle the session works in: the main window until `stage()`. */
  async switchTo(handle) {
    if (this.current !== handle) await this.driver.switchTo().window(handle);
    this.current = handle;
  }

  /** Switches to the stage window once it is open and its page has loaded; its handle and X id. */
  async stage({ timeoutMs = 30_000 } = {}) {
    const handle = await waitFor('the stage window in the session', () => stageHandle(this.driver, this.mainHandle), { timeoutMs });
    await this.switchTo(handle);
    await this.waitForPage('the stage page', () => document.readyState === 'complete' && location.pathname.endsWith('stage.html'));
    const id = await findWindow(this.display, STAGE_TITLE, { timeoutMs });
    return { handle, id };
  }

  /** Back to the main window's page. */
  async main() {
    await this.switchTo(this.mainHandle);
  }

  /** Whether the session still sees a stage window. */
  async stageOpen() {
    return (await stageHandle(this.driver, this.mainHandle)) !== null;
  }

  /**
   * Where the middle of `element` (or of its page rectangle's part at `dx`, `dy` from its top
   * left, in CSS pixels) is on the screen, for real pointer events. `window` is the X window of
   * the page the session is in (the main window by default).
   */
  async screenPoint(element, { window = this.id, dx, dy } = {}) {
    const { left, top, width, height, scale } = await this.script((e) => {
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, scale: window.devicePixelRatio };
    }, element);
    const g = await windowGeometry(this.display, window);
    return {
      x: Math.round(g.x + (left + (dx ?? width / 2)) * scale),
      y: Math.round(g.y + (top + (dy ?? height / 2)) * scale),
    };
  }

  /** Moves the real pointer onto `element` and clicks it with the primary button. */
  async click(element, options = {}) {
    const { window = this.id } = options;
    const point = await this.screenPoint(element, options);
    await x(this.display, 'xdotool', ['windowactivate', '--sync', window]);
    await x(this.display, 'xdotool', ['mousemove', String(point.x), String(point.y), 'click', '1']);
  }

  /**
   * Waits for the page's alert() or confirm(): its message (through WebDriver) and its X window,
   * a dialog of `window` (the main window by default).
   */
  async dialog({ window = this.id, timeoutMs = 30_000 } = {}) {
    const text = await waitFor('the page\'s dialog', async () => {
      try {
        return await this.driver.switchTo().alert().getText();
      } catch {
        return null;
      }
    }, { timeoutMs });
    return { text, id: await scriptDialog(this.display, window, { timeoutMs }) };
  }

  /** Answers the open dialog with a key (Return for 确定, Escape to cancel) and waits for it to go. */
  async answerDialog(dialog, key) {
    await answerScriptDialog(this.display, dialog.id, key);
    await waitFor('the page to go on', async () => {
      try {
        await this.driver.switchTo().alert().getText();
        return false;
      } catch {
        return true;
      }
    });
  }
}
