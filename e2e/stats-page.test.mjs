// The statistics page of a class: reached from the history page and the class menu, sortable
// by every column, a bar per student, the spread, and the fair-mode line; it writes nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';
import { classOf, storedText, classMenu } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const A1 = classOf('A1', '一班', ['张三', '李四', '王五']);
const B2 = classOf('B2', '二班', ['赵六']);
const HISTORY = [
  { ts: '2025/9/2 09:02:00', kind: '点名', cls: '一班', text: '03 王五', id: 3, clsId: 'A1', students: [{ no: 3, name: '王五' }] },
  { ts: '2025/9/2 09:01:00', kind: '点名', cls: '一班', text: '01 张三', id: 2, clsId: 'A1',
    students: [{ no: 1, name: '张三' }], undoneAt: '2025/9/2 09:01:10' },
  { ts: '2025/9/2 09:00:00', kind: '点名', cls: '一班', text: '01 张三、03 王五', id: 1, clsId: 'A1',
    students: [{ no: 1, name: '张三' }, { no: 3, name: '王五' }] },
];
const state = (extra = {}) => ({
  classes: [A1, B2, { id: 'Z0', title: '空班', students: [] }], activeClassId: 'A1', selected: 'history', soundOn: false,
  history: HISTORY, pickCountsByClass: { A1: { 1: 2, 3: 2 } },
  absentDays: { A1: { 2: ['2025-09-01', '2025-09-02'] } }, ...extra,
});

const column = (page, n) => page.locator(`.stats-table tbody tr td:nth-child(${n})`).allInnerTexts();

test('from the history page: counts without undone draws, last call, days away, spread, chart', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: state() });
  await page.getByRole('button', { name: '点名统计' }).click();
  assert.equal(await page.locator('#tbTitle').innerText(), '点名统计');
  const arrived = await storedText(page);
  assert.equal(await page.locator('#tbSub').innerText(), '一班 · 共 3 人');
  assert.deepEqual(await column(page, 2), ['张三', '李四', '王五']);
  assert.deepEqual(await column(page, 3), ['1', '0', '2']);
  assert.deepEqual(await column(page, 4), ['2025/9/2 09:00:00', '没点过', '2025/9/2 09:02:00']);
  assert.deepEqual(await column(page, 5), ['0', '2', '0']);
  assert.equal(await page.locator('.stats-summary').innerText(), '最多 2 次，最少 0 次，相差 2 次');
  assert.equal(await page.locator('.stats-fair').innerText(), '公平模式：被点得少的同学更容易被抽到');
  // One bar a student, as long as the count allows; the chart is for the eye, the table for the ear.
  const widths = await page.locator('.stats-chart .bar-fill').evaluateAll((els) => els.map((el) => Number(el.getAttribute('width'))));
  assert.deepEqual(widths, [150, 0, 300]);
  assert.equal(await page.locator('.stats-chart').getAttribute('aria-hidden'), 'true');
  // Sorting: a column's key sorts by it; a second press turns it round.
  await page.getByRole('button', { name: '被点次数' }).click();
  assert.deepEqual(await column(page, 2), ['王五', '张三', '李四']);
  assert.equal(await page.locator('th', { hasText: '被点次数' }).getAttribute('aria-sort'), 'descending');
  await page.getByRole('button', { name: '被点次数' }).click();
  assert.deepEqual(await column(page, 2), ['李四', '张三', '王五']);
  await page.getByRole('button', { name: '缺席天数' }).click();
  assert.deepEqual(await column(page, 2), ['李四', '张三', '王五']);
  await page.getByRole('button', { name: '最近一次' }).click();
  assert.deepEqual(await column(page, 2), ['李四', '张三', '王五']);
  assert.equal(await storedText(page), arrived, 'sorting writes nothing');
  await page.getByRole('button', { name: '返回历史记录' }).click();
  assert.equal(await page.locator('#tbTitle').innerText(), '历史记录');
  assert.deepEqual(errors, []);
  await close();
});

test('from a class menu the class becomes the active one; an empty class and plain mode are handled', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: state({ fairMode: false }) });
  await classMenu(page, 'B2', 'stats');
  assert.equal(await page.locator('#tbSub').innerText(), '二班 · 共 1 人');
  assert.equal(await page.locator('.stats-fair').count(), 0);
  assert.equal(await page.locator('.stats-summary').innerText(), '最多 0 次，最少 0 次，相差 0 次');
  await classMenu(page, 'Z0', 'stats');
  assert.equal(await page.locator('#tbSub').innerText(), '空班 · 共 0 人');
  assert.equal(await page.locator('.hist-empty').innerText(), '这个班级还没有学生');
  assert.deepEqual(errors, []);
  await close();
});
