// The roll-call page holds room at its foot for the round's list to grow into, so the page's
// scroll height (whose change repaints the whole page area in WebKit) stays put while a draw
// settles; at rest the page must end exactly where it would without that room.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

// Enough students for the page to scroll; the first six make a full row of the round's list at
// 1120 px (six columns), so the next draw starts a new row.
const students = Array.from({ length: 60 }, (_, i) => ({ no: i + 1, name: `学生${String(i + 1).padStart(2, '0')}` }));
const record = (extra) => ({
  rosterName: '测试名单', classes: [{ id: 'T1', title: '测试班', students }], activeClassId: 'T1',
  selected: 'cls:T1', soundOn: false, drawnByClass: { T1: [1, 2, 3, 4, 5, 6] }, ...extra,
});

/**
 * The page area's scroll height beside the one it has with the page's room let go, after two
 * frames (on a paused clock, `frames` runs them).
 */
const heights = async (page, frames) => page.evaluate(async (paused) => {
  if (!paused) await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  const area = document.getElementById('pageArea');
  const box = document.querySelector('.classroom');
  const { minHeight, marginBottom } = box.style;
  const shown = area.scrollHeight;
  box.style.minHeight = '';
  box.style.marginBottom = '';
  const natural = area.scrollHeight;
  box.style.minHeight = minHeight;
  box.style.marginBottom = marginBottom;
  return { shown, natural, held: minHeight !== '' };
}, await frames?.() ?? false);

// Per animation frame from the press: the page area's scroll height and the round's chips.
const WATCH_HEIGHT = `
  window.__frames = [];
  const look = () => {
    window.__frames.push({ height: document.getElementById('pageArea').scrollHeight,
      chips: document.querySelectorAll('.round-panel .name-chip').length,
      paper: document.getElementById('confettiCanvas')?.width > 0 });
    requestAnimationFrame(look);
  };
  addEventListener('DOMContentLoaded', () => requestAnimationFrame(look));
`;

test('a draw that starts a new row of the round\'s list leaves the page\'s height alone until the paper has flown, then the page ends where it would without the room', async () => {
  const { page, context, errors, close } = await openPage(browser, server, { state: record({}) });
  await context.addInitScript(WATCH_HEIGHT);
  await page.reload();
  await pauseClock(page, new Date('2025-03-03T08:00:00'));
  await page.waitForSelector('#btnPick');
  const frames34 = async () => { await page.clock.runFor(34); return true; };
  const before = await heights(page, frames34);
  assert.ok(before.held && before.shown === before.natural, `at rest: ${JSON.stringify(before)}`);
  assert.ok(before.shown > (await page.evaluate(() => document.getElementById('pageArea').clientHeight)), 'the page scrolls');

  await page.evaluate(() => { window.__frames.length = 0; });
  await page.click('#btnPick');
  await page.clock.runFor(2600); // the draw, its lists and the paper's start
  const frames = await page.evaluate(() => window.__frames);
  const listed = frames.findIndex((f) => f.chips === 7);
  assert.ok(listed > 0, 'the new chip is listed');
  assert.ok(await page.evaluate(() => {
    const chips = [...document.querySelectorAll('.round-panel .name-chip')].map((c) => c.getBoundingClientRect().top);
    return chips[6] > chips[5];
  }), 'the new chip starts a row of its own');
  const flying = frames.slice(listed).findIndex((f) => f.paper);
  assert.ok(flying >= 0, 'the paper flies after the lists');
  const moved = frames.slice(0, listed + flying + 1).filter((f) => f.height !== before.shown);
  assert.deepEqual(moved, [], `the page's height stays ${before.shown} px until the paper flies`);

  await page.clock.runFor(2000); // the paper has ended
  const after = await heights(page, frames34);
  assert.ok(after.held && after.shown === after.natural && after.shown > before.shown, `settled: ${JSON.stringify(after)}`);
  assert.deepEqual(errors, []);
  await close();
});

test('at rest the page ends where it would without the room: at start, after an undo, with another class, in a narrow window', async () => {
  const two = record({});
  two.classes.push({ id: 'T2', title: '二班', students: students.slice(0, 20) });
  const { page, errors, close } = await openPage(browser, server, { state: two });
  await page.waitForSelector('#btnPick');
  const steps = [
    ['at start', async () => {}],
    ['after a draw and its undo', async () => {
      await page.click('#btnPick');
      await page.waitForFunction(() => !document.getElementById('btnUndo').disabled, null, { timeout: 15_000 });
      await page.click('#btnUndo');
      await page.waitForFunction(() => document.getElementById('btnUndo').disabled);
    }],
    ['with another class shown', async () => {
      await page.click('[data-class-id="T2"]');
      await page.waitForFunction(() => document.getElementById('tbTitle')?.textContent === '二班');
    }],
    ['in a narrow window', () => page.setViewportSize({ width: 760, height: 700 })],
  ];
  for (const [when, step] of steps) {
    await step();
    const h = await heights(page);
    assert.ok(h.held && h.shown === h.natural, `${when}: ${JSON.stringify(h)}`);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('a row of chips is as tall with a badge as without one', async () => {
  // Three of the six least called have never been called (a badge), three have once (a count);
  // one student is away today (a badge among the whole class's chips).
  const counts = Object.fromEntries(students.map((s) => [String(s.no), s.no <= 3 ? 0 : s.no <= 6 ? 1 : 2]));
  const { page, errors, close } = await openPage(browser, server, {
    state: record({ drawnByClass: {}, pickCountsByClass: { T1: counts }, absentByClass: undefined }),
  });
  await page.waitForSelector('.least-panel .badge-new');
  await page.click('.absent-panel .name-chip[data-no="20"]');
  await page.waitForSelector('.absent-panel .badge-away');
  const rows = await page.evaluate(() => ['.least-panel', '.absent-panel'].map((panel) => {
    const chips = [...document.querySelectorAll(`${panel} .name-chip`)];
    return { panel, badges: chips.filter((c) => c.querySelector('[class^="badge-"]')).length,
      heights: [...new Set(chips.map((c) => c.getBoundingClientRect().height))] };
  }));
  for (const { panel, badges, heights: h } of rows) {
    assert.ok(badges > 0 && badges < 60, `${panel}: badges and plain chips both shown`);
    assert.equal(h.length, 1, `${panel}: chip heights ${h}`);
  }
  assert.deepEqual(errors, []);
  await close();
});
