// Keyboard use: every stop of the Tab order shows where the focus is; dialogs take the focus
// and give it back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';
import { DEMO_ROSTER } from '../web/control/core/state.js';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const classes = () => JSON.parse(JSON.stringify(DEMO_ROSTER.classes));

// What marks the focused element: an outline of 2 px or more, or a border in the accent colour.
const focusMark = (page) => page.evaluate(() => {
  const el = document.activeElement;
  if (!el || el === document.body) return null;
  // The mark as it stands once its transition has run.
  for (const animation of el.getAnimations()) animation.finish();
  const probe = document.body.appendChild(document.createElement('i'));
  probe.style.color = 'var(--accent)';
  const accent = getComputedStyle(probe).color;
  probe.remove();
  const css = getComputedStyle(el);
  const outlined = css.outlineStyle !== 'none' && parseFloat(css.outlineWidth) >= 2;
  return { what: el.id || el.dataset.action || el.className || el.tagName, marked: outlined || css.borderTopColor === accent };
});

test('every Tab stop shows a focus mark, on each page, light and dark', async () => {
  for (const appearance of ['light', 'dark']) {
    for (const selected of ['cls:C101', 'settings', 'tool:number', 'tool:group', 'welcome']) {
      const { page, close } = await openPage(browser, server, { state: { classes: classes(), activeClassId: 'C101', selected, appearance } });
      const unmarked = new Set();
      for (let i = 0; i < 100; i++) {
        await page.keyboard.press('Tab');
        const mark = await focusMark(page);
        if (mark && !mark.marked) unmarked.add(mark.what);
      }
      assert.deepEqual([...unmarked], [], `${appearance} ${selected}`);
      await close();
    }
  }
});

test('the roster editor takes the focus when it opens and gives it back when it closes', async () => {
  const { page, close } = await openPage(browser, server, { state: { classes: classes(), activeClassId: 'C101', selected: 'settings' } });
  const opener = page.locator('[data-action="settings-edit-class"]').first();
  await opener.focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'modalNameIn');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#rosterModal.show').count(), 0, 'Escape closes the editor');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'settings-edit-class', 'the focus is back on its key');
  await close();
});

// The controls one Tab cycle reaches, in order, from the top of the page.
const tabCycle = (page, limit = 150) => page.evaluate(() => { document.activeElement?.blur(); })
  .then(async () => {
    const stops = [];
    for (let i = 0; i < limit; i++) {
      await page.keyboard.press('Tab');
      const stop = await page.evaluate(() => {
        const el = document.activeElement;
        if (!el || el === document.body) return null;
        el.dataset.tabSeen = el.dataset.tabSeen ?? String(Math.random());
        return { key: el.dataset.tabSeen, region: el.closest('#sidebar') ? 'sidebar' : el.closest('#topBar') ? 'top bar' : el.closest('#pageRoot') ? 'page' : 'other' };
      });
      if (stop && stops.some((s) => s.key === stop.key)) break;
      if (stop) stops.push(stop);
    }
    return stops;
  });

// Every control a pointer can use on the page: the masks behind dialogs are closed by Escape instead.
const unreached = (page) => page.evaluate(() => [...document.querySelectorAll(
  'button, input, select, textarea, a[href], [data-action]:not(.drawer-mask):not(.modal-mask)')]
  .filter((el) => !el.disabled && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden' && !el.dataset.tabSeen)
  .map((el) => el.id || el.dataset.action || el.tagName));

test('one Tab cycle reaches every control of the page, sidebar first, then the top bar, then the page', async () => {
  const order = ['sidebar', 'top bar', 'page'];
  for (const selected of ['cls:C101', 'welcome', 'history', 'settings', 'tool:group', 'tool:timer', 'tool:number']) {
    const { page, close } = await openPage(browser, server, { state: { classes: classes(), activeClassId: 'C101', selected, soundOn: false } });
    const stops = await tabCycle(page);
    assert.deepEqual(await unreached(page), [], `${selected}: controls Tab never reaches`);
    const regions = stops.map((s) => order.indexOf(s.region));
    assert.deepEqual(regions, [...regions].sort((a, b) => a - b), `${selected}: regions in order`);
    await close();
  }
});

// The dialogs, each opened with the focus on a known control.
const DIALOGS = [
  {
    name: 'roster editor', selected: 'settings', box: '#rosterModal .modal-box', first: 'modalNameIn',
    open: async (page) => { await page.locator('[data-action="settings-edit-class"]').first().focus(); await page.keyboard.press('Enter'); },
    opener: (page) => page.evaluate(() => document.activeElement.dataset.action), openerIs: 'settings-edit-class',
  },
  {
    name: 'import preview', selected: 'cls:C101', box: '#importPreview .modal-box', first: 'importConfirm',
    open: async (page) => {
      await page.locator('#importBtn').focus();
      await page.setInputFiles('#fileIn', { name: '新名单.csv', mimeType: 'text/csv', buffer: Buffer.from('学号,姓名\r\n1,甲\r\n2,乙\r\n') });
      await page.waitForSelector('#importPreview');
    },
    opener: (page) => page.evaluate(() => document.activeElement.id), openerIs: 'importBtn',
  },
];

test('a dialog takes the focus, keeps Tab and Shift+Tab inside, and gives the focus back on Escape', async () => {
  for (const d of DIALOGS) {
    const { page, close } = await openPage(browser, server, { state: { classes: classes(), activeClassId: 'C101', selected: d.selected } });
    await d.open(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), d.first, `${d.name}: focus taken`);
    const inside = () => page.evaluate((box) => document.querySelector(box).contains(document.activeElement), d.box);
    const seen = new Set();
    for (let i = 0; i < 25; i++) {
      await page.keyboard.press('Tab');
      assert.equal(await inside(), true, `${d.name}: Tab ${i + 1} stays inside`);
      seen.add(await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.action || document.activeElement.tagName));
    }
    for (let i = 0; i < 25; i++) {
      await page.keyboard.press('Shift+Tab');
      assert.equal(await inside(), true, `${d.name}: Shift+Tab ${i + 1} stays inside`);
    }
    assert.ok(seen.size >= 3, `${d.name}: Tab goes round its controls (${[...seen]})`);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator(d.box).count() === 0 || !(await page.locator(d.box).isVisible()), true, `${d.name}: closed`);
    assert.equal(await d.opener(page), d.openerIs, `${d.name}: the focus is back`);
    await close();
  }
});

test('Escape closes the topmost of dialog, menu and drawer, one at a time', async () => {
  const { page, close } = await openPage(browser, server, { state: { classes: classes(), activeClassId: 'C101', selected: 'cls:C101' }, viewport: { width: 760, height: 700 } });
  await page.click('#menuBtn');
  const entry = page.locator('[data-action="side-nav"][data-route="cls:C101"]');
  await entry.focus();
  await entry.click({ button: 'right' });
  await page.waitForSelector('#ctxMenu:not([hidden])');
  assert.equal(await page.evaluate(() => document.activeElement.closest('#ctxMenu') !== null), true, 'the menu takes the focus');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'ctx-delete', 'Up from the first item goes round to the last');
  await page.keyboard.press('Escape');
  assert.deepEqual([await page.locator('#ctxMenu').isVisible(), await page.locator('#sidebar.open').count()], [false, 1], 'the menu first');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.route), 'cls:C101', 'the focus back on its entry');
  await page.setInputFiles('#fileIn', { name: '新名单.csv', mimeType: 'text/csv', buffer: Buffer.from('学号,姓名\r\n1,甲\r\n') });
  await page.waitForSelector('#importPreview');
  await page.keyboard.press('Escape');
  assert.deepEqual([await page.locator('#importPreview').count(), await page.locator('#sidebar.open').count()], [0, 1], 'the dialog next');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#sidebar.open').count(), 0, 'the drawer last');
  await close();
});

test('a key pressed on a rebuilt page keeps the focus on the rebuilt key', async () => {
  const { page, close } = await openPage(browser, server, { state: { classes: classes(), activeClassId: 'C101', selected: 'cls:C101', soundOn: false } });
  for (const id of ['swFair', 'mName', 'pcInc']) {
    await page.locator(`#${id}`).focus();
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => document.activeElement.id), id, `${id} after Space`);
  }
  await page.locator('[data-action="side-nav"][data-route="settings"]').focus();
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.route), 'settings', 'the sidebar entry after Enter');
  await close();
});
