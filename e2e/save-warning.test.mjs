// A save that does not reach the store is said until one does: local storage refusing the
// record, or the shell reporting that the disk did not take it. Both offer the roster's export
// and the backups.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const warning = (page) => page.locator('.notice', { hasText: '保存失败：更改只保存在内存中' });

test('local storage refusing the record shows the warning until the next save that it takes', async () => {
  const { page, errors, close } = await openPage(browser, server);
  await page.waitForSelector('#btnPick');
  // Fill the origin's quota so the record no longer fits.
  await page.evaluate(() => {
    let i = 0;
    for (const size of [256 * 1024, 1024, 16]) {
      const chunk = 'x'.repeat(size);
      try { for (;;) localStorage.setItem(`filler${i++}`, chunk); } catch { /* full at this size; go smaller */ }
    }
  });
  await page.keyboard.press('Control+Comma');
  await warning(page).waitFor();
  assert.match(await warning(page).textContent(), /记录超过了本机存储的上限/);
  assert.deepEqual(await warning(page).locator('button').allTextContents(), ['导出名单', '打开备份']);
  await page.locator('[data-route="history"]').first().click();  // the teacher works on
  assert.equal(await warning(page).count(), 1, 'it stays');

  await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('filler')).forEach((k) => localStorage.removeItem(k)));
  await page.keyboard.press('Control+Comma');
  await warning(page).waitFor({ state: 'detached' });
  assert.equal((await storedState(page)).selected, 'settings', 'the next save landed');
  assert.deepEqual(errors, []);
  await close();
});

test('under the shell a failed write to disk shows the reason until the shell finds a save on disk', async () => {
  const { page, errors, close } = await openPage(browser, server, { shell: true });
  await page.waitForSelector('#btnPick');
  await page.evaluate(() => window.__shellEmit('store-status', { ok: false, reason: '磁盘空间已满' }));
  await warning(page).waitFor();
  assert.match(await warning(page).textContent(), /（磁盘空间已满）/);
  assert.equal(await warning(page).locator('button:text-is("关闭")').count(), 0, 'not dismissable');
  await warning(page).locator('button:text-is("打开备份")').click();
  await page.locator('#backupSection').waitFor();
  await page.evaluate(() => window.__shellEmit('store-status', { ok: true }));
  await warning(page).waitFor({ state: 'detached' });
  assert.deepEqual(errors, []);
  await close();
});
