// A page of a WebKit context with the part of Playwright's Page API the tests use. Queries run
// as scripts in the page; clicks, keys and the pointer go through WebDriver's real input.
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, basename } from 'node:path';
import { Key, Button, Origin, error as wdError } from 'selenium-webdriver';
import { RESOLVER, VISIBLE, DISABLED, DISPATCH, FILL, SELECT } from './in-page.mjs';
import { WebKitClock } from './clock.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const ACTION_TIMEOUT = 15_000;

const isAlertOpen = (err) => err instanceof wdError.UnexpectedAlertOpenError;
const isRetryable = (err) => err instanceof wdError.ElementClickInterceptedError ||
  err instanceof wdError.ElementNotInteractableError || err instanceof wdError.StaleElementReferenceError ||
  err instanceof wdError.MoveTargetOutOfBoundsError;
// A script sent while the page navigates can land in the old document or find none.
const isNavigating = (err) => /navigat|destroyed|unload/i.test(err?.message ?? '');

const KEYS = {
  Control: Key.CONTROL, ControlOrMeta: Key.CONTROL, Shift: Key.SHIFT, Alt: Key.ALT, Meta: Key.META,
  Enter: Key.ENTER, Escape: Key.ESCAPE, Tab: Key.TAB, Backspace: Key.BACK_SPACE, Delete: Key.DELETE,
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
  Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Insert: Key.INSERT, Space: ' ',
  Comma: ',', Period: '.', Slash: '/', Minus: '-', Equal: '=', Semicolon: ';', Quote: "'", Backquote: '`',
  BracketLeft: '[', BracketRight: ']', Backslash: '\\',
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, Key[`F${i + 1}`]])),
};

/** Playwright's key name ("Control+Shift+F", "KeyA", "Digit1", "a") as WebDriver key values. */
export function keyChord(name) {
  const parts = name.length > 1 && name.endsWith('+') ? [...name.slice(0, -2).split('+'), '+'] : name.split('+');
  return parts.map((p) => KEYS[p] ?? (/^Key[A-Z]$/.test(p) ? p.slice(3).toLowerCase() : /^Digit\d$/.test(p) ? p.slice(5) : p));
}

/** The function source and the call that runs it in the page with the given arguments. */
function callable(fn) {
  // A string is an expression (or a function's source) written into the script, never eval'd:
  // the pages' content policy refuses eval.
  return typeof fn === 'function' ? String(fn)
    : `() => { const value = (${String(fn)}); return typeof value === 'function' ? value() : value; }`;
}

export class WebKitPage {
  constructor(context, handle) {
    this.ctx = context;
    this.handle = handle;
    this.listeners = { pageerror: [], dialog: [], close: [] };
    this.closed = false;
    this.lastUrl = 'about:blank';
    this.viewport = null;
    this.keyboard = new Keyboard(this);
    this.mouse = new Mouse(this);
    this.clock = new WebKitClock(this);
  }

  context() { return this.ctx; }
  url() { return this.lastUrl; }
  isClosed() { return this.closed; }
  viewportSize() { return this.viewport; }

  on(event, handler) {
    (this.listeners[event] ??= []).push(handler);
    if (event === 'dialog') this.watchDialogs();
    return this;
  }

  /** While dialog listeners exist, looks for an open dialog every 100 ms, as a test may wait on its own side. */
  async watchDialogs() {
    if (this.watching) return;
    this.watching = true;
    while (!this.closed && !this.ctx.closed && this.listeners.dialog.length) {
      await sleep(100);
      await this.settleDialogs().catch(() => {});
    }
    this.watching = false;
  }

  off(event, handler) {
    this.listeners[event] = (this.listeners[event] ?? []).filter((h) => h !== handler);
    return this;
  }

  /**
   * Runs `body` (a function source) in the page with `args`; collects errors and the address. The
   * value comes back as JSON text, as WebKit's own result encoding does not keep the order of an
   * object's members; an element comes back as a WebDriver reference.
   */
  async script(body, ...args) {
    const source = `return (async (...a) => {
      const r = await (${body})(...a);
      const e = (window.__tavloPageErrors || []).splice(0);
      const el = r instanceof Element;
      return { j: el || r === undefined ? null : JSON.stringify(r), el: el ? r : null, u: r === undefined, e, h: location.href };
    })(...arguments);`;
    for (let attempt = 0; ; attempt++) {
      try {
        const out = await this.ctx.exclusive(this.handle, (d) => d.executeScript(source, ...args));
        if (out === null) {  // a dialog opened while the script ran: its value is gone, its effects are not
          await this.settleDialogs();
          return undefined;
        }
        this.lastUrl = out.h;
        for (const message of out.e) for (const h of this.listeners.pageerror) h(new Error(message));
        return out.u ? undefined : out.el ?? JSON.parse(out.j);
      } catch (err) {
        if (isAlertOpen(err)) { await this.settleDialogs(); continue; }
        if (isNavigating(err) && attempt < 20) { await sleep(50); continue; }
        throw err;
      }
    }
  }

  /** Runs a WebDriver input action, then answers any dialog it opened. */
  async act(fn) {
    try {
      await this.ctx.exclusive(this.handle, fn);
    } catch (err) {
      if (!isAlertOpen(err)) throw err;
    }
    await this.settleDialogs();
  }

  /** Hands each open dialog to the 'dialog' listeners (or dismisses it, as Playwright does without one). */
  async settleDialogs() {
    for (;;) {
      const handled = await this.ctx.exclusive(this.handle, async (d) => {
        let alert, message;
        try {
          alert = await d.switchTo().alert();
          message = await alert.getText();
        } catch (err) {
          if (err instanceof wdError.NoSuchAlertError) return false;
          throw err;
        }
        const handlers = this.listeners.dialog;
        if (!handlers.length) { await alert.dismiss(); return true; }
        const type = this.ctx.reported('dialogs.log').at(-1) ?? 'alert';
        let decided;
        const decision = new Promise((ok) => { decided = ok; });
        const dialog = {
          message: () => message,
          type: () => type,
          defaultValue: () => '',
          accept: async (text) => { if (text !== undefined) await alert.sendKeys(text); await alert.accept(); decided(); },
          dismiss: async () => { await alert.dismiss(); decided(); },
        };
        for (const h of handlers) h(dialog);
        await Promise.race([decision, sleep(5000).then(() => alert.dismiss().catch(() => {}))]);
        return true;
      });
      if (!handled) return;
    }
  }

  async goto(url) {
    await this.act((d) => d.get(url));
    this.lastUrl = await this.script('() => location.href');
  }

  async reload() {
    await this.act((d) => d.navigate().refresh());
    this.lastUrl = await this.script('() => location.href');
  }

  async title() { return this.script('() => document.title'); }

  async content() { return this.script('() => document.documentElement.outerHTML'); }

  async evaluate(fn, arg) {
    return this.script(`(arg) => (${callable(fn)})(arg)`, arg);
  }

  /** Polls `fn` in the page (real timers, so a paused page clock does not stop the wait). */
  async waitForFunction(fn, arg, options = {}) {
    const timeout = options.timeout || 30_000;
    const deadline = Date.now() + timeout;
    for (;;) {
      const out = await this.script(`async (arg, budget) => {
        const wait = (ms) => new Promise((ok) => (window.__tavloRealTimers?.setTimeout ?? setTimeout)(ok, ms));
        const now = window.__tavloRealTimers?.now ?? Date.now;
        const end = now() + budget;
        for (;;) {
          const v = await (${callable(fn)})(arg);
          if (v) return { done: true, v };
          if (now() >= end) return { done: false };
          await wait(20);
        }
      }`, arg, Math.max(0, Math.min(1000, deadline - Date.now())));
      // No answer (undefined): a dialog opened while the poll ran took its value; ask again.
      if (out?.done) return out.v;
      if (Date.now() >= deadline) throw new Error(`waitForFunction: timed out after ${timeout} ms`);
    }
  }

  async waitForLoadState(state = 'load') {
    await this.waitForFunction('document.readyState === "complete"');
    if (state === 'networkidle') await sleep(500);
  }

  async waitForSelector(selector, options = {}) {
    await this.locator(selector).waitFor(options);
  }

  async waitForTimeout(ms) { await sleep(ms); }

  async setViewportSize(size) {
    this.viewport = { ...size };
    let outer = { ...size };
    for (let i = 0; i < 3; i++) {
      await this.ctx.exclusive(this.handle, (d) => d.manage().window().setRect(outer));
      const [w, h] = await this.script('() => [innerWidth, innerHeight]');
      if (w === size.width && h === size.height) return;
      // The outer size is never below the inner one: a reading taken mid-resize must not ask for less.
      outer = { width: Math.max(size.width, outer.width + size.width - w), height: Math.max(size.height, outer.height + size.height - h) };
      await sleep(50);
    }
  }

  async emulateMedia({ colorScheme }) {
    if (colorScheme) await this.ctx.control({ colorScheme }, this.handle);
    await sleep(100);  // the engine re-evaluates media queries after the theme setting's notification
  }

  async waitForEvent(event, options = {}) {
    const deadline = Date.now() + (options.timeout ?? 30_000);
    const due = () => { if (Date.now() > deadline) throw new Error(`waitForEvent('${event}') timed out`); };
    if (event === 'popup') {
      for (;; due(), await sleep(50)) {
        const [handle] = await this.ctx.newHandles();
        if (handle) return this.ctx.adopt(handle, false);
      }
    }
    if (event === 'close') {
      for (;; due(), await sleep(50)) {
        if (!(await this.ctx.liveHandles()).includes(this.handle)) { this.markClosed(); return this; }
      }
    }
    if (event === 'filechooser') {
      for (;; due(), await sleep(50)) {
        const chooser = await this.script('() => { const c = window.__tavloFileChooser; window.__tavloFileChooser = null; return c ? { multiple: c.multiple } : null; }');
        if (chooser) return new FileChooser(this, { ...chooser, input: await this.script('() => window.__tavloFileChooserInput') });
      }
    }
    if (event === 'download') {
      const seen = this.ctx.reported('downloads.log').length;
      for (;; due(), await sleep(50)) {
        const done = this.ctx.reported('downloads.log');
        if (done.length > seen) return new Download(done[seen]);
      }
    }
    throw new Error(`waitForEvent('${event}') is not available in WebKit`);
  }

  markClosed() {
    if (this.closed) return;
    this.closed = true;
    for (const h of this.listeners.close) h(this);
  }

  async close() {
    if (this.closed) return;
    await this.ctx.exclusive(this.handle, (d) => d.close()).catch(() => {});
    this.ctx.current = null;
    this.markClosed();
  }

  locator(selector, options) { return new Locator(this, []).locator(selector, options); }
  getByRole(role, options = {}) { return new Locator(this, [roleStep(role, options)]); }

  // Playwright's selector-first shorthands.
  click(selector, options) { return this.locator(selector).click(options); }
  dblclick(selector, options) { return this.locator(selector).dblclick(options); }
  fill(selector, value) { return this.locator(selector).fill(value); }
  press(selector, key) { return this.locator(selector).press(key); }
  type(selector, text) { return this.locator(selector).type(text); }
  hover(selector) { return this.locator(selector).hover(); }
  focus(selector) { return this.locator(selector).focus(); }
  check(selector) { return this.locator(selector).check(); }
  textContent(selector) { return this.locator(selector).textContent(); }
  innerText(selector) { return this.locator(selector).innerText(); }
  innerHTML(selector) { return this.locator(selector).innerHTML(); }
  inputValue(selector) { return this.locator(selector).inputValue(); }
  getAttribute(selector, name) { return this.locator(selector).getAttribute(name); }
  isVisible(selector) { return this.locator(selector).isVisible(); }
  isDisabled(selector) { return this.locator(selector).isDisabled(); }
  selectOption(selector, values) { return this.locator(selector).selectOption(values); }
  dispatchEvent(selector, type, init) { return this.locator(selector).dispatchEvent(type, init); }
  setInputFiles(selector, files) { return this.locator(selector).setInputFiles(files); }
  $eval(selector, fn, arg) { return this.locator(selector).first().evaluate(fn, arg); }
  $$eval(selector, fn, arg) { return this.locator(selector).evaluateAll(fn, arg); }
}

function roleStep(role, { name, exact } = {}) {
  return { role, name: name instanceof RegExp ? { re: name.source, flags: name.flags } : name, exact: !!exact };
}

class Locator {
  constructor(page, steps) {
    this.page = page;
    this.steps = steps;
  }

  /** CSS, chained with Playwright's " >> " and its nth=N. */
  locator(selector, { hasText, has } = {}) {
    const steps = [...this.steps];
    for (const part of selector.split(/\s+>>\s+/)) {
      const nth = /^nth=(-?\d+)$/.exec(part);
      steps.push(nth ? { nth: Number(nth[1]) } : { css: part });
    }
    if (hasText !== undefined) steps.push({ hasText: String(hasText) });
    if (has) steps.push({ has: has.steps });
    return new Locator(this.page, steps);
  }
  getByRole(role, options) { return new Locator(this.page, [...this.steps, roleStep(role, options)]); }
  nth(n) { return new Locator(this.page, [...this.steps, { nth: n }]); }
  first() { return this.nth(0); }
  last() { return this.nth(-1); }

  /** Runs `body(elements, ...args)` in the page on what the steps find now. */
  all(body, ...args) {
    return this.page.script(`(steps, ...rest) => { ${RESOLVER}; return (${body})(resolveSteps(steps), ...rest); }`, this.steps, ...args);
  }

  /** Runs `body(element, ...args)` on the first match, waiting for one to exist. */
  async one(body, ...args) {
    const deadline = Date.now() + ACTION_TIMEOUT;
    for (;;) {
      const out = await this.all(`(els, ...rest) => els.length ? { v: (${body})(els[0], ...rest) } : null`, ...args);
      if (out) return out.v;
      if (Date.now() > deadline) throw new Error(`no element for ${JSON.stringify(this.steps)}`);
      await sleep(30);
    }
  }

  count() { return this.all('(els) => els.length'); }
  evaluate(fn, arg) { return this.one(`(el, arg) => (${callable(fn)})(el, arg)`, arg); }
  evaluateAll(fn, arg) { return this.all(`(els, arg) => (${callable(fn)})(els, arg)`, arg); }
  textContent() { return this.one('(el) => el.textContent'); }
  // WebKit ends an element's innerText with the line break of a trailing block child, which
  // Chromium leaves out; the tests compare the lines a reader sees.
  innerText() { return this.one('(el) => el.innerText.replace(/\\n+$/, "")'); }
  innerHTML() { return this.one('(el) => el.innerHTML'); }
  inputValue() { return this.one('(el) => el.value'); }
  getAttribute(name) { return this.one('(el, name) => el.getAttribute(name)', name); }
  allTextContents() { return this.all('(els) => els.map((el) => el.textContent)'); }
  allInnerTexts() { return this.all('(els) => els.map((el) => el.innerText.replace(/\\n+$/, ""))'); }
  isVisible() { return this.all(`(els) => { ${VISIBLE}; return isShown(els[0]); }`); }
  isHidden() { return this.isVisible().then((v) => !v); }
  isDisabled() { return this.one(`(el) => { ${DISABLED}; return isDisabled(el); }`); }
  isEnabled() { return this.isDisabled().then((v) => !v); }
  isChecked() { return this.one('(el) => el.checked ?? el.getAttribute("aria-checked") === "true"'); }
  focus() { return this.one('(el) => el.focus()'); }
  dispatchEvent(type, init = {}) { return this.one(`(el, type, init) => { ${DISPATCH}; dispatchTyped(el, type, init); }`, type, init); }
  fill(value) { return this.one(`(el, value) => { ${FILL}; fillField(el, value); }`, String(value)); }
  selectOption(values) { return this.one(`(el, values) => { ${SELECT}; return selectOptions(el, values); }`, values); }

  async boundingBox() {
    return this.one(`(el) => { ${VISIBLE};
      if (!isShown(el)) return null;
      const r = el.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }`);
  }

  async waitFor({ state = 'visible', timeout = 30_000 } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const ok = await this.all(`(els, state) => { ${VISIBLE};
        const shown = isShown(els[0]);
        return state === 'attached' ? els.length > 0 : state === 'detached' ? els.length === 0 : state === 'hidden' ? !shown : shown;
      }`, state);
      if (ok) return;
      if (Date.now() > deadline) throw new Error(`locator.waitFor(${state}) timed out for ${JSON.stringify(this.steps)}`);
      await sleep(30);
    }
  }

  /**
   * The element once it is attached, visible, enabled and still for two animation frames, as
   * Playwright waits before acting; returned as a WebDriver element reference.
   */
  async actionable() {
    const deadline = Date.now() + ACTION_TIMEOUT;
    for (;;) {
      const el = await this.all(`async (els) => { ${VISIBLE}; ${DISABLED};
        const el = els[0];
        if (!isShown(el) || isDisabled(el)) return null;
        const frame = () => new Promise((ok) => (window.__tavloRealTimers?.requestAnimationFrame ?? requestAnimationFrame)(ok));
        const box = () => JSON.stringify(el.getBoundingClientRect());
        const before = box();
        await frame(); await frame();
        if (box() !== before) return null;
        el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        return el;
      }`);
      if (el) return el;
      if (Date.now() > deadline) throw new Error(`no actionable element for ${JSON.stringify(this.steps)}`);
      await sleep(30);
    }
  }

  /** Acts on the element, retrying while something else covers it or it moves, as Playwright does. */
  async withElement(action) {
    const deadline = Date.now() + ACTION_TIMEOUT;
    for (;;) {
      const el = await this.actionable();
      try {
        await this.page.act((d) => action(d, el));
        return;
      } catch (err) {
        if (!isRetryable(err) || Date.now() > deadline) throw err;
        await sleep(50);
      }
    }
  }

  async click(options = {}) {
    if (options.modifiers?.length) throw new Error('click modifiers are not supported in WebKit');
    const count = options.clickCount ?? 1;
    await this.withElement((d, el) => {
      // WebKit's automation releases every button as the left one (mouseup button 0 and a click
      // follow the context menu, closing what it opened), so a right click is dispatched in the page.
      if (options.button === 'right') return d.executeScript(`const el = arguments[0]; ${DISPATCH};
        const r = el.getBoundingClientRect(), at = { clientX: r.x + r.width / 2, clientY: r.y + r.height / 2, button: 2, buttons: 2 };
        dispatchTyped(el, 'mousedown', at); dispatchTyped(el, 'contextmenu', at); dispatchTyped(el, 'mouseup', { ...at, buttons: 0 });`, el);
      if (options.position) {
        return d.actions().move({ origin: el, x: 0, y: 0 }).perform()
          .then(() => this.page.script('(el) => el.getBoundingClientRect().toJSON()', el))
          .then((r) => this.page.mouse.clickRaw(d, r.x + options.position.x, r.y + options.position.y, 'left', count));
      }
      if (count === 2) return d.actions().doubleClick(el).perform();
      return el.click();
    });
  }

  dblclick() { return this.click({ clickCount: 2 }); }

  async hover() {
    await this.withElement((d, el) => d.actions().move({ origin: el }).perform());
  }

  async check() {
    if (!(await this.isChecked())) await this.click();
  }

  async press(key) {
    await this.focus();
    await this.page.keyboard.press(key);
  }

  async type(text) {
    await this.focus();
    await this.page.keyboard.type(text);
  }

  /** The first match as a WebDriver element reference, waiting for one to exist. */
  async element() {
    const deadline = Date.now() + ACTION_TIMEOUT;
    for (;;) {
      const el = await this.all('(els) => els[0] ?? null');
      if (el) return el;
      if (Date.now() > deadline) throw new Error(`no element for ${JSON.stringify(this.steps)}`);
      await sleep(30);
    }
  }

  async setInputFiles(files) {
    await setFiles(this.page, await this.element(), files);
  }
}

/** Sets a file input's files: paths, or { name, mimeType, buffer } written to a temporary folder first. */
async function setFiles(page, input, files) {
  const list = (Array.isArray(files) ? files : [files]).map((f) => {
    if (typeof f === 'string') return resolve(f);
    const path = join(mkdtempSync(join(tmpdir(), 'tavlo-wk-upload-')), basename(f.name));
    writeFileSync(path, f.buffer);
    return path;
  });
  await page.act(() => input.sendKeys(list.join('\n')));
}

class Keyboard {
  constructor(page) { this.page = page; }

  async press(name) {
    const keys = keyChord(name);
    await this.page.act((d) => {
      let a = d.actions();
      for (const k of keys) a = a.keyDown(k);
      for (const k of [...keys].reverse()) a = a.keyUp(k);
      return a.perform();
    });
  }

  async down(name) { await this.page.act((d) => d.actions().keyDown(keyChord(name)[0]).perform()); }
  async up(name) { await this.page.act((d) => d.actions().keyUp(keyChord(name)[0]).perform()); }
  async type(text) { await this.page.act((d) => d.actions().sendKeys(text).perform()); }
  async insertText(text) { await this.page.script('(t) => document.execCommand("insertText", false, t)', text); }
}

const BUTTONS = { left: Button.LEFT, middle: Button.MIDDLE, right: Button.RIGHT };

class Mouse {
  constructor(page) { this.page = page; }

  at(d, x, y) { return d.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }); }

  clickRaw(d, x, y, button = 'left', count = 1) {
    let a = this.at(d, x, y);
    for (let i = 0; i < count; i++) a = a.press(BUTTONS[button]).release(BUTTONS[button]);
    return a.perform();
  }

  async click(x, y, { button = 'left', clickCount = 1 } = {}) {
    await this.page.act((d) => this.clickRaw(d, x, y, button, clickCount));
  }

  async dblclick(x, y, { button = 'left' } = {}) { await this.click(x, y, { button, clickCount: 2 }); }

  async move(x, y) { await this.page.act((d) => this.at(d, x, y).perform()); }
  async down({ button = 'left' } = {}) { await this.page.act((d) => d.actions().press(BUTTONS[button]).perform()); }
  async up({ button = 'left' } = {}) { await this.page.act((d) => d.actions().release(BUTTONS[button]).perform()); }

  async wheel(deltaX, deltaY) {
    await this.page.act((d) => d.actions().scroll(0, 0, Math.round(deltaX), Math.round(deltaY), Origin.VIEWPORT).perform());
  }
}

class FileChooser {
  constructor(page, { input, multiple }) {
    this.page = page;
    this.input = input;
    this.multiple = multiple;
  }

  isMultiple() { return this.multiple; }
  element() { return this.input; }

  async setFiles(files) {
    await setFiles(this.page, this.input, files);
  }
}

class Download {
  constructor(path) { this.file = path; }
  suggestedFilename() { return basename(this.file); }
  async path() { return this.file; }
  async saveAs(to) { writeFileSync(to, readFileSync(this.file)); }
}
