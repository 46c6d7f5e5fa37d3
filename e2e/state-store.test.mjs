// The stored record in a real browser: a corrupt or hand-edited record never costs the
// teacher's data and never stops the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const asideText = (page) => page.evaluate(() => localStorage.getItem('tavlo_web_v41_state_unreadable'));
const sideClassTitles = (page) => page.$$eval('.side-item[data-class-id] .side-name', (els) => els.map((e) => e.textContent));

test('a truncated record starts the demonstration roster, is kept aside, and the next change stores valid JSON', async () => {
  const truncated = '{"rosterName":"我的名单","classes":[{"id":"K1","title":"一班","students":[{"no":1,"na';
  const { page, errors, close } = await openPage(browser, server, { state: truncated });
  assert.deepEqual(await sideClassTitles(page), ['初一 1 班', '初一 2 班']);
  assert.equal(await page.locator('#tbTitle').textContent(), '初一 1 班');
  assert.equal(await asideText(page), truncated);
  // Seeding alone writes nothing over the corrupt text.
  assert.equal(await page.evaluate(() => localStorage.getItem('tavlo_web_v41_state')), truncated);

  await page.locator('.side-item', { hasText: '选班大厅' }).click();
  const s = await storedState(page);
  assert.equal(s.selected, 'welcome');
  assert.deepEqual(s.classes.map((c) => c.id), ['C101', 'C102']);
  assert.equal(await asideText(page), truncated, 'the copy outlives the save');
  assert.deepEqual(errors, []);
  await close();
});

test('fields of the wrong type fall back to their defaults and the page keeps working', async () => {
  const record = {
    classes: [{ id: 'K1', students: [{ no: 1, name: '甲' }, { no: 'x', name: '乙' }] }, 'junk'],
    activeClassId: 'K1', selected: 'welcome', userClearedRoster: true,
    history: 'none', drawnByClass: [], pickCountsByClass: null, pickCount: '3',
  };
  const { page, errors, close } = await openPage(browser, server, { state: record });
  assert.equal(await page.locator('.welcome-card-title').first().textContent(), 'K1 班');
  assert.equal(await page.locator('.welcome-card-meta').first().textContent(), '其他班级 · 已点 0 / 1 人');
  assert.equal(JSON.parse(await asideText(page)).history, 'none', 'what was left out is recoverable');

  await page.locator('[data-action="welcome-open-class"]').first().click();
  await page.locator('#btnPick').click();
  await page.waitForFunction(() => /有请/.test(document.getElementById('announceLine')?.textContent ?? ''));
  const s = await storedState(page);
  assert.deepEqual(s.drawnByClass, { K1: [1] });
  assert.equal(s.history.length, 1);
  assert.equal(s.history[0].cls, 'K1 班');
  assert.doesNotMatch(await page.locator('body').innerText(), /undefined|NaN/);
  assert.deepEqual(errors, []);
  await close();
});
