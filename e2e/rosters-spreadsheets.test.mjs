// Rosters from spreadsheets and text files (fixtures made by LibreOffice and iconv, see
// e2e/fixtures/spreadsheets/make-fixtures.sh): the preview before anything changes, the
// question before classes are removed, the refusals shared by every way in, the template
// and the export's file name.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';
import {
  fixture, twoClassState, waitFor, answerDialogs, waitForToast, storedText, answerImportChoice,
} from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const sheet = (name) => fixture(`spreadsheets/${name}`);
const emptyCatalogue = { classes: [], userClearedRoster: true, selected: 'welcome' };
const pairs = (cls) => cls.students.map((s) => [s.no, s.name]);
const squeeze = (text) => text.replace(/\s+/g, ' ').trim();
const cardTexts = async (page) => {
  await page.locator('#importPreview').waitFor();
  return (await page.locator('#importPreview .import-class').allTextContents()).map(squeeze);
};
const textOf = async (locator) => squeeze(await locator.textContent());

const EXPECTED_SHEET_CLASSES = [
  ['高一(3)班', [[1, '欧阳明'], [2, '司马懿'], [3, '阿依古丽·买买提'], [12, '杨欣彤']]],
  ['高一(5)班', [[1, '林一'], [2, '王二']]],
];

for (const file of ['classes.xlsx', 'classes.xls']) {
  test(`${file}: the preview shows each class, the sheets left out and the rows skipped; merge keeps the current classes`, async () => {
    const { page, errors, close } = await openPage(browser, server, { state: twoClassState() });
    // The reader is not part of the first render.
    assert.equal(await page.evaluate(() => 'tavloSheetReader' in globalThis), false);
    assert.equal(await page.evaluate(() => performance.getEntriesByType('resource').some((e) => e.name.endsWith('sheet-reader.js'))), false);
    const before = await storedText(page);
    await page.setInputFiles('#fileIn', sheet(file));
    await page.locator('#importPreview').waitFor();
    assert.equal(await storedText(page), before, 'nothing changes before the teacher confirms');
    const hint = await textOf(page.locator('#importPreview .import-classes .modal-hint'));
    assert.equal(hint, '已跳过：Sheet2（空表）、高一(4)班（只有表头）');
    const cards = await cardTexts(page);
    assert.equal(cards.length, 2);
    assert.match(cards[0], /表头在第 2 行：学号、姓名、性别、入学日期/);
    assert.match(cards[0], /共 4 名学生，跳过 空姓名 1 行、重复 1 行/);
    assert.match(cards[0], /01欧阳明 ?02司马懿 ?03阿依古丽·买买提 ?12杨欣彤/);
    assert.match(cards[1], /未找到表头/);
    assert.deepEqual(await page.locator('#importPreview .import-title').evaluateAll((els) => els.map((e) => e.value)),
      ['高一(3)班', '高一(5)班']);

    await page.locator('#importConfirm').click();
    // The two current classes are not in the workbook: asked first, listed by name.
    assert.match(await textOf(page.locator('#importChoice')), /导入会移除 2 个班级 .* 一班 ?3 人 ?二班 ?2 人/);
    await answerImportChoice(page, 'importMerge');
    await waitForToast(page, `已合并「classes」（2 个班）`);
    const s = await storedState(page);
    assert.deepEqual(s.classes.map((c) => c.id), ['A1', 'B2', '高一(3)班', '高一(5)班']);
    assert.deepEqual(s.classes.slice(2).map((c) => [c.title, pairs(c)]), EXPECTED_SHEET_CLASSES);
    assert.equal(s.rosterName, '本校名单');
    assert.deepEqual(s.drawnByClass.A1, [2]);
    assert.equal(await page.locator('#importPreview, #importChoice').count(), 0);
    assert.deepEqual(errors, []);
    await close();
  });
}

test('in the preview the teacher renames a class, changes its columns and drops another; cancel changes nothing', async () => {
  const { page, close } = await openPage(browser, server, { state: emptyCatalogue });
  const before = await storedText(page);
  await page.setInputFiles('#fileIn', sheet('classes.xlsx'));
  await page.locator('#importCancel').click();
  assert.equal(await page.locator('#importPreview').count(), 0);
  assert.equal(await storedText(page), before);

  await page.setInputFiles('#fileIn', sheet('classes.xlsx'));
  const first = page.locator('#importPreview .import-class').first();
  await first.locator('.import-title').fill('高一三班');
  await first.locator('select[data-column="number"]').selectOption('-1');
  assert.match(await textOf(first), /共 4 名学生，跳过 空姓名 1 行、重复 1 行/, 'without numbers the rows are the same students');
  await first.locator('select[data-column="name"]').selectOption('2');
  assert.match(await textOf(first), /共 2 名学生，跳过 重复 4 行/, 'the gender column holds two different values');
  await first.locator('select[data-column="name"]').selectOption('1');
  await first.locator('select[data-column="number"]').selectOption('0');
  await page.locator('#importPreview .import-class').nth(1).locator('.import-drop').click();
  assert.equal(await textOf(page.locator('#importPreview .import-total')), '1 个班级，4 名学生');
  await page.locator('#importConfirm').click();
  // Nothing was in the catalogue, so nothing is removed and nothing asked.
  await waitForToast(page, '已导入「classes」（1 个班）');
  const s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => [c.id, c.title, pairs(c)]), [['高一三班', '高一三班', EXPECTED_SHEET_CLASSES[0][1]]]);
  assert.equal(s.selected, 'cls:高一三班');
  await close();
});

test('repeated seat numbers are refused in the preview until another number column is chosen', async () => {
  const { page, close } = await openPage(browser, server, { state: emptyCatalogue });
  const csv = '\uFEFF学号,姓名,座号\r\n2023010512,甲,1\r\n2024010512,乙,2\r\n';
  await page.setInputFiles('#fileIn', { name: '两届.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  const card = page.locator('#importPreview .import-class');
  assert.equal(await card.locator('.import-error').textContent(), '班级 两届 有重复的班内学号 12');
  assert.equal(await page.locator('#importConfirm').isDisabled(), true);
  await card.locator('select[data-column="number"]').selectOption('2');
  await page.locator('#importConfirm').click();
  await waitForToast(page, '已导入「两届」（1 个班）');
  assert.deepEqual(pairs((await storedState(page)).classes[0]), [[1, '甲'], [2, '乙']]);
  await close();
});

const TEXT_FILES = [
  ['GBK CSV saved by Chinese Excel', 'gbk.csv', 'gbk', [[1, '张三'], [2, '李四'], [3, '王五']]],
  ['semicolons, quotes and a line break in a field', 'semicolon.csv', 'semicolon', [[1, '陈,一'], [2, 'Anna "A" Lee']]],
];
for (const [what, file, title, expected] of TEXT_FILES) {
  test(`a text roster: ${what}`, async () => {
    const { page, close } = await openPage(browser, server, { state: emptyCatalogue });
    await page.setInputFiles('#fileIn', sheet(file));
    await page.locator('#importConfirm').click();
    await waitForToast(page, `已导入「${title}」（1 个班）`);
    const s = await storedState(page);
    assert.deepEqual(s.classes.map((c) => [c.title, pairs(c)]), [[title, expected]]);
    await close();
  });
}

const REFUSED = [
  ['a cut-off .xlsx', { name: 'truncated.xlsx', path: sheet('truncated.xlsx') }, /^导入失败：文件不是有效的 Excel 表格/],
  ['an HTML page saved as .xls', { name: 'html-as.xls', path: sheet('html-as.xls') }, /^导入失败：文件不是有效的 Excel 表格/],
  ['a CSV that is no text', { name: 'x.csv', buffer: Buffer.from([0x31, 0x2c, 0xff, 0xfe, 0xff]) }, /^导入失败：文件不是可读的文本/],
];
for (const [what, file, message] of REFUSED) {
  for (const way of ['picker', 'shell drop']) {
    test(`${what} is refused the same way through the ${way} and changes nothing`, async () => {
      const { page, close } = await openPage(browser, server, { state: twoClassState(), shell: way === 'shell drop' });
      const dialogs = answerDialogs(page);
      const before = await storedText(page);
      const buffer = file.buffer ?? readFileSync(file.path);
      if (way === 'picker') await page.setInputFiles('#fileIn', { name: file.name, mimeType: 'application/octet-stream', buffer });
      else await page.evaluate(([name, bytes]) => window.__shellEmit('file-drop', { name, bytes }), [file.name, buffer.toString('base64')]);
      await waitFor(() => dialogs.length > 0);
      assert.equal(dialogs.length, 1);
      assert.match(dialogs[0].message, message);
      assert.equal(await page.locator('#importPreview, #importChoice').count(), 0);
      assert.equal(await storedText(page), before);
      await close();
    });
  }
}

// The shell refuses a dropped file over 20 MB itself (its own test); in the page the picker's
// file is refused by its size, before it is read. The file is made in the page: carrying 20 MB
// through the test driver takes longer than the test.
test('a spreadsheet over 20 MB chosen in the picker is refused unread and changes nothing', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  const dialogs = answerDialogs(page);
  const before = await storedText(page);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(20 * 1024 * 1024 + 1)], 'big.xlsx'));
    const input = document.getElementById('fileIn');
    input.files = data.files;
    input.dispatchEvent(new Event('change'));
  });
  await waitFor(() => dialogs.length > 0);
  assert.deepEqual(dialogs.map((d) => d.message), ['导入失败：文件超过 20 MB']);
  assert.equal(await storedText(page), before);
  await close();
});

test('a workbook dropped through the shell arrives as bytes and opens the same preview', async () => {
  const { page, close } = await openPage(browser, server, { state: emptyCatalogue, shell: true });
  const bytes = readFileSync(sheet('classes.xlsx')).toString('base64');
  await page.evaluate((b) => window.__shellEmit('file-drop', { name: '高一.xlsx', bytes: b }), bytes);
  assert.equal((await cardTexts(page)).length, 2);
  await page.locator('#importConfirm').click();
  await waitForToast(page, '已导入「高一」（2 个班）');
  await close();
});

test('a roster file that would remove classes asks: cancel keeps all, replace takes the file, merge keeps rounds by seat', async () => {
  const roster = JSON.stringify({ name: '新名单', classes: [
    { id: 'A1', title: '一班', students: [{ no: 2, name: '李四' }, { no: 4, name: '新生' }] },
    { id: 'C3', title: '三班', students: ['甲'] },
  ] });
  const choose = (page) => page.setInputFiles('#fileIn', { name: 'n.tavloroster', mimeType: 'application/json', buffer: Buffer.from(roster) });

  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  const before = await storedText(page);
  await choose(page);
  assert.match(await textOf(page.locator('#importChoice')), /导入会移除 1 个班级 .* 二班 ?2 人/);
  await answerImportChoice(page, 'importCancel');
  assert.equal(await storedText(page), before);

  await choose(page);
  await answerImportChoice(page, 'importMerge');
  await waitForToast(page, '已合并「新名单」（2 个班）');
  let s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => [c.id, c.students.length]), [['A1', 2], ['B2', 2], ['C3', 1]]);
  assert.deepEqual(s.drawnByClass, { A1: [2], B2: [1, 2] });
  assert.deepEqual(s.pickCountsByClass.A1, { 2: 3 });

  await choose(page);
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, '已导入「新名单」（2 个班）');
  s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => c.id), ['A1', 'C3']);
  assert.equal(s.rosterName, '新名单');

  // The same file again removes nothing now, and so asks nothing.
  await choose(page);
  await waitForToast(page, '已导入「新名单」（2 个班）');
  assert.equal(await page.locator('#importChoice').count(), 0);
  await close();
});

test('下载模板 gives a UTF-8 CSV with a byte-order mark that imports as one class', async () => {
  const { page, close } = await openPage(browser, server, { state: emptyCatalogue });
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.locator('[data-action="welcome-template"]').click(),
  ]);
  assert.equal(download.suggestedFilename(), '班级名单模板.csv');
  const bytes = readFileSync(await download.path());
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  assert.match(bytes.toString('utf8'), /^\uFEFF学号,姓名\r\n1,张三\r\n2,李四\r\n$/);
  await page.setInputFiles('#fileIn', { name: download.suggestedFilename(), mimeType: 'text/csv', buffer: bytes });
  await page.locator('#importConfirm').click();
  await waitForToast(page, '已导入「班级名单模板」（1 个班）');
  assert.deepEqual(pairs((await storedState(page)).classes[0]), [[1, '张三'], [2, '李四']]);
  await close();
});

const EXPORT_NAMES = [['初一/初二 名单', '初一-初二 名单.tavloroster'], ['高二\n名单', '高二-名单.tavloroster'], ['名单/', '名单-.tavloroster']];
for (const [name, fileName] of EXPORT_NAMES) {
  test(`a roster named ${JSON.stringify(name)} exports as ${fileName}`, async () => {
    const { page, close } = await openPage(browser, server, { state: { ...twoClassState({ rosterName: name }), selected: 'settings' } });
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.locator('[data-action="settings-export"]').click(),
    ]);
    assert.equal(download.suggestedFilename(), fileName);
    assert.equal(JSON.parse(readFileSync(await download.path(), 'utf8')).name, name);
    await close();
  });
}

test('rows copied from a spreadsheet and pasted into the class editor skip the titles and the gender column', async () => {
  const { page, close } = await openPage(browser, server, { state: emptyCatalogue });
  await page.locator('[data-action="welcome-create"]').click();
  await page.locator('#modalNameIn').fill('高一(6)班');
  // What Excel puts on the clipboard: tab-separated cells, CR LF between rows.
  await page.locator('#modalTa').fill('学号\t姓名\t性别\r\n1\t杨欣彤\t女\r\n2\t欧阳 明\t男\r\n');
  await page.locator('#modalSave').click();
  const s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => [c.title, pairs(c)]), [['高一(6)班', [[1, '杨欣彤'], [2, '欧阳明']]]]);
  await close();
});
