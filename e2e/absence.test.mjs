// Students away today: one tap marks them in the roll-call page, and the draws, the counters,
// the capsule, grouping and random order all leave them out until the day is over.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock, chromiumOnly } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const NOW = new Date('2025-09-02T09:00:00');
const TODAY = '2025-09-02';
const seated = (names) => names.map((name, i) => ({ no: i + 1, name }));
const CLASS = { id: 'A1', title: '一班', students: seated(['张三', '李四', '王五', '赵六']) };
const record = (extra = {}) => ({
  classes: [CLASS], activeClassId: 'A1', selected: 'cls:A1', soundOn: false, fairMode: false, ...extra,
});

async function open(state) {
  const opened = await openPage(browser, server, { state });
  // The page starts again on NOW's date, drawing the first student of the pool (Math.random() = 0).
  await pauseClock(opened.page, NOW);
  await opened.context.addInitScript('Math.random = () => 0;');
  await opened.page.reload();
  return opened;
}

const awayChip = (page, no) => page.locator(`.absent-panel [data-action="roll-away-toggle"][data-no="${no}"]`);

test('a tap in the 今日缺席 panel marks a student away; draws and counters leave them out', chromiumOnly('the page clock held across a reload; the WebKit clock acts on the current document'), async () => {
  const { page, errors, close } = await open(record());
  await awayChip(page, 1).click();
  await awayChip(page, 3).click();
  assert.deepEqual((await storedState(page)).absentToday, { date: TODAY, byClass: { A1: { 1: '缺席', 3: '缺席' } } });
  assert.equal(await awayChip(page, 1).getAttribute('aria-pressed'), 'true');
  assert.equal(await page.locator('.absent-panel .head-label').innerText(), '今日缺席（2 人）');
  assert.equal(await awayChip(page, 1).locator('.chip-name').evaluate((el) => getComputedStyle(el).textDecorationLine), 'line-through');
  assert.equal(await page.locator('#tbSub').innerText(), '· 剩 2 / 2');
  // Two draws call the two students here, then the round is full.
  for (const expected of [[2], [2, 4]]) {
    await page.click('#btnPick');
    await page.clock.runFor(2100);
    assert.deepEqual((await storedState(page)).drawnByClass.A1, expected);
  }
  assert.equal(await page.locator('#btnPick').isDisabled(), true);
  assert.equal(await page.locator('.round-panel .head-label').innerText(), '本轮已播（2/2）');
  // The least-picked list shows them struck through with the reason.
  assert.deepEqual(await page.locator('.least-panel .is-absent .badge-away').allInnerTexts(), ['缺席', '缺席']);
  // Taking one mark back puts the student into the pool again; 全部清除 takes the rest.
  await awayChip(page, 3).click();
  assert.equal(await page.locator('#btnPick').isDisabled(), false);
  await page.click('[data-action="roll-away-clear"]');
  assert.deepEqual((await storedState(page)).absentToday.byClass.A1, {});
  assert.deepEqual((await storedState(page)).absentDays.A1, {});
  assert.deepEqual(errors, []);
  await close();
});

test('the round panel marks a drawn student away with its own key, and the capsule counts without them', async () => {
  const { page, close } = await open(record({ drawnByClass: { A1: [2] } }));
  await page.click('.round-panel [data-action="roll-away-toggle"][data-no="2"]');
  assert.deepEqual((await storedState(page)).absentToday.byClass.A1, { 2: '缺席' });
  assert.equal(await page.locator('.round-panel .chip-pair.is-absent [aria-pressed="true"]').count(), 1);
  assert.equal(await page.locator('.round-panel .head-label').innerText(), '本轮已播（0/3）');
  await page.keyboard.press('Control+Shift+F');
  assert.equal(await page.locator('#miniRes').innerText(), '点击右侧点名\n余 3 / 3 人');
  assert.equal(await page.locator('#miniClsSel option').first().innerText(), '一班 (0/3)');
  await close();
});

test('marks of an earlier day are gone at the next start; today\'s stay', chromiumOnly('the page clock held across a reload; the WebKit clock acts on the current document'), async () => {
  for (const [date, expected] of [['2025-09-01', 0], [TODAY, 1]]) {
    const { page, close } = await open(record({ absentToday: { date, byClass: { A1: { 4: '请假' } } } }));
    assert.equal(await page.locator('.absent-panel .is-absent').count(), expected, date);
    await close();
  }
});

test('grouping and random order leave out the students away today', chromiumOnly('the page clock held across a reload; the WebKit clock acts on the current document'), async () => {
  const absentToday = { date: TODAY, byClass: { A1: { 2: '缺席' } } };
  for (const [route, key] of [['tool:seq', 'seq-shuffle'], ['tool:group', 'group-make']]) {
    const { page, close } = await open(record({ selected: route, absentToday }));
    await page.click(`[data-action="${key}"]`);
    const shown = (await page.locator('#pageRoot').innerText());
    assert.equal(shown.includes('李四'), false, route);
    assert.equal(shown.includes('张三'), true, route);
    await close();
  }
});
