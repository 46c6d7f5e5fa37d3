// Texts from rosters reach the page as text: markup in them never runs and shows literally.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const TITLE = '<img src=x onerror="window.__pwned=1">';
const GROUP = '<b onmouseover="window.__pwned=2">年级</b>';
const NAME = (n) => `<svg onload="window.__pwned=${n}">生${n}`;
const OTHER_TITLE = '"><script>window.__pwned=9</script>';

const record = {
  classes: [
    { id: 'X1', title: TITLE, group: GROUP, students: [1, 2, 3].map((no) => ({ no, name: NAME(no) })) },
    { id: 'X2"><i>', title: OTHER_TITLE, group: GROUP, students: [{ no: 1, name: '普通' }] },
  ],
  activeClassId: 'X1',
  selected: 'cls:X1',
  drawnByClass: { X1: [2] },
  pickCountsByClass: { X1: { 2: 1 } },
  pickCount: 1,
  primaryMode: 'name',
};

const injected = (page) => page.evaluate(() => ({
  pwned: window.__pwned ?? null,
  // The page's own inlined script is the only one.
  elements: document.querySelectorAll('img[src="x"], svg[onload], b[onmouseover], #sideList i').length +
    document.scripts.length - 1,
}));

const textOf = (page, selector) => page.$eval(selector, (el) => el.textContent);

test('markup in class titles, categories and names stays text everywhere it is shown', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: record });
  await page.hover('.side-group');

  const sidebar = await textOf(page, '#sideList');
  for (const text of [TITLE, GROUP, OTHER_TITLE]) assert.ok(sidebar.includes(text), `sidebar shows ${text}`);
  assert.equal(await textOf(page, '#tbTitle'), TITLE);
  assert.match(await textOf(page, '.round-panel'), /<svg onload="window.__pwned=2">生2/);
  assert.ok((await textOf(page, '.least-panel')).includes(NAME(1)), 'least-picked panel');

  await page.click('#btnPick');
  await page.waitForFunction(() => /有请/.test(document.getElementById('announceLine')?.textContent ?? ''));
  await page.waitForFunction(() => !document.getElementById('deckLed')?.classList.contains('busy'));
  const announce = await textOf(page, '#announceLine');
  assert.match(announce, /有请 <svg onload="window\.__pwned=[13]">生[13] 同学/);
  assert.match(await textOf(page, '#deckScreen'), /<svg onload="window\.__pwned=[13]">生[13]/);

  await page.click(`.side-item[data-route="cls:X1"]`, { button: 'right' });
  const menu = await textOf(page, '#ctxMenu');
  assert.ok(menu.includes(`调整分类（当前：${GROUP}）`), 'context menu label');
  assert.ok(menu.includes(`✓ ${GROUP}`), 'context menu item');
  await page.click('#ctxMenu [data-action="ctx-auto"]');
  assert.equal(await textOf(page, '#toast'), `已将「${TITLE}」归入「其他班级」`);

  await page.click('.side-item[data-route^="cls:X2"]');
  assert.equal(await textOf(page, '#tbTitle'), OTHER_TITLE);

  assert.deepEqual(await injected(page), { pwned: null, elements: 0 });
  assert.deepEqual(errors, []);
  await close();
});

test('search text with markup only filters, it is never drawn', async () => {
  const { page, close } = await openPage(browser, server, { state: record });
  await page.fill('#searchIn', '<img');
  assert.deepEqual(await page.$$eval('.side-item[data-route^="cls:"] .side-name', (els) => els.map((e) => e.textContent)), [TITLE]);
  assert.deepEqual(await injected(page), { pwned: null, elements: 0 });
  await close();
});

test('the mini capsule shows markup in titles and names as text, in its previews too', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: { ...record, pickCount: 2 } });
  await page.keyboard.press('Control+Shift+F');
  const options = await page.$$eval('#miniClsSel option', (els) => els.map((e) => e.textContent));
  assert.deepEqual(options, [`${TITLE} (1/3)`, `${OTHER_TITLE} (0/1)`]);
  await page.click('#miniPickBtn');
  await page.waitForFunction(() => /生/.test(document.getElementById('miniRes')?.textContent ?? ''));
  assert.match(await textOf(page, '#miniRes'), /<svg onload="window\.__pwned=[13]">生[13]/, 'a preview');
  await page.waitForFunction(() => !document.getElementById('miniShell')?.classList.contains('rolling'));
  assert.match(await textOf(page, '#miniRes'), /^0[13] <svg onload="window\.__pwned=[13]">生[13] · 0[13] <svg/);
  assert.deepEqual(await injected(page), { pwned: null, elements: 0 });
  assert.deepEqual(errors, []);
  await close();
});
