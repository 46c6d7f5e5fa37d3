// The roster operations the settings page offers: export, new class, clear all.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';
import { classOf, twoClassState, answerDialogs, waitForToast, waitForUndoToast, storedText, waitFor } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const settingsButton = (page, name) => page.getByRole('button', { name, exact: true });

async function exportDownload(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), settingsButton(page, '导出').click()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

test('the export is two-space JSON without a BOM, named after the roster, and imports back to the same classes', async () => {
  const state = twoClassState({ rosterName: '', selected: 'settings' });
  state.classes[0].students.push({ no: 230115, name: '戊' });
  const { page, errors, close } = await openPage(browser, server, { state });
  const { name, bytes } = await exportDownload(page);
  await waitForToast(page, '已导出 .tavloroster (v3.0)');
  assert.equal(name, 'Tavlo 导出名单.tavloroster');
  assert.equal(bytes[0], '{'.charCodeAt(0), 'no byte-order mark');
  const text = bytes.toString('utf8');
  const file = JSON.parse(text);
  assert.equal(text, JSON.stringify(file, null, 2));
  assert.equal(file.schemaVersion, '3.0');
  assert.equal(file.name, 'Tavlo 导出名单');
  assert.equal(file.updatedAt, new Date().toISOString().slice(0, 10));
  assert.deepEqual(file.classes.map((c) => Object.keys(c)), [['id', 'title', 'students'], ['id', 'title', 'students', 'group']]);
  assert.deepEqual(file.classes[1], state.classes[1]);

  await page.setInputFiles('#fileIn', { name, mimeType: 'application/json', buffer: bytes });
  await waitForToast(page, '已导入「Tavlo 导出名单」（2 个班）');
  const back = (await storedState(page)).classes;
  assert.deepEqual(back[1], state.classes[1]);
  // Seat numbers of 100 and above go through the file's seat rule again.
  assert.deepEqual(back[0].students.at(-1), { no: 15, name: '戊' });
  assert.deepEqual(errors, []);
  await close();
});

test('a named roster exports under its own name', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState({ rosterName: '三年级（A）名单', selected: 'settings' }) });
  assert.equal((await exportDownload(page)).name, '三年级（A）名单.tavloroster');
  await close();
});

test('a second class of the same title gets the id with -2, and the editor offers the first category', async () => {
  const state = twoClassState({
    classes: [classOf('初一 3 班', '初一 3 班', ['甲']), classOf('B2', '二班', ['乙'], '社团')],
    selected: 'settings',
  });
  const { page, close } = await openPage(browser, server, { state });
  await settingsButton(page, '新建班级').click();
  assert.equal(await page.locator('#modalGroupIn').inputValue(), '社团');
  await page.locator('#modalNameIn').fill('初一 3 班');
  await page.locator('#modalTa').fill('丙');
  await page.locator('#modalSave').click();
  await waitForToast(page, '已新建「初一 3 班」（1 人）');
  const s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => [c.id, c.title, c.group]), [
    ['初一 3 班', '初一 3 班', undefined], ['B2', '二班', '社团'], ['初一 3 班-2', '初一 3 班', '社团'],
  ]);
  assert.equal(s.rosterName, '本校名单', 'a named roster keeps its name');
  assert.equal(s.selected, 'cls:初一 3 班-2');
  await close();
});

test('clearing all classes asks first, empties the catalogue and rounds, and keeps counts, history and the page', async () => {
  const history = [{ ts: '2025/9/1 08:00:00', kind: '点名', cls: '一班', text: '02 李四' }];
  const { page, close } = await openPage(browser, server, { state: twoClassState({ selected: 'settings', history }) });
  let accept = false;
  const dialogs = answerDialogs(page, () => accept);
  const before = await storedText(page);
  await settingsButton(page, '清空全部').click();
  await waitFor(() => dialogs.length === 1);
  assert.deepEqual(dialogs[0], { type: 'confirm', message: '确定清空全部 2 个班级名单吗？（建议先点「导出 .tavloroster」备份）' });
  assert.equal(await storedText(page), before);

  accept = true;
  await settingsButton(page, '清空全部').click();
  await waitForUndoToast(page, '已清空全部班级名单');
  const s = await storedState(page);
  assert.deepEqual(
    [s.classes, s.rosterName, s.userClearedRoster, s.activeClassId, s.drawnByClass, s.selected],
    [[], '', true, '', {}, 'settings']);
  assert.deepEqual(s.pickCountsByClass, twoClassState().pickCountsByClass);
  assert.deepEqual(s.history, history);
  await close();
});
