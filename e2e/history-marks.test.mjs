// The record tells the truth: undone draws and students replaced on leave stay in the history
// marked as such, reach both exports, and a draw never lands on a class gone mid-animation.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';
import { twoClassState, answerDialogs, waitForToast, classMenu } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

async function open(state) {
  const opened = await openPage(browser, server, { state: { soundOn: false, ...state } });
  // Math.random() = 0 draws in roster order.
  await opened.context.addInitScript('Math.random = () => 0;');
  await opened.page.reload();
  await pauseClock(opened.page, new Date('2025-09-02T09:00:00'));
  return opened;
}

test('a draw whose class is deleted mid-animation ends without a result or a write', async () => {
  const cases = [
    ['deleting the class', (page) => classMenu(page, 'A1', 'delete'), { B2: [1, 2] }, '二班'],
    // Ctrl+, opens the settings while the tape plays; their key clears every class.
    ['clearing all classes', async (page) => {
      await page.keyboard.press('Control+Comma');
      await page.click('[data-action="settings-clear-classes"]');
    }, {}, '设置'],
  ];
  for (const [name, act, rounds, title] of cases) {
    const { page, errors, close } = await open(twoClassState());
    answerDialogs(page);
    await page.click('#btnPick');
    await act(page);
    const afterAction = await page.evaluate(() => localStorage.getItem('tavlo_web_v41_state'));
    await page.clock.runFor(2100);
    await waitForToast(page, '点名已取消：这个班级已被删除');
    assert.equal(await page.evaluate(() => localStorage.getItem('tavlo_web_v41_state')), afterAction, `${name}: nothing written`);
    const saved = await storedState(page);
    assert.deepEqual(saved.history, [], name);
    assert.deepEqual(saved.drawnByClass, rounds, name);
    assert.equal(await page.locator('#tbTitle').textContent(), title, name);
    assert.deepEqual(errors, [], name);
    await close();
  }
});

test('a class whose students change mid-animation gets no result either', async () => {
  const { page, close } = await open(twoClassState());
  answerDialogs(page);
  await page.click('#btnPick');
  await classMenu(page, 'A1', 'edit');
  await page.fill('#modalTa', '1 张三\n2 李四\n3 王五\n4 新同学');
  await page.click('#modalSave');
  await page.clock.runFor(2100);
  await waitForToast(page, '点名已取消：这个班级的名单已改变');
  const saved = await storedState(page);
  assert.deepEqual([saved.history, saved.drawnByClass.A1, saved.pickCountsByClass.A1], [[], [2], { 2: 3 }]);
  assert.equal(await page.locator('#btnUndo').isDisabled(), true);
  await close();
});

const NOTED_LOG = [
  { ts: '2025/9/2 09:03:00', kind: '点名', cls: '一班', text: '03 王五', id: 3, clsId: 'A1', students: [{ no: 3, name: '王五' }] },
  { ts: '2025/9/2 09:02:00', kind: '点名', cls: '一班', text: '01 张三、02 李四', id: 2, clsId: 'A1',
    students: [{ no: 1, name: '张三' }, { no: 2, name: '李四' }], leave: [2] },
  { ts: '2025/9/2 09:01:00', kind: '点名', cls: '一班', text: '02 李四', id: 1, clsId: 'A1',
    students: [{ no: 2, name: '李四' }], undoneAt: '2025/9/2 09:01:20' },
  { ts: '2025/9/2 09:00:00', kind: '点名', cls: '二班', text: '01 赵六' },
];

test('the history shows an undone draw greyed with its time, and a student on leave as 请假', async () => {
  const { page, close } = await open(twoClassState({ selected: 'history', history: NOTED_LOG }));
  const rows = page.locator('.hist-row');
  assert.equal(await rows.count(), 4);
  assert.equal(await rows.nth(2).getAttribute('class'), 'hist-row undone');
  assert.match(await rows.nth(2).innerText(), /02 李四\s*已撤销 2025\/9\/2 09:01:20/);
  assert.equal(await rows.nth(1).locator('.hist-leave').innerText(), '02 李四请假');
  assert.equal(await rows.nth(0).getAttribute('class'), 'hist-row');
  const undoneColour = await rows.nth(2).locator('.hist-main').evaluate((el) => getComputedStyle(el).color);
  const plainColour = await rows.nth(0).locator('.hist-main').evaluate((el) => getComputedStyle(el).color);
  assert.notEqual(undoneColour, plainColour);
  await close();
});

test('按学生导出 writes one row per called student with its note, UTF-8 with a BOM', async () => {
  const { page, close } = await open(twoClassState({ selected: 'history', history: NOTED_LOG }));
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: '按学生导出' }).click(),
  ]);
  assert.match(download.suggestedFilename(), /^Tavlo-按学生-\d{4}-\d{2}-\d{2}\.csv$/);
  const bytes = readFileSync(await download.path());
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  assert.deepEqual(bytes.toString('utf8').slice(1).split('\r\n'), [
    '时间,班级,学号,姓名,类型,备注',
    '2025/9/2 09:03:00,一班,03,王五,点名,',
    '2025/9/2 09:02:00,一班,01,张三,点名,',
    '2025/9/2 09:02:00,一班,02,李四,点名,请假',
    '2025/9/2 09:01:00,一班,02,李四,点名,已撤销',
    '2025/9/2 09:00:00,二班,01,赵六,点名,',
  ]);
  await waitForToast(page, '已导出 CSV');
  await close();
});
