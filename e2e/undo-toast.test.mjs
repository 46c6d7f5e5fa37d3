// The way back from the destructive keys: each shows 撤销 for eight seconds, which puts back
// the stored record exactly as it was, character for character; the confirmations stay.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';
import { twoClassState, answerDialogs, waitForUndoToast, storedText, classMenu } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const HISTORY = [{ ts: '2025/9/2 09:00:00', kind: '点名', cls: '一班', text: '02 李四' }];
const settingsKey = (page, label) => page.locator('.set-row', { hasText: label }).locator('button').last();

const ACTIONS = [
  ['清零', 'cls:A1', (page) => page.click('#btnClear'), '已清零本轮记录', 0],
  ['重置点名进度', 'settings', (page) => settingsKey(page, '重置点名进度').click(), '已清空全部班级本轮点名', 0],
  ['清空历史与统计', 'history', (page) => page.click('[data-action="history-clear"]'), '已清空历史与统计', 1],
  ['deleting a class', 'cls:A1', (page) => classMenu(page, 'A1', 'delete'), '已删除「一班」', 1],
  ['clearing all classes', 'settings', (page) => page.getByRole('button', { name: '清空全部', exact: true }).click(), '已清空全部班级名单', 1],
];

test('撤销 after each destructive key restores the very text that was stored', async (t) => {
  for (const [name, selected, act, message, confirmations] of ACTIONS) {
    await t.test(name, async () => {
      const { page, errors, close } = await openPage(browser, server, { state: twoClassState({ selected, history: HISTORY }) });
      const dialogs = answerDialogs(page);
      const before = await storedText(page);
      await act(page);
      await waitForUndoToast(page, message);
      assert.equal(dialogs.length, confirmations, 'the confirmation stays where there was one');
      assert.notEqual(await storedText(page), before);
      await page.getByRole('button', { name: '撤销', exact: true }).last().click();
      assert.equal(await storedText(page), before);
      // The page shows the restored record: the class and its round are back.
      assert.equal(await page.locator('.side-item[data-class-id="A1"]').count(), 1);
      assert.equal(await page.locator('#undoToast').evaluate((el) => el.classList.contains('show')), false);
      assert.deepEqual(errors, []);
      await close();
    });
  }
});

test('the way back lasts eight seconds and ends with a newer offer', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState({ history: HISTORY }) });
  await pauseClock(page);
  answerDialogs(page);
  await page.click('#btnClear');
  const shown = () => page.locator('#undoToast').evaluate((el) => el.classList.contains('show'));
  await page.clock.runFor(7900);
  assert.equal(await shown(), true);
  await page.clock.runFor(200);
  assert.equal(await shown(), false);
  // A second destructive key replaces the offer: 撤销 then goes back to before the second only.
  await page.keyboard.press('Control+Comma');
  const beforeSecond = await storedText(page);
  await settingsKey(page, '清空历史与统计').click();
  await waitForUndoToast(page, '已清空历史与统计');
  await page.locator('#undoToast button').click();
  assert.equal(await storedText(page), beforeSecond);
  assert.deepEqual((await storedState(page)).drawnByClass.A1, []);
  await close();
});
