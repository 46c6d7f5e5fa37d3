// Backups seen from the page: every save handed to the shell, a backup before each action that
// takes something away, the newer of the stored record and the newest backup taken at start,
// and the settings section that lists and restores them (IndexedDB without the shell).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, shellCalls } from './support/harness.mjs';
import { waitFor } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const record = (over = {}) => ({
  rosterName: '测试名单',
  classes: [{ id: 'T1', title: '一班', students: [{ no: 1, name: '甲' }, { no: 2, name: '乙' }] },
    { id: 'T2', title: '二班', students: [{ no: 1, name: '丙' }] }],
  activeClassId: 'T1', selected: 'cls:T1', history: [], savedAt: 1000, ...over,
});

const backupCalls = async (page, name) => (await shellCalls(page, { backups: true })).filter((c) => c.name === name);

async function openSettingsSection(page) {
  await page.keyboard.press('Control+Comma');
  await page.waitForSelector('.settings-page');
  return page.locator('.set-group', { has: page.locator('.set-title', { hasText: '自动备份' }) });
}

test('every save hands the saved record to the shell, stamped with its save time', async () => {
  const { page, close } = await openPage(browser, server, { state: record(), shell: true });
  await page.waitForSelector('#btnPick');
  await page.keyboard.press('Control+Comma');
  await page.waitForSelector('.settings-page');
  const stored = await storedState(page);
  assert.ok(stored.savedAt > 1000, 'a fresh save time');
  const handed = await page.waitForFunction(() => (window.__shellCalls ?? []).filter((c) => c.name === 'record_saved').length > 0)
    .then(() => backupCalls(page, 'record_saved'));
  assert.deepEqual(JSON.parse(handed.at(-1).args.text), stored);
  await close();
});

test('deleting a class, clearing, resetting rounds and importing over classes back up the record first', async () => {
  const cases = [
    ['delete-class', async (page) => page.locator('.set-row', { hasText: '二班' }).locator('button:text-is("删除")').click()],
    ['clear-history', async (page) => page.locator('button:text-is("清空历史与统计")').click()],
    ['reset-rounds', async (page) => page.locator('button:text-is("清空全部班级点名")').click()],
    ['clear-classes', async (page) => page.locator('button:text-is("清空全部")').click()],
  ];
  for (const [reason, act] of cases) {
    const state = record({ history: [{ ts: '2026/1/1 08:00:00', kind: '点名', cls: '一班', text: '1 甲' }], drawnByClass: { T1: [1] } });
    const { page, close } = await openPage(browser, server, { state, shell: true });
    page.on('dialog', (dialog) => dialog.accept());
    await openSettingsSection(page);
    const before = JSON.stringify(await storedState(page));
    await act(page);
    await page.waitForFunction(() => (window.__shellCalls ?? []).some((c) => c.name === 'backup_now'));
    const [call] = await backupCalls(page, 'backup_now');
    assert.equal(call.args.reason, reason);
    assert.deepEqual(JSON.parse(call.args.text), JSON.parse(before), `${reason}: the record as it was before`);
    assert.notDeepEqual(await storedState(page), JSON.parse(before), `${reason}: then the action itself`);
    await close();
  }
});

test('at start a newer backup replaces the stored record and says so until dismissed; an older one does not', async () => {
  const newer = record({ rosterName: '备份里的名单', savedAt: 5000, classes: [{ id: 'B1', title: '备份班', students: [{ no: 1, name: '丁' }] }], activeClassId: 'B1', selected: 'cls:B1' });
  const backup = { name: '2026-05-20_08-00-00_close.json', reason: 'close', time: '2026-05-20 08:00:00', savedAt: 5000, text: JSON.stringify(newer) };
  const cases = [
    ['the stored record is older', record({ savedAt: 4000 }), true],
    ['the stored record has no save time', record({ savedAt: undefined }), true],
    ['nothing stored', undefined, true],
    ['the stored record is newer', record({ savedAt: 6000 }), false],
  ];
  for (const [what, state, taken] of cases) {
    const { page, errors, close } = await openPage(browser, server, { state, shell: { results: { newest_backup: { ok: backup } } } });
    await page.waitForSelector('#btnPick');
    if (taken) {
      const notice = page.locator('.notice', { hasText: '已从 2026-05-20 08:00:00 的备份（关闭时）恢复' });
      await notice.waitFor();
      assert.equal((await storedState(page)).rosterName, '备份里的名单', what);
      assert.equal(await page.locator('.sidebar', { hasText: '备份班' }).count(), 1, `${what}: drawn`);
      await notice.locator('button:text-is("关闭")').click();
      await notice.waitFor({ state: 'detached' });
    } else {
      await page.waitForFunction(() => (window.__shellCalls ?? []).some((c) => c.name === 'newest_backup'));
      await page.waitForTimeout(300);
      assert.equal(await page.locator('.notice').count(), 0, what);
      assert.notEqual((await storedState(page))?.rosterName, '备份里的名单', what);
    }
    assert.deepEqual(errors, []);
    await close();
  }
});

test('the start asks the shell for its newest backup only once the first picture is up', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: record(), shell: true });
  await page.waitForFunction(() => (window.__shellCalls ?? []).some((c) => c.name === 'newest_backup'));
  const early = await page.evaluate(() => window.__shellCallsBeforeFirstFrame);
  assert.ok(!early.includes('newest_backup'), `asked before the first frame, with ${early.join(', ')}`);
  assert.deepEqual(errors, []);
  await close();
});

test('a store the shell set aside as damaged is said in a warning that stays, with or without a backup to take', async () => {
  const file = '/home/t/.local/share/tavlo/localstorage/tavlo_tavlo.localhost_0.localstorage.damaged-2026-05-20_08-00-00';
  const setAside = { file, problem: 'file is not a database' };
  const newer = record({ rosterName: '备份里的名单', savedAt: 5000 });
  const cases = [
    ['with a backup', { name: 'b.json', reason: 'daily', time: '2026-05-20 07:00:00', savedAt: 5000, text: JSON.stringify(newer), setAside },
      /原样保留为 .*damaged-2026-05-20_08-00-00。已从 2026-05-20 07:00:00 的备份（当天首次保存）恢复名单、历史与统计。/, '备份里的名单'],
    ['without one', { setAside }, /原样保留为 .*damaged-2026-05-20_08-00-00。没有找到可以恢复的备份。/, undefined],
  ];
  for (const [what, answer, says, rosterName] of cases) {
    const { page, errors, close } = await openPage(browser, server, { shell: { results: { newest_backup: { ok: answer } } } });
    const notice = page.locator('.notice-warn', { hasText: '本机存储的数据文件已损坏' });
    await notice.waitFor();
    assert.match(await notice.textContent(), says, what);
    if (rosterName) assert.equal((await storedState(page)).rosterName, rosterName, what);
    await page.waitForTimeout(1500);
    assert.equal(await notice.count(), 1, `${what}: it stays`);
    assert.ok(await notice.isVisible(), what);
    await notice.locator('button:text-is("关闭")').click();
    await notice.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
    await close();
  }
});

test('under the shell a damaged backup is listed as unreadable and cannot be restored', async () => {
  const backups = [
    { name: '2026-05-20_09-00-00_close.json', reason: 'close', time: '2026-05-20 09:00:00', readable: false, error: '备份文件已损坏' },
    { name: '2026-05-19_09-00-00_daily.json', reason: 'daily', time: '2026-05-19 09:00:00', readable: true, classes: 3, students: 120, history: 45 },
  ];
  const { page, close } = await openPage(browser, server, {
    state: record(), shell: { results: { list_backups: { ok: { folder: '/home/t/.local/share/tavlo/backups', backups } } } },
  });
  const group = await openSettingsSection(page);
  const damaged = group.locator('.set-row', { hasText: '2026-05-20 09:00:00' });
  await damaged.waitFor();
  assert.match(await damaged.textContent(), /无法读取，不能恢复：备份文件已损坏/);
  assert.ok(await damaged.locator('button:text-is("恢复")').isDisabled());
  const good = group.locator('.set-row', { hasText: '2026-05-19 09:00:00' });
  assert.match(await good.textContent(), /当天首次保存[\s\S]*3 个班级 · 120 人 · 45 条历史/);
  assert.ok(await good.locator('button:text-is("恢复")').isEnabled());
  assert.equal(await group.locator('button:text-is("打开备份文件夹")').count(), 1);
  await close();
});

test('a list that ends its read while 立即备份 is pressed is drawn after the click, which backs up', async () => {
  const backups = [{ name: '2026-05-19_09-00-00_daily.json', reason: 'daily', time: '2026-05-19 09:00:00', readable: true, classes: 2, students: 3, history: 0 }];
  const { page, errors, close } = await openPage(browser, server, {
    state: record(), shell: { results: { list_backups: { ok: { folder: '/home/t/.local/share/tavlo/backups', backups }, hold: true } } },
  });
  const group = await openSettingsSection(page);
  await group.locator('.set-row', { hasText: '正在读取备份' }).waitFor();
  const button = group.locator('button:text-is("立即备份")');
  await button.hover();
  await page.mouse.down();
  // The read ends between the press and the release, as it does just after a backup.
  await page.evaluate(() => window.__shellAnswer('list_backups'));
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  await page.mouse.up();
  await page.waitForFunction(() => (window.__shellCalls ?? []).some((c) => c.name === 'backup_now'))
    .catch(() => assert.fail('the click was lost'));
  assert.equal((await backupCalls(page, 'backup_now'))[0].args.reason, 'manual');
  await group.locator('.set-row', { hasText: '2026-05-19 09:00:00' }).waitFor();
  assert.deepEqual(errors, []);
  await close();
});

test('in a browser the backups live in IndexedDB: listed, made on request, and restored after a confirmation', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: record() });
  const group = await openSettingsSection(page);  // the first save of the day is backed up
  await group.locator('.set-row', { hasText: '当天首次保存' }).waitFor();
  assert.equal(await group.locator('button:text-is("打开备份文件夹")').count(), 0, 'no folder without the shell');
  assert.match(await group.locator('.set-row', { hasText: '当天首次保存' }).textContent(), /2 个班级 · 3 人 · 0 条历史/);

  // Change the record, then go back to the backup taken before the change.
  page.on('dialog', (dialog) => dialog.accept());
  await page.locator('.set-row', { hasText: '二班' }).locator('button:text-is("删除")').click();
  assert.equal((await storedState(page)).classes.length, 1);
  await group.locator('.set-row', { hasText: '当天首次保存' }).locator('button:text-is("恢复")').first().click();
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('tavlo_web_v41_state')).classes.length === 2);
  await group.locator('.set-row', { hasText: '恢复备份前' }).waitFor();
  await group.locator('button:text-is("立即备份")').click();
  await group.locator('.set-row', { hasText: '手动备份' }).waitFor();
  const titles = await group.locator('.set-row .set-title').allTextContents();
  assert.match(titles[1], /^手动备份/, 'newest first');
  assert.deepEqual(errors, []);
  await close();
});

test('a restore whose backup of the current record fails is refused and changes nothing', async () => {
  const backups = [{ name: '2026-05-19_09-00-00_daily.json', reason: 'daily', time: '2026-05-19 09:00:00', readable: true, classes: 1, students: 1, history: 0 }];
  const other = record({ rosterName: '别的名单' });
  const { page, errors, close } = await openPage(browser, server, {
    state: record(),
    shell: { results: {
      list_backups: { ok: { folder: '/home/t/.local/share/tavlo/backups', backups } },
      read_backup: { ok: { name: backups[0].name, text: JSON.stringify(other) } },
      backup_now: { error: '磁盘空间已满' },
    } },
  });
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });
  const group = await openSettingsSection(page);
  const before = JSON.stringify(await storedState(page));
  await group.locator('.set-row', { hasText: '2026-05-19 09:00:00' }).locator('button:text-is("恢复")').click();
  await page.waitForFunction(() => (window.__shellCalls ?? []).some((c) => c.name === 'backup_now'));
  await waitFor(() => dialogs.length >= 2).catch(() => assert.fail(`no refusal after the confirmation: ${dialogs.join('\n')}`));
  assert.equal(dialogs.length, 2, dialogs.join('\n'));
  assert.match(dialogs[1], /^恢复失败：当前的名单、历史与统计无法先备份（磁盘空间已满），为了不丢失它们，没有恢复。$/);
  assert.equal(JSON.stringify(await storedState(page)), before);
  assert.deepEqual(errors, []);
  await close();
});

test('two restores in a row each back up the record they replace, so either can be undone', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: record() });
  page.on('dialog', (dialog) => dialog.accept());
  const group = await openSettingsSection(page);
  await group.locator('.set-row', { hasText: '当天首次保存' }).waitFor();
  await page.locator('.set-row', { hasText: '二班' }).locator('button:text-is("删除")').click();
  await group.locator('button:text-is("立即备份")').click();
  await group.locator('.set-row', { hasText: '手动备份' }).waitFor();
  const classesStored = () => page.evaluate(() => JSON.parse(localStorage.getItem('tavlo_web_v41_state')).classes.length);

  await group.locator('.set-row', { hasText: '当天首次保存' }).locator('button:text-is("恢复")').click();
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('tavlo_web_v41_state')).classes.length === 2);
  await group.locator('.set-row', { hasText: '手动备份' }).locator('button:text-is("恢复")').click();
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('tavlo_web_v41_state')).classes.length === 1);
  assert.equal(await classesStored(), 1);

  const before = group.locator('.set-row', { hasText: '恢复备份前' });
  await page.waitForFunction(() => [...document.querySelectorAll('.set-row')].filter((r) => r.textContent.includes('恢复备份前')).length === 2);
  const texts = await before.allTextContents();
  assert.match(texts[0], /2 个班级 · 3 人/, 'the newest holds what the second restore replaced');
  assert.match(texts[1], /1 个班级 · 2 人/, 'the older holds what the first restore replaced');
  assert.deepEqual(errors, []);
  await close();
});
