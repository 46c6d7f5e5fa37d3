// Playwright's page clock for WebKit: @sinonjs/fake-timers installed in the page, with the same
// verbs. Time flows after install (a real interval moves it) until pauseAt or setFixedTime; runFor
// then fires timers and animation frames (16 ms apart) in order, as Playwright's clock does. It acts on the
// current document only: a reload after install starts on real time again.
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

export class WebKitClock {
  constructor(page) { this.page = page; }

  async install({ time } = {}) {
    // The timers' code is part of the script itself: the pages' content policy refuses eval.
    await this.page.script(`(now, toFake) => {
      if (window.__tavloClock) return;
      ${fakeTimersSource()}
      const real = { setInterval: setInterval.bind(window), clearInterval: clearInterval.bind(window), now: Date.now };
      const clock = window.__tavloClock = __tavloFakeTimers.withGlobal(window).install({ now: now ?? Date.now(), toFake: toFake.filter((n) => n in window), loopLimit: 100000 });
      let last = real.now();
      const flow = () => { const t = real.now(); clock.tick(t - last); last = t; };
      clock.__flow = (on) => {
        if (clock.__timer) real.clearInterval(clock.__timer);
        clock.__timer = on ? real.setInterval(flow, 16) : null;
        last = real.now();
      };
      clock.__flow(true);
    }`, time === undefined ? null : +time, FAKED);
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
  }

  async setSystemTime(time) {
    await this.installed();
    await this.page.script('(t) => { window.__tavloClock.setSystemTime(t); }', +time);
  }

  async resume() {
    await this.installed();
    await this.page.script('() => { window.__tavloClock.__flow(true); }');
  }
}
