// The deck holds a fixed height so a draw repaints only the deck; the hold must always be the
// height its content takes, or the readout would spill over the keys or leave a gap.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const students = Array.from({ length: 12 }, (_, i) => ({ no: i + 1, name: `学生${i + 1}` }));
const record = (extra) => ({
  rosterName: '测试名单', classes: [{ id: 'T1', title: '测试班', students }], activeClassId: 'T1',
  selected: 'cls:T1', soundOn: false, ...extra,
});

/** The held height beside the height the content takes with the hold let go, after layout settles. */
const deckHold = (page) => page.evaluate(async () => {
  await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  const deck = document.querySelector('.deck');
  const { height, contain } = deck.style;
  const held = deck.getBoundingClientRect().height;
  deck.style.height = '';
  deck.style.contain = '';
  const natural = deck.getBoundingClientRect().height;
  deck.style.height = height;
  deck.style.contain = contain;
  return { contain, held, natural };
});

function assertFits(hold, when) {
  assert.equal(hold.contain, 'size layout', `${when}: held`);
  assert.ok(Math.abs(hold.held - hold.natural) < 1, `${when}: held ${hold.held} px, content ${hold.natural} px`);
}

test('the held deck is as tall as its content: at render, during a draw, after a resize and a new scale', async () => {
  // The largest readout (seat numbers at 160 %) is taller than the idle one, and the slow speed
  // keeps the draw running while it is measured.
  const { page, close } = await openPage(browser, server, {
    state: record({ stageScale: 1.6, primaryMode: 'number', pickSpeed: 1.8 }),
  });
  await page.waitForSelector('#btnPick');
  assertFits(await deckHold(page), 'idle');

  await page.click('#btnPick');
  await page.waitForFunction(() => document.getElementById('deckLed').classList.contains('busy'));
  assertFits(await deckHold(page), 'drawing');
  await page.waitForFunction(() => !document.getElementById('deckLed').classList.contains('busy'));
  assertFits(await deckHold(page), 'settled');

  await page.setViewportSize({ width: 760, height: 700 });
  assertFits(await deckHold(page), 'narrow window');

  await page.evaluate(() => document.documentElement.style.setProperty('--stage-scale', '0.8'));
  assertFits(await deckHold(page), 'smaller readout');
  await close();
});
