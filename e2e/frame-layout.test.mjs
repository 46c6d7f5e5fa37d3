// The frame's layout and overlays: narrow window and drawer, top-bar buttons, context menu, toast.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const box = (page, selector) => page.locator(selector).boundingBox();
// Until the drawer's slide and the backdrop's fade have ended, however long a loaded machine takes.
const settle = (page) => page.evaluate(async () => {
  await new Promise((ok) => requestAnimationFrame(() => ok()));
  const moving = [document.getElementById('sidebar'), document.getElementById('drawerMask')]
    .flatMap((el) => el?.getAnimations() ?? []);
  await Promise.all(moving.map((a) => a.finished.catch(() => {})));
});

test('wide window: sidebar beside the page, no menu button, no overlap in the top bar', async () => {
  const { page, close } = await openPage(browser, server);
  assert.equal(await page.isVisible('#menuBtn'), false);
  const side = await box(page, '#sidebar');
  assert.deepEqual([side.x, side.width], [0, 242]);
  const title = await box(page, '#tbTitle');
  const buttons = await box(page, '.tb-right');
  assert.ok(title.x + title.width <= buttons.x, 'title and buttons side by side');
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), true, 'the document does not scroll');
  await close();
});

test('narrow window: the drawer opens and closes with the menu button, the backdrop and an entry', async () => {
  const { page, close } = await openPage(browser, server, { viewport: { width: 800, height: 700 } });
  assert.equal(await page.isVisible('#menuBtn'), true);
  assert.equal(await page.isVisible('#tbSub'), false);
  assert.ok((await box(page, '#sidebar')) === null || (await box(page, '#sidebar')).x < 0, 'closed: out of view');

  await page.click('#menuBtn');
  await settle(page);
  const open = await box(page, '#sidebar');
  assert.deepEqual([open.x, open.width], [0, 272]);
  assert.equal(await page.isVisible('#drawerMask'), true);

  await page.mouse.click(700, 400); // on the backdrop
  await settle(page);
  assert.equal(await page.evaluate(() => document.getElementById('sidebar').classList.contains('open')), false);
  assert.equal(await page.isVisible('#drawerMask'), false);

  await page.click('#menuBtn');
  await settle(page);
  await page.click('.side-item[data-route="tool:coin"]');
  await settle(page);
  assert.equal(await page.evaluate(() => document.getElementById('sidebar').classList.contains('open')), false);
  assert.equal((await storedState(page)).selected, 'tool:coin');
  await close();
});

test('narrow window: Escape closes the open drawer, wherever the focus is', async () => {
  const { page, close } = await openPage(browser, server, { viewport: { width: 800, height: 700 } });
  const isOpen = () => page.evaluate(() => document.getElementById('sidebar').classList.contains('open'));
  await page.click('#menuBtn');
  await settle(page);
  assert.equal(await isOpen(), true);
  await page.keyboard.press('Escape');
  await settle(page);
  assert.equal(await isOpen(), false);
  assert.equal(await page.isVisible('#drawerMask'), false);
  await page.click('#menuBtn');
  await page.focus('#searchIn');
  await page.keyboard.press('Escape');
  assert.equal(await isOpen(), false, 'from the search field too');
  await close();
});

test('widening the window with the drawer open drops the backdrop and closes the drawer', async () => {
  const { page, close } = await openPage(browser, server, { viewport: { width: 800, height: 700 } });
  await page.click('#menuBtn');
  await settle(page);
  await page.setViewportSize({ width: 1120, height: 780 });
  assert.equal(await page.isVisible('#drawerMask'), false);
  await page.click('.side-item[data-route="tool:coin"]');
  assert.equal((await storedState(page)).selected, 'tool:coin', 'the wide page takes clicks');
  await page.setViewportSize({ width: 800, height: 700 });
  await settle(page);
  assert.ok(((await box(page, '#sidebar'))?.x ?? -1) < 0, 'narrow again: closed');
  await close();
});

test('the drawer is at most 82% of a very narrow window', async () => {
  const { page, close } = await openPage(browser, server, { viewport: { width: 300, height: 600 } });
  await page.click('#menuBtn');
  await settle(page);
  assert.equal((await box(page, '#sidebar')).width, 246);
  await close();
});

test('at 580px and less the buttons show icons only and the stage button goes', async () => {
  const { page, close } = await openPage(browser, server, { viewport: { width: 560, height: 700 } });
  assert.equal(await page.isVisible('#stageBtn'), false);
  assert.equal(await page.isVisible('#importBtn .tb-lbl'), false);
  assert.equal(await page.isVisible('#importBtn .tb-ico'), true);
  assert.equal(await page.textContent('#soundBtn'), '音效 开');
  const right = await box(page, '.tb-right');
  assert.ok(right.x + right.width <= 560, 'buttons fit in the window');
  await close();
});

test('mini button only under the shell', async () => {
  for (const shell of [false, true]) {
    const { page, close } = await openPage(browser, server, { shell });
    assert.equal(await page.isVisible('#miniBtn'), shell);
    await close();
  }
});

test('top-bar buttons reach the file picker, the stage and mini mode', async () => {
  const { page, close } = await openPage(browser, server, { shell: true });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importBtn')]);
  assert.equal(chooser.isMultiple(), false);
  await page.click('#stageBtn');
  await page.waitForFunction(() => window.__shellCalls.some((c) => c.name === 'open_external_stage'));
  await page.click('#miniBtn');
  await page.waitForFunction(() => window.__shellCalls.some((c) => c.name === 'enter_mini_mode'));
  await close();
});

test('sound and speech buttons flip their flags, texts and on states', async () => {
  const { page, close } = await openPage(browser, server, { state: { speechOn: false, soundOn: true } });
  const look = () => page.$$eval('#soundBtn, #speechBtn', (els) => els.map((e) => `${e.textContent}${e.classList.contains('on') ? ' *' : ''}`));
  assert.deepEqual(await look(), ['音效 开 *', '朗读 关']);
  await page.click('#soundBtn');
  await page.click('#speechBtn');
  assert.deepEqual(await look(), ['音效 关', '朗读 开 *']);
  const saved = await storedState(page);
  assert.deepEqual([saved.soundOn, saved.speechOn], [false, true]);
  await close();
});

test('while the settings page shows, the top-bar sound button and theme button redraw its controls', async () => {
  const { page, close } = await openPage(browser, server, { state: {
    selected: 'settings', soundOn: true, appearance: 'system', classes: [{ id: 'A1', title: '甲班', students: [{ no: 1, name: '甲' }] }],
  } });
  const soundSwitch = '.sw[data-field="soundOn"]';
  assert.equal(await page.getAttribute(soundSwitch, 'aria-checked'), 'true');
  await page.click('#soundBtn');
  assert.equal(await page.getAttribute(soundSwitch, 'aria-checked'), 'false');
  await page.click('#themeBtn');
  assert.equal(await page.textContent('.seg [data-field="appearance"].on'), '深色');
  await close();
});

test('class context menu: content, regrouping with a toast, Escape and outside clicks', async () => {
  const { page, close } = await openPage(browser, server);
  await page.click('.side-item[data-route="cls:C101"]', { button: 'right' });
  assert.equal(await page.isVisible('#ctxMenu'), true);
  const titles = () => page.$$eval('.side-item[data-route="cls:C101"], .side-item[data-route="cls:C101"] *',
    (els) => els.map((e) => e.getAttribute('title')).filter((t) => t !== null));
  assert.deepEqual(await titles(), [], 'no system tooltip over the menu');
  assert.deepEqual(await page.$$eval('#ctxMenu > *', (els) => els.map((e) => e.textContent.trim())),
    ['调整分类（当前：初一年级）', '✓ 初一年级', '设为自动 / 其他班级', '', '点名统计', '编辑班名、分类与名单…', '删除此班级']);

  await page.click('#ctxMenu [data-action="ctx-auto"]');
  assert.equal(await page.isVisible('#ctxMenu'), false);
  assert.equal(await page.textContent('#toast'), '已将「初一 1 班」归入「其他班级」');
  const saved = await storedState(page);
  assert.equal('group' in saved.classes[0], false);
  assert.deepEqual(await page.$$eval('.side-group .side-name', (els) => els.map((e) => e.textContent)), ['其他班级', '初一年级']);

  await page.click('.side-item[data-route="cls:C101"]', { button: 'right' });
  assert.deepEqual(await page.$$eval('#ctxMenu .ctx-item', (els) => els.map((e) => e.textContent)).then((t) => t.slice(0, 1)), ['初一年级'],
    'the catch-all is not offered and nothing is ticked');
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('#ctxMenu'), false);
  assert.deepEqual(await titles(), ['初一 1 班'], 'the tooltip is back once the menu is gone');

  await page.click('.side-item[data-route="cls:C102"]', { button: 'right' });
  await page.mouse.click(700, 400);
  assert.equal(await page.isVisible('#ctxMenu'), false);
  await close();
});

test('a context menu opened near the edges is moved so that 196 by 272 px fit', async () => {
  const { page, close } = await openPage(browser, server, { viewport: { width: 1120, height: 780 } });
  const cases = [
    { at: [1100, 770], expect: [924, 508] },
    { at: [100, 200], expect: [100, 200] },
    { at: [1000, 100], expect: [924, 100] },
  ];
  for (const { at: [clientX, clientY], expect } of cases) {
    await page.evaluate(([x, y]) => document.querySelector('.side-item[data-route="cls:C101"]').dispatchEvent(
      new MouseEvent('contextmenu', { clientX: x, clientY: y, bubbles: true, cancelable: true, button: 2 })), [clientX, clientY]);
    const b = await box(page, '#ctxMenu');
    assert.deepEqual([b.x, b.y], expect, `opened at ${clientX},${clientY}`);
    assert.ok(b.x + b.width <= 1120 && b.y + b.height <= 780, 'inside the window');
    await page.keyboard.press('Escape');
  }
  await close();
});

test('a second toast replaces the first and stays the full 2200 ms', async () => {
  const { page, close } = await openPage(browser, server);
  // Paused, so the slow steps between the checks add no time to the page's clock.
  await pauseClock(page);
  const regroup = async (route, item) => {
    await page.click(`.side-item[data-route="${route}"]`, { button: 'right' });
    await page.click(`#ctxMenu [data-action="ctx-${item}"]`);
  };
  const shown = () => page.evaluate(() => document.getElementById('toast').classList.contains('show'));

  await regroup('cls:C101', 'auto');
  await page.clock.runFor(1500);
  await regroup('cls:C102', 'auto');
  assert.equal(await page.textContent('#toast'), '已将「初一 2 班」归入「其他班级」');
  await page.clock.runFor(1500); // 3000 ms after the first
  assert.equal(await shown(), true, 'the first hide was cancelled');
  await page.clock.runFor(800);
  assert.equal(await shown(), false, 'hidden 2200 ms after the second');
  await close();
});
