import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startServer, launchBrowser, openPage, storedState, shellCalls } from './support/harness.mjs';
import {
  fixture, twoClassState, waitFor, answerDialogs, waitForToast, storedText, dragOnWindow, dropMaskShown,
  answerImportChoice,
} from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const rosterFile = fixture('roster-two-classes.tavloroster');
const rosterText = readFileSync(rosterFile, 'utf8');
const importedToast = '已导入「测试名单 <i>x</i>」（2 个班）';
const otherRoster = (name) => JSON.stringify({ name, classes: [{ id: 'Z9', students: ['某人'] }] });

test('a roster chosen in the file picker (with a byte-order mark) replaces the catalogue and keeps progress records', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: twoClassState() });
  await page.setInputFiles('#fileIn', rosterFile);
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, importedToast);

  const s = await storedState(page);
  assert.equal(s.rosterName, '测试名单 <i>x</i>');
  assert.deepEqual(s.classes.map((c) => c.id), ['7A', '7B']);
  assert.deepEqual(s.classes[0].students, [{ no: 1, name: '丙' }, { no: 3, name: '甲' }, { no: 4, name: '乙' }]);
  assert.equal(s.classes[1].title, '七年级二班');
  assert.equal(s.activeClassId, '7A');
  assert.equal(s.selected, 'cls:7A');
  // Progress of classes that are gone stays in the record.
  assert.deepEqual(s.drawnByClass, { A1: [2], B2: [1, 2] });
  assert.deepEqual(s.pickCountsByClass.A1, { 2: 3 });
  assert.match(await page.locator('#fileIn').getAttribute('accept'), /^\.tavloroster,\.xlsx,\.xls,\.csv,\.txt,\.json,/);
  assert.deepEqual(errors, []);
  await close();
});

test('choosing the same file again imports it again: the input is emptied after each choice', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  await page.setInputFiles('#fileIn', rosterFile);
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, importedToast);
  assert.equal(await page.locator('#fileIn').evaluate((el) => [el.value, el.files.length].join('|')), '|0');

  // Another roster in between, then the first file again.
  await dragOnWindow(page, ['dragenter', 'drop'], { files: [{ name: 'z.tavloroster', text: otherRoster('其他') }] });
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, '已导入「其他」（1 个班）');
  await page.setInputFiles('#fileIn', rosterFile);
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, importedToast);
  assert.deepEqual((await storedState(page)).classes.map((c) => c.id), ['7A', '7B']);
  await close();
});

test('a file that is not JSON shows the alert and changes nothing', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  const dialogs = answerDialogs(page);
  const before = await storedText(page);
  await page.setInputFiles('#fileIn', fixture('roster-not-json.tavloroster'));
  await waitFor(() => dialogs.length > 0);
  assert.deepEqual(dialogs, [{ type: 'alert', message: '导入失败：文件不是合法的 JSON 格式' }]);
  assert.equal(await storedText(page), before);
  await close();
});

test('bad documents dropped through the shell each fail with their reason and change nothing', async () => {
  const deep = '['.repeat(10000) + ']'.repeat(10000);
  const cases = [
    ['[]', '名单里至少要有一个班级'],
    ['42', '名单里至少要有一个班级'],
    ['null', '名单里至少要有一个班级'],
    // Refused before parsing, so every engine says the same whatever its stack depth.
    [deep, '文件不是合法的 JSON 格式'],
    ['{"classes":[{"id":"X","students":[]}]}', '班级 X 没有在读学生'],
    ['{"classes":[{"id":"X","students":[{"no":15,"name":"a"},{"no":115,"name":"b"}]}]}', '班级 X 有重复的班内学号 15'],
  ];
  const { page, errors, close } = await openPage(browser, server, { state: twoClassState(), shell: true });
  const dialogs = answerDialogs(page);
  const before = await storedText(page);
  for (const [text, reason] of cases) {
    dialogs.length = 0;
    await page.evaluate((t) => window.__shellEmit('file-drop', { name: 'bad.tavloroster', text: t }), text);
    await waitFor(() => dialogs.length > 0);
    assert.equal(dialogs.length, 1);
    assert.equal(dialogs[0].type, 'alert');
    const message = dialogs[0].message.replace(/^导入失败：/, '');
    if (reason instanceof RegExp) assert.match(message, reason); else assert.equal(message, reason);
  }
  // A class entry that is null fails too, in the same style, without a script error.
  dialogs.length = 0;
  await page.evaluate(() => window.__shellEmit('file-drop', { name: 'n', text: '{"classes":[null]}' }));
  await waitFor(() => dialogs.length > 0);
  assert.match(dialogs[0].message, /^导入失败：\S/);
  assert.equal(await storedText(page), before);
  assert.deepEqual(errors, []);
  await close();
});

test('a refusal reported by the shell shows the alert with its reason and changes nothing', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState(), shell: true });
  const dialogs = answerDialogs(page);
  const before = await storedText(page);
  await page.evaluate(() => window.__shellEmit('file-drop', { name: 'big.tavloroster', error: '文件超过 20 MB' }));
  await waitFor(() => dialogs.length > 0);
  assert.deepEqual(dialogs, [{ type: 'alert', message: '导入失败：文件超过 20 MB' }]);
  assert.equal(await storedText(page), before);
  await close();
});

test('the shell\'s file-drop event imports the text like a dropped file and takes the mask down', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState(), shell: true });
  await dragOnWindow(page, ['dragenter'], { files: [] });
  assert.equal(await dropMaskShown(page), true);
  await page.evaluate((text) => window.__shellEmit('file-drop', { name: 'x.tavloroster', text }), rosterText);
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, importedToast);
  assert.equal(await dropMaskShown(page), false);
  assert.equal((await storedState(page)).selected, 'cls:7A');
  await close();
});

test('dropping two files imports the first one only', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  await dragOnWindow(page, ['dragenter', 'dragover', 'drop'], {
    files: [{ name: 'a.tavloroster', text: rosterText }, { name: 'b.tavloroster', text: otherRoster('第二个') }],
  });
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, importedToast);
  // Give a second import every chance to happen before looking.
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 200)));
  assert.deepEqual((await storedState(page)).classes.map((c) => c.id), ['7A', '7B']);
  await close();
});

test('a text drag shows the mask while over the window, counts nested enters, and imports nothing', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  const before = await storedText(page);
  assert.equal(await dropMaskShown(page), false);
  await dragOnWindow(page, ['dragenter', 'dragenter', 'dragleave'], { text: 'hello' });
  assert.equal(await dropMaskShown(page), true, 'one enter is still open');
  await dragOnWindow(page, ['dragleave', 'dragleave'], { text: 'hello' });
  assert.equal(await dropMaskShown(page), false);
  await dragOnWindow(page, ['dragenter', 'dragover'], { text: 'hello' });
  assert.equal(await dropMaskShown(page), true);
  await dragOnWindow(page, ['drop'], { text: 'hello' });
  assert.equal(await dropMaskShown(page), false);
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 200)));
  assert.equal(await storedText(page), before);
  await close();
});

test('in mini mode the mask never shows, but a drop still imports', async () => {
  const { page, close } = await openPage(browser, server, { state: twoClassState() });
  await page.evaluate(() => document.documentElement.classList.add('mini-mode'));
  await dragOnWindow(page, ['dragenter', 'dragover'], { files: [{ name: 'a.tavloroster', text: rosterText }] });
  assert.equal(await dropMaskShown(page), false);
  await dragOnWindow(page, ['drop'], { files: [{ name: 'a.tavloroster', text: rosterText }] });
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, importedToast);
  await close();
});

test('a 5 MB roster of 100 classes × 60 students imports whole and the page keeps working', async () => {
  const note = 'x'.repeat(860);
  const classes = Array.from({ length: 100 }, (_, c) => ({
    id: `K${c}`, title: `第 ${c} 班`,
    students: Array.from({ length: 60 }, (_, s) => ({ no: 230100 + s + 1, name: `学生${c}-${s}`, note })),
  }));
  const buffer = Buffer.from(JSON.stringify({ name: '大名单', classes }));
  assert.ok(buffer.length > 5 * 1024 * 1024);
  const { page, errors, close } = await openPage(browser, server, { state: twoClassState() });
  await page.setInputFiles('#fileIn', { name: 'big.tavloroster', mimeType: 'application/json', buffer });
  await answerImportChoice(page, 'importReplace');
  await waitForToast(page, '已导入「大名单」（100 个班）');
  const s = await storedState(page);
  assert.equal(s.classes.length, 100);
  assert.deepEqual(s.classes[99].students.at(-1), { no: 60, name: '学生99-59' });
  assert.equal(await page.locator('.side-item[data-class-id]').count(), 100);
  assert.deepEqual(errors, []);
  await close();
});

test('a roster whose record the store has no room for is refused before anything changes; one that fits imports', async () => {
  const rosterOf = (name, perStudent) => Buffer.from(JSON.stringify({
    name,
    classes: Array.from({ length: 50 }, (_, c) => ({
      id: `R${c}`, title: `第 ${c} 班`,
      students: Array.from({ length: 50 }, (_, s) => ({ no: s + 1, name: `${c}-${s}${perStudent}` })),
    })),
  }));
  const cases = [
    // 2,500 names of 2,100 letters: 5.3 Mi characters, over every engine's 5 MiB, in a 5.3 MB file.
    ['letters over the limit', 'over.tavloroster', rosterOf('太大', 'x'.repeat(2100)), /^导入失败：名单太大，本机存储放不下：导入后的记录约 \d+\.\d MB，本机存储最多能保存约 5\.0 MB。没有做任何改动$/],
    // 2,500 names of 800 Chinese characters: 2 Mi characters, 4 MiB as WebKit counts, a 6 MB file.
    ['Chinese names that fit', 'fits.tavloroster', rosterOf('刚好', '汉'.repeat(800)), null],
  ];
  for (const [what, name, buffer, refusal] of cases) {
    const { page, errors, close } = await openPage(browser, server, { state: twoClassState(), shell: true });
    const dialogs = answerDialogs(page);
    const before = await storedText(page);
    await page.setInputFiles('#fileIn', { name, mimeType: 'application/octet-stream', buffer });
    if (refusal) {
      await answerImportChoice(page, 'importReplace');
      await waitFor(() => dialogs.length > 0);
      assert.equal(dialogs.length, 1, what);
      assert.match(dialogs[0].message, refusal, what);
      assert.equal(await storedText(page), before, `${what}: the stored record as it was`);
      assert.equal(await page.locator('.side-item[data-class-id]').count(), 2, `${what}: the classes on screen`);
      const calls = await shellCalls(page, { backups: true });
      assert.deepEqual(calls.filter((c) => c.name === 'backup_now'), [], `${what}: no backup, as nothing changes`);
    } else {
      await answerImportChoice(page, 'importReplace');
      await waitForToast(page, '已导入「刚好」（50 个班）');
      assert.equal((await storedState(page)).classes.length, 50, what);
      assert.deepEqual(dialogs, [], what);
    }
    assert.deepEqual(errors, [], what);
    await close();
  }
});
