// Keyboard shortcuts and routes that come from storage.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

/** Sends a key-down from the focused element and tells whether the page dropped its default. */
const keyDown = (page, init) => page.evaluate((i) => {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...i });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event.defaultPrevented;
}, init);

// With the page's clock paused a started draw stays running, however slow the machine.
const freezeClock = (page) => pauseClock(page);

const rolling = (page) => page.evaluate(() => document.getElementById('deckLed')?.classList.contains('busy') === true);

test('which shortcuts apply where: applied ones drop the default, the rest keep it', async () => {
  const cases = [
    { route: 'tool:dice', key: { key: 'z', ctrlKey: true }, applies: false },
    { route: 'tool:dice', key: { key: 'r', ctrlKey: true }, applies: false },
    { route: 'tool:dice', key: { key: 'Enter', ctrlKey: true }, applies: false },
    { route: 'classroom', key: { key: 'z', ctrlKey: true }, applies: false },
    { route: 'cls:C101', key: { key: 'f', ctrlKey: true }, applies: false },
    { route: 'cls:C101', key: { key: 'Z', metaKey: true, shiftKey: true }, applies: true },
    { route: 'tool:dice', key: { key: 'F', ctrlKey: true, shiftKey: true }, applies: true },
  ];
  for (const { route, key, applies } of cases) {
    const { page, close } = await openPage(browser, server, { state: { selected: route, activeClassId: 'C101', classes: demo() } });
    assert.equal(await keyDown(page, key), applies, `${JSON.stringify(key)} on ${route}`);
    await close();
  }
});

test('Ctrl+Enter on "classroom" and Ctrl+Shift+R on a class route start a draw', async () => {
  const cases = [
    { route: 'classroom', key: { key: 'Enter', ctrlKey: true }, draws: true },
    { route: 'cls:C101', key: { key: 'R', ctrlKey: true, shiftKey: true }, draws: true },
    { route: 'tool:dice', key: { key: 'Enter', ctrlKey: true }, draws: false },
  ];
  for (const { route, key, draws } of cases) {
    const { page, close } = await openPage(browser, server, { state: { selected: route, activeClassId: 'C101', classes: demo() } });
    await freezeClock(page);
    assert.equal(await keyDown(page, key), draws);
    if (draws) assert.equal(await rolling(page), true, `${route}`);
    else assert.equal(await page.locator('#deckLed').count(), 0, 'no roll-call page was drawn');
    await close();
  }
});

test('a held key acts once: the repeats it sends keep their default dropped and do nothing more', async () => {
  const { page, close } = await openPage(browser, server, { state: { selected: 'cls:C101', activeClassId: 'C101', classes: demo() } });
  const repeats = async (key) => {
    const dropped = [];
    for (let i = 0; i < 3; i++) dropped.push(await keyDown(page, { ...key, repeat: true }));
    return dropped;
  };
  const drawn = (count) => page.waitForFunction((n) => !document.getElementById('deckLed')?.classList.contains('busy')
    && document.querySelector('.side-item.active .side-badge')?.textContent === `${n}/20`, count);
  const draw = { key: 'Enter', ctrlKey: true };
  assert.equal(await keyDown(page, draw), true);
  await drawn(1);
  // Held on past the end of the draw: no second one starts.
  assert.deepEqual(await repeats(draw), [true, true, true]);
  assert.equal(await rolling(page), false, 'a repeat started a draw');
  assert.equal(await keyDown(page, draw), true);
  await drawn(2);
  const undo = { key: 'z', ctrlKey: true };
  assert.equal(await keyDown(page, undo), true);
  assert.deepEqual(await repeats(undo), [true, true, true]);
  await drawn(1);
  const mini = { key: 'F', ctrlKey: true, shiftKey: true };
  assert.equal(await keyDown(page, mini), true);
  assert.deepEqual(await repeats(mini), [true, true, true]);
  assert.equal(await page.evaluate(() => document.body.classList.contains('mini-mode')), true, 'the capsule stays');
  await close();
});

test('Ctrl+, opens the settings from anywhere, the search box included', async () => {
  const { page, close } = await openPage(browser, server);
  await page.focus('#searchIn');
  await page.keyboard.press('Control+Comma');
  const saved = await storedState(page);
  assert.equal(saved.selected, 'settings');
  assert.deepEqual(await page.$$eval('.side-item.active', (els) => els.map((e) => e.dataset.route)), ['settings']);
  await close();
});

test('a real Ctrl+Z after a draw undoes it on the class route', async () => {
  const { page, close } = await openPage(browser, server);
  await page.keyboard.press('Control+Enter');
  await page.waitForFunction(() => !document.getElementById('deckLed')?.classList.contains('busy'));
  await page.waitForFunction(() => document.querySelector('.side-item.active .side-badge')?.textContent === '1/20');
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => document.querySelector('.side-item.active .side-badge')?.textContent === '0/20');
  await close();
});

test('routes from storage that are not in the table draw the roll-call page without errors', async () => {
  for (const selected of ['bogus', '', 'cls:', 'cls:ghost', 'CLASSROOM', 'tool:', 'tool:nope', 42, null, ['history']]) {
    const { page, errors, close } = await openPage(browser, server, { state: { selected, activeClassId: 'C101', classes: demo() } });
    assert.deepEqual(errors.map(String), [], `route ${JSON.stringify(selected)}`);
    assert.equal(await page.locator('.side-item').count(), 17, `sidebar drawn for ${JSON.stringify(selected)}`);
    const isTool = typeof selected === 'string' && selected.startsWith('tool:');
    if (!isTool) assert.equal(await page.textContent('#tbTitle'), '初一 1 班', `roll-call page for ${JSON.stringify(selected)}`);
    await page.click('.side-item[data-route="cls:C102"]');
    assert.equal((await storedState(page)).activeClassId, 'C102', 'navigation still works');
    await close();
  }
});

function demo() {
  const seats = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `学生${i + 1}` }));
  return [
    { id: 'C101', title: '初一 1 班', group: '初一年级', students: seats(20) },
    { id: 'C102', title: '初一 2 班', group: '初一年级', students: seats(16) },
  ];
}
