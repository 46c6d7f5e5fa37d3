import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const seat = (names) => names.map((name, i) => ({ no: i + 1, name }));
const CLASSES = [
  { id: 'A1', title: '<b>一班</b>', group: '<i>高一</i>', students: seat(['甲', '乙', '丙', '丁']) },
  { id: 'A2', title: '二班', students: seat(['戊', '己']) },
];
const settingsState = (extra = {}) => ({
  rosterName: '<u>名单</u>', classes: CLASSES, activeClassId: 'A1', selected: 'settings',
  drawnByClass: { A1: [1, 3], A2: [2], gone: [5] }, pickCountsByClass: { A1: { 1: 2, 3: 1 } },
  history: [{ ts: '2026-01-01 08:00:00', kind: '点名', cls: '二班', text: '02 己' }], ...extra,
});

/** `accept`: how every confirmation is answered. */
async function openSettings(state, accept = false) {
  const opened = await openPage(browser, server, { state });
  await opened.page.waitForSelector('.settings-page');
  const dialogs = [];
  opened.page.on('dialog', (d) => { dialogs.push(d.message()); accept ? d.accept() : d.dismiss(); });
  return { ...opened, dialogs };
}

// Found by its heading: other sections come and go above it.
const rosterGroup = (page) => page.locator('.set-group[aria-label="名单来源与班级管理"]');
const rowOf = (page, title) => page.locator('.set-row', { has: page.locator('.set-title', { hasText: title }) });
const toastText = (page) => page.locator('#toast').textContent();

test('roster summary and class rows show counts, categories and names as text', async () => {
  const { page, close } = await openSettings(settingsState());
  const rows = rosterGroup(page).locator('.set-row');
  assert.equal(await rows.count(), 3);
  assert.equal(await rows.nth(0).locator('.set-title').textContent(), '<u>名单</u>');
  assert.equal(await rows.nth(0).locator('.set-hint').textContent(), '2 个班级 · 共 6 人');
  assert.deepEqual(await rows.nth(0).locator('button').allTextContents(), ['新建班级', '导入…', '导出', '清空全部', '下载模板']);
  assert.equal(await rows.nth(1).locator('.set-tag').textContent(), '<i>高一</i>');
  assert.equal(await rows.nth(1).locator('.set-title').textContent(), '<i>高一</i><b>一班</b>');
  assert.equal(await rows.nth(1).locator('.set-hint').textContent(), '共 4 人 · 本轮已抽 2 人');
  assert.equal(await rows.nth(2).locator('.set-tag').textContent(), '其他班级');
  assert.equal(await rows.nth(2).locator('.set-hint').textContent(), '共 2 人 · 本轮已抽 1 人');
  assert.equal(await page.locator('.settings-page b, .settings-page i, .settings-page u').count(), 0);
  await close();
});

test('an empty catalogue: the waiting summary, disabled buttons, and the demonstration roster', async () => {
  const { page, close } = await openSettings({ classes: [], userClearedRoster: true, selected: 'settings' });
  const summary = rosterGroup(page).locator('.set-row').first();
  assert.equal(await summary.locator('.set-title').textContent(), '暂未导入名单');
  assert.equal(await summary.locator('.set-hint').textContent(), '0 个班级 · 共 0 人');
  assert.equal(await summary.locator('button:text-is("导出")').isDisabled(), true);
  assert.equal(await summary.locator('button:text-is("清空全部")').isDisabled(), true);
  await summary.locator('button:text-is("载入演示")').click();
  const saved = await storedState(page);
  assert.deepEqual(saved.classes.map((c) => c.id), ['C101', 'C102']);
  assert.equal(saved.selected, 'cls:C101');
  assert.equal(await toastText(page), '已导入「虚构演示名单」（2 个班）');
  assert.equal(await page.locator('.settings-page').count(), 0);
  await close();
});

test('a catalogue without a roster name is the current roster', async () => {
  const { page, close } = await openSettings(settingsState({ rosterName: '' }));
  assert.equal(await rosterGroup(page).locator('.set-title').first().textContent(), '当前名单');
  await close();
});

test('resetting every round asks nothing, keeps counts and history, and disables itself', async () => {
  const { page, dialogs, close } = await openSettings(settingsState());
  const leastOnRollCall = async () => {
    await page.locator('[data-action="side-nav"][data-route="cls:A1"]').click();
    const text = await page.locator('.least-panel .name-grid').textContent();
    await page.keyboard.press('Control+Comma');
    await page.waitForSelector('.settings-page');
    return text.replace(/\s+/g, ' ');
  };
  const leastBefore = await leastOnRollCall();
  assert.match(leastBefore, /2次/);
  const resetRow = rowOf(page, '重置点名进度');
  assert.equal(await resetRow.locator('.set-hint').textContent(), '清空所有班级当前的已抽记录（当前已抽 4 人次）');
  await resetRow.locator('button').click();
  const saved = await storedState(page);
  assert.deepEqual(dialogs, []);
  assert.equal(Object.values(saved.drawnByClass).flat().length, 0);
  assert.deepEqual(saved.pickCountsByClass, { A1: { 1: 2, 3: 1 } });
  assert.equal(saved.history.length, 1);
  assert.equal(await page.locator('#undoToastText').textContent(), '已清空全部班级本轮点名');
  assert.equal(await rowOf(page, '重置点名进度').locator('button').isDisabled(), true);
  assert.equal(await rowOf(page, '重置点名进度').locator('.set-hint').textContent(), '清空所有班级当前的已抽记录（当前已抽 0 人次）');
  assert.equal(await leastOnRollCall(), leastBefore, 'the least-picked list of the roll-call page');
  await close();
});

test('clearing history and statistics asks first; declined changes nothing', async () => {
  for (const answer of [false, true]) {
    const { page, dialogs, close } = await openSettings(settingsState(), answer);
    assert.equal(await rowOf(page, '历史总账').locator('.set-hint').textContent(), '已记录 1 条历史数据');
    await rowOf(page, '历史总账').locator('button:text-is("清空历史与统计")').click();
    assert.deepEqual(dialogs, ['确定清空全部历史记录与点名次数统计吗？']);
    const saved = await storedState(page);
    assert.equal(saved.history.length, answer ? 0 : 1);
    assert.deepEqual(saved.pickCountsByClass, answer ? {} : { A1: { 1: 2, 3: 1 } });
    assert.deepEqual(saved.drawnByClass.A1, [1, 3], 'rounds stay');
    assert.equal(await rowOf(page, '历史总账').locator('button').isDisabled(), answer);
    await close();
  }
});

test('deleting a class from its row asks first and keeps the settings page', async () => {
  const { page, dialogs, close } = await openSettings(settingsState(), true);
  await page.locator('.set-row', { hasText: '二班' }).locator('button:text-is("删除")').click();
  assert.equal(dialogs.length, 1);
  assert.deepEqual((await storedState(page)).classes.map((c) => c.id), ['A1']);
  assert.equal(await page.locator('.settings-page').count(), 1);
  assert.equal(await page.locator('.set-row', { hasText: '二班' }).count(), 0);
  await close();
});

test('the About row names the version and opens its two links outside, without a way back', async () => {
  const { page, close } = await openSettings(settingsState());
  const about = rowOf(page, 'Tavlo · v4.6');
  assert.ok((await about.locator('.set-hint').textContent()).length > 0);
  const links = await about.locator('a').evaluateAll((as) => as.map((a) => [a.textContent.trim(), a.target, a.rel, a.protocol]));
  assert.deepEqual(links, [['官网', '_blank', 'noopener', 'https:'], ['GitHub', '_blank', 'noopener', 'https:']]);
  await close();
});
