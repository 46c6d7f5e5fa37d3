// A tool field typed into with the real keyboard, then one real click on the tool's key: the
// field is committed and the click counts, in the shipped engine with real X events (the commit
// redraws the page; a key replaced under the pointer between press and release loses the click).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, stopDisplay, x } from './support.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

let display, tavlo;
before(async () => {
  display = await startDisplay({ width: 1920, height: 1080 });
  tavlo = await startAutomatedTavlo({ display });
});
after(async () => {
  await tavlo?.stop();
  await stopDisplay(display);
});

/** Clicks into the field with the pointer, selects what it holds and types `text` with real keys. */
async function typeInto(css, text) {
  await tavlo.click(await tavlo.find(css));
  await x(display, 'xdotool', ['key', '--clearmodifiers', 'ctrl+a']);
  await x(display, 'xdotool', ['type', '--delay', '30', text]);
  await tavlo.waitForPage(`${css} to hold ${text}`, (c, t) => document.querySelector(c)?.value === t, { args: [css, text] });
}

// What shows that the first click acted, on the typed value.
const CASES = [
  {
    tool: 'timer', field: '#timerMin', typed: '1', key: '[data-action="timer-toggle"]',
    started: () => document.querySelector('[data-action="timer-toggle"]')?.textContent.trim() === '暂停'
      && /^0[01]:[0-5]\d$/.test(document.querySelector('#timerTime')?.textContent ?? '')
      && document.querySelector('#timerTime').textContent <= '01:00',
  },
  {
    tool: 'number', field: '[data-action="number-max"]', typed: '3', key: '[data-action="number-draw"]',
    saved: (s) => s.numMax === 3 && (s.history ?? []).some((h) => h.kind === '随机数字'),
  },
];

for (const c of CASES) {
  test(`${c.tool}: typed into ${c.field}, then one click on its key with the real pointer — the click counts`, async () => {
    await tavlo.click(await tavlo.find(`[data-action="side-nav"][data-route="tool:${c.tool}"]`));
    await tavlo.waitForElement(c.key);
    await typeInto(c.field, c.typed);
    await tavlo.click(await tavlo.find(c.key));
    if (c.started) assert.ok(await tavlo.waitForPage(`${c.tool} to start on the first click`, c.started, { timeoutMs: 10_000 }));
    if (c.saved) assert.ok(await tavlo.waitForState(`${c.tool}: the typed value and the draw saved`, c.saved, { timeoutMs: 10_000 }));
  });
}
