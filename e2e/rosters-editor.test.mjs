import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';
import {
  classOf, twoClassState, answerDialogs, waitForToast, waitForUndoToast, storedText, classMenu, editorShown, waitFor,
} from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const emptyLobby = { classes: [], rosterName: '', userClearedRoster: true, activeClassId: '', selected: 'welcome' };

test('creating a class from the lobby: validation keeps the editor open, then the class is added and shown', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: emptyLobby });
  await page.getByRole('button', { name: '新建班级' }).click();
  assert.equal(await editorShown(page), true);
  assert.equal(await page.locator('#modalTitle').textContent(), '新建班级');
  assert.equal(await page.locator('#modalSave').textContent(), '创建班级');
  assert.equal(await page.locator('#modalDelete').isVisible(), false);
  assert.equal(await page.locator('#modalGroupIn').inputValue(), '');

  await page.locator('#modalTa').fill('张三');
  await page.locator('#modalSave').click();
  await waitForToast(page, '请填写班级名称');
  assert.equal(await editorShown(page), true);

  await page.locator('#modalNameIn').fill('  初一 3 班 ');
  await page.locator('#modalTa').fill('\n   \n\t\n');
  await page.locator('#modalSave').click();
  await waitForToast(page, '至少输入 1 名学生姓名');
  assert.equal(await editorShown(page), true);
  assert.equal(await page.locator('#modalNameIn').inputValue(), '  初一 3 班 ', 'the input stays as typed');

  await page.locator('#modalTa').fill('3 王五\r\n赵六\n\n07 丙');
  await page.locator('#modalSave').click();
  await waitForToast(page, '已新建「初一 3 班」（3 人）');
  assert.equal(await editorShown(page), false);
  const s = await storedState(page);
  assert.deepEqual(s.classes, [{
    id: '初一 3 班', title: '初一 3 班',
    students: [{ no: 3, name: '王五' }, { no: 1, name: '赵六' }, { no: 7, name: '丙' }],
  }]);
  assert.equal(s.rosterName, '自建名单');
  assert.equal(s.userClearedRoster, false);
  assert.equal(s.activeClassId, '初一 3 班');
  assert.equal(s.selected, 'cls:初一 3 班');
  assert.deepEqual(errors, []);
  await close();
});

test('editing shows the class as text, offers the categories as chips, and saves in place', async () => {
  const state = twoClassState();
  state.classes[0].title = '<img src=x onerror="window.__xss=1">一班';
  state.classes[1].group = '<b>初二</b>';
  const { page, errors, close } = await openPage(browser, server, { state });
  await classMenu(page, 'A1', 'edit');

  assert.equal(await page.locator('#modalTitle').textContent(), `编辑班级与分类 · ${state.classes[0].title}`);
  assert.equal(await page.locator('#modalNameIn').inputValue(), state.classes[0].title);
  assert.equal(await page.locator('#modalGroupIn').inputValue(), '', 'an inferred category is not filled in');
  assert.equal(await page.locator('#modalTa').inputValue(), '01 张三\n02 李四\n03 王五');
  assert.equal(await page.locator('#modalSave').textContent(), '保存修改');
  assert.equal(await page.locator('#modalDelete').isVisible(), true);
  assert.deepEqual(await page.locator('#modalCatChips').evaluate((el) => el.textContent.replace(/\s+/g, ' ').trim()),
    '快选分类： <b>初二</b> 自动/其他');

  const beforeChip = await storedText(page);
  await page.locator('#modalCatChips .modal-chip', { hasText: '<b>初二</b>' }).click();
  assert.equal(await page.locator('#modalGroupIn').inputValue(), '<b>初二</b>');
  assert.equal(await storedText(page), beforeChip, 'a chip saves nothing');

  await page.locator('#modalNameIn').fill('一班（新）');
  await page.locator('#modalTa').fill('1 甲\n1 乙\n42\n230115 戊');
  await page.locator('#modalSave').click();
  await waitForToast(page, '已更新「一班（新）」（4 人）');
  const s = await storedState(page);
  assert.deepEqual(s.classes[0], {
    id: 'A1', title: '一班（新）', group: '<b>初二</b>',
    students: [{ no: 1, name: '甲' }, { no: 2, name: '乙' }, { no: 3, name: '42' }, { no: 230115, name: '戊' }],
  });
  assert.equal(s.activeClassId, 'A1');
  assert.equal(s.selected, 'cls:A1');
  assert.deepEqual(s.drawnByClass.A1, [2], 'the round is keyed by seat number and stays');

  // Choosing the automatic chip clears the category again.
  await classMenu(page, 'A1', 'edit');
  await page.locator('#modalCatChips .modal-chip', { hasText: '自动/其他' }).click();
  await page.locator('#modalSave').click();
  await waitForToast(page, '已更新「一班（新）」（4 人）');
  assert.equal('group' in (await storedState(page)).classes[0], false);
  assert.equal(await page.evaluate(() => window.__xss), undefined);
  assert.deepEqual(errors, []);
  await close();
});

test('a class whose id is the text __NEW__ is edited, not duplicated', async () => {
  const state = twoClassState({ classes: [classOf('__NEW__', '新班', ['甲', '乙'])], activeClassId: '__NEW__', selected: 'cls:__NEW__' });
  const { page, close } = await openPage(browser, server, { state });
  await classMenu(page, '__NEW__', 'edit');
  await page.locator('#modalTa').fill('甲\n乙\n丙');
  await page.locator('#modalSave').click();
  await waitForToast(page, '已更新「新班」（3 人）');
  const s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => [c.id, c.students.length]), [['__NEW__', 3]]);
  await close();
});

test('cancel, a click on the mask, and Escape never save; a selection dragged onto the mask keeps the editor', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  const before = await storedText(page);
  await classMenu(page, 'A1', 'edit');
  await page.locator('#modalTa').fill('改了');
  await page.keyboard.press('Escape');
  assert.equal(await editorShown(page), false, 'Escape closes the topmost dialog, without saving');
  assert.equal(await storedText(page), before);
  await classMenu(page, 'A1', 'edit');

  const ta = await page.locator('#modalTa').boundingBox();
  await page.mouse.move(ta.x + 20, ta.y + 20);
  await page.mouse.down();
  await page.mouse.move(5, 5);
  await page.mouse.up();
  assert.equal(await editorShown(page), true, 'a press that began in the text area does not close');

  await page.mouse.click(5, 5);
  assert.equal(await editorShown(page), false);
  await classMenu(page, 'A1', 'edit');
  assert.equal(await page.locator('#modalTa').inputValue(), '01 张三\n02 李四\n03 王五', 'reopened from the class');
  await page.locator('#modalCancel').click();
  assert.equal(await editorShown(page), false);
  assert.equal(await storedText(page), before);
  await close();
});

test('deleting a class asks first; declined changes nothing, accepted moves the active class and route along', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  let accept = false;
  const dialogs = answerDialogs(page, () => accept);
  const before = await storedText(page);
  await classMenu(page, 'A1', 'delete');
  await waitFor(() => dialogs.length === 1);
  assert.deepEqual(dialogs[0], { type: 'confirm', message: '确定删除「一班」（共 3 人）吗？此操作不能撤销。' });
  assert.equal(await storedText(page), before);

  accept = true;
  await classMenu(page, 'A1', 'delete');
  await waitForUndoToast(page, '已删除「一班」');
  const s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => c.id), ['B2']);
  assert.equal(s.activeClassId, 'B2');
  assert.equal(s.selected, 'cls:B2');
  assert.deepEqual(s.drawnByClass, { B2: [1, 2] });
  assert.deepEqual(Object.keys(s.pickCountsByClass), ['B2']);
  assert.equal(s.rosterName, '本校名单');
  await close();
});

test('the editor\'s delete button closes it and deletes after the confirmation; the last class leads to the lobby for good', async () => {
  const state = twoClassState({ classes: [classOf('A1', '一班', ['张三'])], drawnByClass: {}, pickCountsByClass: {} });
  const { page, close } = await openPage(browser, server, { state });
  const dialogs = answerDialogs(page);
  await classMenu(page, 'A1', 'edit');
  await page.locator('#modalDelete').click();
  await waitForUndoToast(page, '已删除「一班」');
  assert.equal(await editorShown(page), false);
  assert.deepEqual(dialogs.map((d) => d.message), ['确定删除「一班」（共 1 人）吗？此操作不能撤销。']);
  let s = await storedState(page);
  assert.deepEqual(
    [s.classes, s.userClearedRoster, s.activeClassId, s.selected],
    [[], true, '', 'welcome']);
  assert.equal(await page.locator('#tbTitle').textContent(), '选班大厅');

  await page.reload();
  s = await storedState(page);
  assert.deepEqual(s.classes, [], 'the demonstration roster does not come back');
  await close();
});

test('saving unchanged keeps every student, even names with line breaks, quotes, emoji or a leading =', async () => {
  const names = ['甲\n乙', '="x",y', '🎉 小明', '@李四', '12张三', ...Array.from({ length: 15 }, (_, i) => `学生${i}`)];
  const state = twoClassState({ classes: [classOf('C101', '初一 1 班', names)], activeClassId: 'C101', selected: 'cls:C101' });
  const { page, close } = await openPage(browser, server, { state });
  await classMenu(page, 'C101', 'edit');
  const lines = (await page.locator('#modalTa').inputValue()).split('\n');
  assert.deepEqual(lines.slice(0, 5), ['01 甲 乙', '02 ="x",y', '03 🎉 小明', '04 @李四', '05 12张三']);
  await page.locator('#modalSave').click();
  await waitForToast(page, '已更新「初一 1 班」（20 人）');
  const saved = (await storedState(page)).classes[0].students;
  assert.deepEqual(saved.map((s) => s.no), Array.from({ length: 20 }, (_, i) => i + 1));
  assert.deepEqual(saved.slice(0, 5).map((s) => s.name), ['甲 乙', '="x",y', '🎉 小明', '@李四', '12张三']);
  await close();
});
