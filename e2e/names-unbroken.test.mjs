// A name is never broken inside itself where the control page shows it large: the deck's
// readout, the round and least-picked grids, the grouping cards, the order list and the
// capsule. A batch wraps between students; a name too wide for its box is shrunk instead.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const NAMES = ['司马昊桐', '上官俊凯', '阿依古丽·买买提', '冯语萱', '欧阳明月', '江晚舟', '陈屿', '诸葛青云', '林一', '王小明',
  '慕容雪儿', '公孙策'];
const CLASS = { id: 'L1', title: '长名班', students: NAMES.map((name, i) => ({ no: i + 1, name })) };

/** Each shown name (or seat-and-name unit) that stands on more than one line or is cut. */
function brokenNames(page, selector) {
  return page.evaluate((sel) => [...document.querySelectorAll(sel)].flatMap((node) => {
    const range = document.createRange();
    range.selectNodeContents(node);
    // Boxes of one line overlap vertically (a pair mixes two sizes); a new line starts below.
    let lines = 0;
    let bottom = -Infinity;
    for (const r of [...range.getClientRects()].filter((q) => q.width > 0).sort((a, b) => a.top - b.top)) {
      if (r.top >= bottom - 1) lines += 1;
      bottom = Math.max(bottom, r.bottom);
    }
    const cut = node.scrollWidth > node.clientWidth + 1;
    return lines > 1 || cut ? [`${node.textContent}: ${lines} lines${cut ? ', cut' : ''}`] : [];
  }), selector);
}

async function drawTen(page) {
  await page.click('#btnPick');
  await page.clock.runFor(2500);
  await page.waitForFunction(() => !document.querySelector('#deckLed.busy'));
}

test('ten long names on the deck, in the grids and in the capsule stay whole', async () => {
  for (const [primaryMode, viewport] of [['number', { width: 1120, height: 780 }], ['name', { width: 760, height: 560 }]]) {
    // Ten students, so the ten drawn are all of them, the longest name among them.
    const ten = { ...CLASS, students: CLASS.students.slice(0, 10) };
    const state = { classes: [ten], activeClassId: 'L1', selected: 'cls:L1', pickCount: 10, primaryMode };
    const { page, close } = await openPage(browser, server, { state, viewport });
    await pauseClock(page);
    await drawTen(page);
    const where = `${primaryMode} at ${viewport.width}`;
    assert.equal(await page.locator('#deckScreen .ro-pair').count(), 10, where);
    assert.deepEqual(await brokenNames(page, '#deckScreen .ro-pair, .name-chip .chip-name'), [], where);
    // The long name is there, whole: shrunk rather than clipped.
    assert.ok((await page.locator('#deckScreen .ro-pair').allTextContents()).some((t) => t.includes('阿依古丽·买买提')));
    await page.keyboard.press('Control+Shift+F');
    await page.waitForFunction(() => document.body.classList.contains('mini-mode'));
    assert.deepEqual(await brokenNames(page, '#miniRes .mini-name'), [], `capsule, ${where}`);
    await close();
  }
});

test('a single long name shrinks on the deck instead of breaking', async () => {
  const state = { classes: [{ ...CLASS, students: [{ no: 3, name: '阿依古丽·买买提阿依古丽' }] }], activeClassId: 'L1',
    selected: 'cls:L1', primaryMode: 'name' };
  const { page, close } = await openPage(browser, server, { state, viewport: { width: 760, height: 560 } });
  await pauseClock(page);
  await page.click('#btnPick');
  await page.clock.runFor(2500);
  await page.waitForFunction(() => document.querySelector('#deckScreen .ro-main.pop'));
  assert.deepEqual(await brokenNames(page, '#deckScreen .ro-main'), []);
  const size = await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('#deckScreen .ro-main')).fontSize));
  assert.ok(size < 46, `shrunk to ${size}px`);
  await close();
});

test('grouping cards and the order list keep every member whole', async () => {
  const cases = [['tool:group', '[data-action="group-make"]', '.group-member'], ['tool:seq', '[data-action="seq-shuffle"]', '.seq-name']];
  for (const [route, key, selector] of cases) {
    const state = { classes: [CLASS], activeClassId: 'L1', selected: route, groupVal: 3 };
    const { page, close } = await openPage(browser, server, { state, viewport: { width: 760, height: 560 } });
    await page.click(key);
    assert.equal(await page.locator(selector).count(), NAMES.length, route);
    assert.deepEqual(await brokenNames(page, selector), [], route);
    await close();
  }
});
