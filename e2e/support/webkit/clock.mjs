// Playwright's page clock for WebKit: @sinonjs/fake-timers installed in the page, with the same
// verbs. Time flows after install (a real interval moves it) until pauseAt or setFixedTime; runFor
// then fires timers and animation frames (16 ms apart) in order, as Playwright's clock does. It acts on the
// context: later documents start on it too (see remember).
import { buildSync } from 'esbuild';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

let bundle;
function fakeTimersSource() {
  bundle ??= buildSync({
    stdin: { contents: "import * as ft from '@sinonjs/fake-timers'; globalThis.__tavloFakeTimers = ft;", resolveDir: dirname(fileURLToPath(import.meta.url)) },
    bundle: true, format: 'iife', platform: 'browser', write: false, logLevel: 'silent',
    external: ['util', 'timers', 'timers/promises', 'perf_hooks'],  // Node-only branches, never taken in a page
    absWorkingDir: resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..'),
  }).outputFiles[0].text;
  return bundle;
}

const FAKED = ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date', 'requestAnimationFrame',
  'cancelAnimationFrame', 'requestIdleCallback', 'cancelIdleCallback', 'performance'];

const INSTALL = `(source, now, toFake) => {
  if (window.__tavloClock) return;
  (0, eval)(source);
  const real = { setInterval: setInterval.bind(window), clearInterval: clearInterval.bind(window), now: Date.now };
  const clock = window.__tavloClock = __tavloFakeTimers.withGlobal(window).install({ now, toFake: toFake.filter((n) => n in window), loopLimit: 100000 });
  let last = real.now();
  const flow = () => { const t = real.now(); clock.tick(t - last); last = t; };
  clock.__flow = (on) => {
    if (clock.__timer) real.clearInterval(clock.__timer);
    clock.__timer = on ? real.setInterval(flow, 16) : null;
    last = real.now();
  };
  clock.__flow(true);
}`;

const REPLAY = `(steps) => {
  const c = window.__tavloClock;
  for (const [verb, t] of steps) {
    if (verb === 'pauseAt') { c.__flow(false); if (t > c.now) c.jump(t - c.now); }
    if (verb === 'setFixedTime') { c.__flow(false); c.setSystemTime(t); }
    if (verb === 'setSystemTime') c.setSystemTime(t);
    if (verb === 'resume') c.__flow(true);
  }
}`;

export class WebKitClock {
  constructor(page) { this.page = page; }

  async install({ time } = {}) {
    const now = time === undefined ? Date.now() : +time;
    await this.page.script(INSTALL, fakeTimersSource(), now, FAKED);
    this.replay = [];
    this.now = now;
    await this.remember();
  }

  /**
   * Later documents of the context start on the same clock, as Playwright's do: installed at the
   * install time, then the pauses and jumps made since, replayed at document start.
   */
  async remember(verb, arg) {
    if (verb) this.replay.push([verb, arg]);
    await this.page.ctx.setClockScript(`(${INSTALL})(${JSON.stringify(fakeTimersSource())}, ${this.now}, ${JSON.stringify(FAKED)});
      (${REPLAY})(${JSON.stringify(this.replay)});`);
  }

  async installed() {
    if (!(await this.page.script('() => !!window.__tavloClock'))) await this.install();
  }

  async pauseAt(time) {
    await this.installed();
    await this.page.script(`(t) => {
      const c = window.__tavloClock;
      c.__flow(false);
      if (t < c.now) throw new Error('Cannot fast-forward to the past');
      c.jump(t - c.now);
    }`, +time);
    await this.remember('pauseAt', +time);
  }

  async runFor(ms) {
    await this.installed();
    // Timer by timer, the page's promise callbacks run between them, and every 250 ms of page
    // time a real task turn (a message-channel turn, which no browser clamps as it clamps nested
    // timeouts) for the rest; in slices of 5 s, so that no one script outlasts WebDriver's limit.
    for (let left = ms; ; left -= 5000) {
      await this.page.script(`async (ms) => {
        const c = window.__tavloClock;
        const end = c.now + ms;
        const channel = new MessageChannel();
        const turn = () => new Promise((ok) => { channel.port1.onmessage = () => ok(); channel.port2.postMessage(0); });
        let lastTurn = c.now;
        for (;;) {
          const due = c.timerHeap?.peek()?.callAt ?? Infinity;
          c.tick(Math.max(0, Math.min(due, end) - c.now));
          for (let i = 0; i < 5; i++) await null;
          if (c.now - lastTurn >= 250 || due > end) { await turn(); lastTurn = c.now; }
          if (due > end) return;
        }
      }`, Math.min(left, 5000));
      if (left <= 5000) break;
    }
  }

  async fastForward(ms) {
    await this.installed();
    await this.page.script('(ms) => { window.__tavloClock.jump(ms); }', ms);
  }

  async setFixedTime(time) {
    await this.installed();
    await this.page.script('(t) => { const c = window.__tavloClock; c.__flow(false); c.setSystemTime(t); }', +time);
    await this.remember('setFixedTime', +time);
  }

  async setSystemTime(time) {
    await this.installed();
    await this.page.script('(t) => { window.__tavloClock.setSystemTime(t); }', +time);
    await this.remember('setSystemTime', +time);
  }

  async resume() {
    await this.installed();
    await this.page.script('() => { window.__tavloClock.__flow(true); }');
    await this.remember('resume');
  }
}
