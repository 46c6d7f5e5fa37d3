import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer, launchBrowser, openPage, storedState, shellCalls } from './support/harness.mjs';
import { twoClassState, answerDialogs, waitForToast, storedText, waitFor } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

// Newest first, as the log keeps it. Entry i has the text "结果 i" unless a case below replaces it.
function logOf(count, special = {}) {
  return Array.from({ length: count }, (_, i) => special[i] ?? {
    ts: `2025/9/1 08:00:${String(i % 60).padStart(2, '0')}`, kind: '点名', cls: '一班', text: `结果 ${i}`,
  });
}

const special = {
  0: { ts: '2025/9/2 09:00:00', kind: '硬币', cls: '-', text: '正,"反"' },
  1: { ts: '2025/9/2 08:59:00', kind: '点名', cls: '<b>二班</b>', text: '=HYPERLINK("x")' },
  2: { ts: '2025/9/2 08:58:00', kind: '随机数字', cls: '-', text: '-' },
  3: { ts: '2025/9/2 08:57:00', kind: '随机数字', cls: '-', text: '-5' },
  4: { ts: '2025/9/2 08:56:00', kind: '分组', cls: '一班', text: '第1组\n张三' },
};

const historyPage = (history) => twoClassState({ selected: 'history', history });

test('the page lists the newest 200 of 500 entries, with the kind as a tag and the class before roll-call results', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: historyPage(logOf(500, special)) });
  assert.equal(await page.locator('#tbTitle').textContent(), '历史记录');
  assert.equal(await page.locator('#tbSub').textContent(), '共 500 条');
  const rows = page.locator('.hist-row');
  assert.equal(await rows.count(), 200);

  const rowText = (i) => rows.nth(i).evaluate((el) => [
    el.querySelector('.hist-tag').textContent,
    el.querySelector('.hist-main').textContent,
    el.querySelector('.hist-ts').textContent,
  ]);
  assert.deepEqual(await rowText(0), ['硬币', '硬币正,"反"', '2025/9/2 09:00:00'], 'a tool result has no class prefix');
  assert.deepEqual(await rowText(1), ['点名', '点名<b>二班</b> · =HYPERLINK("x")', '2025/9/2 08:59:00']);
  assert.deepEqual((await rowText(199)).slice(1), ['点名一班 · 结果 199', '2025/9/1 08:00:19']);
  assert.equal(await page.locator('.hist-main b').count(), 0, 'class titles are text, not markup');
  assert.equal(await page.locator('.transport-row button:disabled').count(), 0);
  assert.deepEqual(errors, []);
  await close();
});

test('the CSV holds every entry newest first, with a BOM, CR LF, quoting and the formula guard', async () => {
  const { page, close } = await openPage(browser, server, { state: historyPage(logOf(500, special)) });
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: '导出 CSV（Excel 不乱码）' }).click(),
  ]);
  const today = new Date().toISOString().slice(0, 10);
  assert.equal(download.suggestedFilename(), `Tavlo-历史记录-${today}.csv`);
  const bytes = readFileSync(await download.path());
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  const text = bytes.toString('utf8').slice(1);
  assert.equal(text.endsWith('\r\n'), false, 'no line break after the last row');

  const lines = text.split('\r\n');
  assert.equal(lines.length, 1 + 500);
  assert.deepEqual(lines.slice(0, 6), [
    '时间,类型,班级,结果,备注',
    '2025/9/2 09:00:00,硬币,-,"正,""反""",',
    `2025/9/2 08:59:00,点名,<b>二班</b>,"'=HYPERLINK(""x"")",`,
    '2025/9/2 08:58:00,随机数字,-,-,',
    '2025/9/2 08:57:00,随机数字,-,-5,',
    '2025/9/2 08:56:00,分组,一班,"第1组\n张三",',
  ]);
  assert.equal(lines.at(-1), '2025/9/1 08:00:19,点名,一班,结果 499,');
  await waitForToast(page, '已导出 CSV');
  await close();
});

test('under the shell the export toast names the folder and the file, and its key opens the folder', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: historyPage(logOf(3)), shell: true });
  await page.locator('[data-action="history-export"]').click();
  await page.waitForTimeout(300);
  assert.equal(await page.locator('#toast.show').count(), 0, 'no toast before the shell says where the file went');

  await page.evaluate(() => window.__shellEmit('download-saved',
    { name: 'Tavlo-历史记录-2025-09-02 (2).csv', folder: '/home/teacher/下载', folderName: '下载' }));
  await waitForToast(page, '已导出到「下载」：Tavlo-历史记录-2025-09-02 (2).csv打开文件夹');
  await page.locator('#toast .toast-action').click();
  assert.deepEqual((await shellCalls(page)).map((c) => c.name), ['open_download_folder']);

  await page.evaluate(() => window.__shellEmit('download-failed', { name: 'Tavlo-历史记录-2025-09-02.csv' }));
  await waitForToast(page, '导出失败：无法保存「Tavlo-历史记录-2025-09-02.csv」');
  assert.equal(await page.locator('#toast .toast-action').count(), 0);
  assert.deepEqual(errors, []);
  await close();
});

test('an empty log disables both keys and says so', async () => {
  const { page, close } = await openPage(browser, server, { state: historyPage([]) });
  assert.equal(await page.locator('#tbSub').textContent(), '共 0 条');
  assert.equal(await page.locator('.hist-row').count(), 0);
  assert.equal((await page.locator('.hist-panel').textContent()).trim(), '暂无历史记录');
  assert.equal(await page.getByRole('button', { name: '导出 CSV（Excel 不乱码）' }).isDisabled(), true);
  assert.equal(await page.getByRole('button', { name: '清空历史' }).isDisabled(), true);
  await close();
});

test('clearing asks first; accepted, it empties the log and the pick counts but keeps the rounds', async () => {
  const { page, close } = await openPage(browser, server, { state: historyPage(logOf(3)) });
  let accept = false;
  const dialogs = answerDialogs(page, () => accept);
  const before = await storedText(page);
  await page.getByRole('button', { name: '清空历史' }).click();
  await waitFor(() => dialogs.length === 1);
  assert.deepEqual(dialogs[0], { type: 'confirm', message: '确定清空全部历史记录与点名次数统计吗？' });
  assert.equal(await storedText(page), before);
  assert.equal(await page.locator('.hist-row').count(), 3);

  accept = true;
  await page.getByRole('button', { name: '清空历史' }).click();
  await page.locator('.hist-empty').waitFor();
  const s = await storedState(page);
  assert.deepEqual(s.history, []);
  assert.deepEqual(s.pickCountsByClass, {});
  assert.deepEqual(s.drawnByClass, { A1: [2], B2: [1, 2] });
  assert.equal(await page.locator('#tbSub').textContent(), '共 0 条');
  await close();
});

test('a name holding a right-to-left override turns round nothing after it in its history line', async () => {
  const cls = { id: 'B1', title: '一班', students: [{ no: 1, name: 'ab\u202Ecd' }, { no: 2, name: 'xyz' }] };
  const { page, close } = await openPage(browser, server, { state: { classes: [cls], activeClassId: 'B1', selected: 'cls:B1', pickCount: 2, pickSpeed: 0.5 } });
  await page.evaluate(() => { Math.random = () => 0; });
  await page.click('#btnPick');
  await page.waitForFunction(() => (JSON.parse(localStorage.getItem('tavlo_web_v41_state') ?? '{}').history ?? []).length === 1, null, { timeout: 10000 });
  await page.click('.side-item[data-route="history"]');
  const order = await page.locator('.hist-main').first().evaluate((el) => {
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    const xs = {};
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const ch of ['x', 'z', '一']) {
        const at = node.data.indexOf(ch);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        xs[ch] = range.getBoundingClientRect().left;
      }
    }
    return xs;
  });
  assert.ok(order.x < order.z, `the next name reads left to right: ${JSON.stringify(order)}`);
  assert.ok(order['一'] < order.x, 'the class title stays in front');
  await close();
});
