import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, storedState } from './support/harness.mjs';
import {
  openTool, fixRandom, sideEntry, recordClipboard, copied, stageText,
  press, step,
} from './tools-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });


test('grouping copy follows the seat-number switch; the order copy never has seat numbers', async () => {
  const { page, errors, close } = await openTool(browser, server, 'group', { groupVal: 2 });
  await recordClipboard(page);
  await fixRandom(page, 0.999999); // roster order
  await press(page, 'group-make');
  await press(page, 'group-copy');
  await press(page, 'group-show-no');
  assert.ok((await stageText(page)).includes('第 1 组（10 人）\nruv、苏念、许嘉禾'), 'the shown grouping follows the switch');
  await press(page, 'group-copy');
  const [withNo, namesOnly] = await copied(page);
  assert.equal(withNo.split('\n')[0], '第1组：01 ruv、03 苏念、05 许嘉禾、07 dod、09 江晚舟、11 叶青岚、13 唐予安、15 韩叙白、17 傅明轩、19 温书瑶');
  assert.equal(namesOnly.split('\n')[1], '第2组：陈屿、周明远、沈清扬、顾星河、程安然、ziv、谢云舒、秦思源、姜南枝、纪闻声');
  assert.equal(await page.locator('#toast').innerText(), '已复制分组');

  await sideEntry(page, 'tool:seq').click();
  await press(page, 'seq-shuffle');
  assert.ok(await page.locator('.seq-no').count() > 0);
  await press(page, 'seq-copy');
  const order = (await copied(page))[2].split('\n');
  assert.deepEqual(order.slice(0, 2), ['1. ruv', '2. 陈屿']);
  assert.equal(order.length, 20);
  assert.equal(await page.locator('#toast').innerText(), '已复制顺序');
  assert.deepEqual(errors, []);
  await close();
});

test('a failed clipboard write still confirms with the toast', async () => {
  const { page, errors, close } = await openTool(browser, server, 'seq');
  await recordClipboard(page, true);
  await press(page, 'seq-shuffle');
  await press(page, 'seq-copy');
  assert.equal(await page.locator('#toast').innerText(), '已复制顺序');
  assert.deepEqual(errors, []);
  await close();
});

test('grouping options: the stepper stays within 2 to 20 and its label follows the mode', async () => {
  const { page, close } = await openTool(browser, server, 'group', { groupVal: 3 });
  assert.equal(await page.locator('[data-action="group-copy"]').isDisabled(), true);
  for (let i = 0; i < 3; i++) await step(page, 'group-val', -1);
  assert.equal(await page.locator('.stepper .step-val').innerText(), '2');
  await press(page, 'group-mode', 'size');
  assert.ok((await page.locator('.panel').innerText()).includes('每组人数'));
  for (let i = 0; i < 25; i++) await step(page, 'group-val', 1);
  assert.equal(await page.locator('.stepper .step-val').innerText(), '20');
  assert.equal((await storedState(page)).groupVal, 20);
  await press(page, 'group-make');
  assert.equal((await storedState(page)).history[0].text, '1 组（20 人）');
  await close();
});

test('switching the class empties the grouping, the order and the roll-call batch', async () => {
  const { page, close } = await openTool(browser, server, 'group');
  await press(page, 'group-make');
  assert.equal(await page.locator('.group-card').count(), 4);
  await page.locator('select.cls-sel').selectOption('C102');
  assert.ok((await stageText(page)).includes('洗牌后轮流发牌'));
  assert.equal(await page.locator('select.cls-sel option:checked').innerText(), '初一 2 班（16 人）');
  assert.equal((await storedState(page)).activeClassId, 'C102');
  assert.equal((await storedState(page)).selected, 'tool:group');
  await press(page, 'group-make');
  assert.equal((await storedState(page)).history[0].cls, '初一 2 班');
  await close();
});

test('class titles and names with markup stay text; no class leaves the keys disabled', async () => {
  const classes = [{ id: 'X', title: '<i>七</i>班', students: [{ no: 1, name: '<img src=x onerror=alert(1)>' }] }];
  const { page, errors, close } = await openTool(browser, server, 'seq', { classes, activeClassId: 'X' });
  await press(page, 'seq-shuffle');
  assert.ok((await stageText(page)).includes('<img src=x onerror=alert(1)>'));
  assert.equal(await page.locator('#toolStage img').count(), 0);
  assert.equal(await page.locator('select.cls-sel option').innerText(), '<i>七</i>班（1 人）');
  assert.deepEqual(errors, []);
  await close();

  const empty = await openTool(browser, server, 'group', { classes: [], userClearedRoster: true });
  assert.equal(await empty.page.locator('[data-action="group-make"]').isDisabled(), true);
  assert.equal(await empty.page.locator('select.cls-sel option').count(), 0);
  await empty.close();
});

test('a class without students (hand-edited) can be neither grouped nor shuffled', async () => {
  const classes = [{ id: 'E', title: '空班', students: [] }, { id: 'F', title: '满班', students: [{ no: 1, name: '苏念' }] }];
  for (const [id, key] of [['group', 'group-make'], ['seq', 'seq-shuffle']]) {
    const { page, errors, close } = await openTool(browser, server, id, { classes, activeClassId: 'E' });
    assert.equal(await page.locator('select.cls-sel').inputValue(), 'E');
    assert.equal(await page.locator(`[data-action="${key}"]`).isDisabled(), true, id);
    await page.locator('select.cls-sel').selectOption('F');
    assert.equal(await page.locator(`[data-action="${key}"]`).isDisabled(), false, id);
    assert.deepEqual(errors, []);
    await close();
  }
});

test('group lottery: a no-repeat round is used up, a chip puts its group back', async () => {
  const { page, errors, close } = await openTool(browser, server, 'grouppick');
  for (let i = 0; i < 6; i++) await press(page, 'lottery-draw');
  assert.equal(await page.locator('[data-action="lottery-draw"]').isDisabled(), true);
  assert.ok((await stageText(page)).includes('本轮还剩 0 / 6 组'));
  assert.equal(await page.locator('.draw-chip').count(), 6);
  await page.locator('.draw-chip', { hasText: '第 3 组' }).click();
  assert.equal(await page.locator('[data-action="lottery-draw"]').isDisabled(), false);
  await press(page, 'lottery-draw');
  assert.equal(await page.locator('#toolResult').innerText(), '第 3 组');
  assert.deepEqual(errors, []);
  await close();
});

test('group lottery: a count above what is left takes the rest; changing the total clears the round', async () => {
  const { page, close } = await openTool(browser, server, 'grouppick', {
    groupPickTotal: 16, groupPickCount: 4, groupPickDrawn: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14],
  });
  await press(page, 'lottery-draw');
  const shown = (await page.locator('#toolResult').innerText()).split(' · ').sort();
  assert.deepEqual(shown, ['第 15 组', '第 16 组']);
  await step(page, 'lottery-total', 1); // already at 16
  assert.deepEqual((await storedState(page)).groupPickDrawn, []);
  assert.ok((await stageText(page)).includes('本轮还剩 16 / 16 组'));
  // Switching no-repeat off shows the plain count and keeps nothing.
  await press(page, 'lottery-no-repeat');
  await press(page, 'lottery-draw');
  assert.ok((await stageText(page)).includes('共 16 个小组'));
  assert.deepEqual((await storedState(page)).groupPickDrawn, []);
  await close();
});

test('group lottery: stored values outside their ranges are clamped where used', async () => {
  const { page, close } = await openTool(browser, server, 'grouppick', { groupPickTotal: 99, groupPickCount: 0 });
  assert.ok((await page.locator('.panel').innerText()).includes('16 组'));
  await press(page, 'lottery-draw');
  assert.equal((await page.locator('#toolResult').innerText()).split(' · ').length, 1);
  await close();
});

test('a long class title shortens the drop-down in a narrow window, not the label 班级', async () => {
  const title = '二〇二五届高一（三）班物理竞赛提高班第二学期'.repeat(2);
  const classes = [{ id: 'L', title, students: [{ no: 1, name: '苏念' }] }];
  const { page, close } = await openTool(browser, server, 'seq', { classes, activeClassId: 'L' }, { viewport: { width: 420, height: 760 } });
  const heights = await page.locator('.opt-lbl').evaluateAll((labels) => labels.map((l) => l.getBoundingClientRect().height));
  assert.equal(heights.length, 2);
  assert.equal(heights[0], heights[1], `班级 ${heights[0]} px high, 显示学号 ${heights[1]} px`);
  // Boxes, not scrollWidth: WebKit counts the clipped text inside a select as the row's overflow.
  const row = await page.locator('.opt-row').first().evaluate((el) => {
    const right = el.getBoundingClientRect().right;
    return [...el.children].every((c) => c.getBoundingClientRect().right <= right + 0.5);
  });
  assert.equal(row, true);
  await close();
});
