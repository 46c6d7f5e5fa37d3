// The mini capsule: entering and leaving in a plain browser and under a recording shell,
// its contents, and draws and class changes made from it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, shellCalls, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const seat = (no, name) => ({ no, name });
const FIVE = { id: 'T1', title: '五人班', students: [seat(1, 'ruv'), seat(12, 'ziv'), seat(3, '苏念'), seat(4, '陈屿'), seat(5, 'dod')] };
const OTHER = { id: 'T2', title: '二班', students: [seat(1, '周明远'), seat(2, '许嘉禾')] };
const record = (extra) => ({
  classes: [FIVE, OTHER], activeClassId: 'T1', selected: 'cls:T1', soundOn: false, ...extra,
});

async function open(state, options = {}) {
  const opened = await openPage(browser, server, { state, ...options });
  // Math.random() = 0 draws in roster order.
  await opened.context.addInitScript('Math.random = () => 0;');
  await opened.page.reload();
  await pauseClock(opened.page, new Date('2025-03-03T08:00:00'));
  return opened;
}

const bodyClasses = (page) => page.evaluate(() => [...document.body.classList].filter((c) => c.startsWith('mini')).sort());
const resultText = (page) => page.locator('#miniRes').innerText();

async function miniState(page) {
  return {
    result: (await resultText(page)).replace(/\s+/g, ' ').trim(),
    pickDisabled: await page.locator('#miniPickBtn').isDisabled(),
    absentShown: await page.locator('#miniAbsentBtn').isVisible(),
    dot: await page.locator('#miniDot').getAttribute('class'),
  };
}

test('plain browser: Ctrl+Shift+F floats the 348 × 58 capsule; the class becomes the route; expand brings the page back', async () => {
  const { page, errors, close } = await open(record({ selected: 'tool:dice' }));
  assert.equal(await page.locator('#miniShell').isVisible(), false);
  await page.keyboard.press('Control+Shift+F');
  assert.deepEqual(await bodyClasses(page), ['mini-mode', 'mini-web']);
  assert.equal(await page.locator('#app').isVisible(), false);
  const box = await page.locator('#miniShell').boundingBox();
  assert.deepEqual(box, { x: 1120 - 18 - 348, y: 18, width: 348, height: 58 });
  assert.equal(await page.locator('#miniShell').evaluate((el) => getComputedStyle(el).zIndex), '99');
  assert.equal((await storedState(page)).selected, 'cls:T1');
  assert.deepEqual(await miniState(page),
    { result: '点击右侧点名 余 5 / 5 人', pickDisabled: false, absentShown: false, dot: 'mini-dot' });

  await page.click('#miniExpandBtn');
  assert.deepEqual(await bodyClasses(page), []);
  assert.equal(await page.locator('#miniShell').isVisible(), false);
  assert.equal(await page.locator('#btnPick').isVisible(), true, 'the roll-call page of the class is shown');
  // The shortcut toggles both ways.
  await page.keyboard.press('Control+Shift+F');
  await page.keyboard.press('Control+Shift+F');
  assert.deepEqual(await bodyClasses(page), []);
  assert.deepEqual(errors, []);
  await close();
});

test('an empty catalogue shows 无名单 / 展开导入 with nothing to draw', async () => {
  const { page, close } = await open({ classes: [], userClearedRoster: true, selected: 'welcome' });
  await page.keyboard.press('Control+Shift+F');
  assert.deepEqual(await miniState(page),
    { result: '无名单 展开导入', pickDisabled: true, absentShown: false, dot: 'mini-dot' });
  assert.equal((await storedState(page)).selected, 'welcome');
  await close();
});

test('a draw from the capsule previews in it, then shows the batch; a full round disables drawing', async () => {
  const { page, errors, close } = await open(record({ pickCount: 5 }));
  await page.keyboard.press('Control+Shift+F');
  await page.click('#miniPickBtn');
  await page.clock.runFor(300);
  assert.match(await resultText(page), /^\d\d \S+ · \d\d \S+\s*\+3$/, 'a preview of five in the result area');
  assert.equal(await page.locator('#miniShell.rolling').count(), 1, 'accent border while drawing');
  assert.equal(await page.locator('#miniPickBtn').isDisabled(), true);
  await page.clock.runFor(1000);
  assert.deepEqual(await miniState(page),
    { result: '01 ruv · 12 ziv +3', pickDisabled: true, absentShown: false, dot: 'mini-dot full' });
  assert.equal(await page.locator('#miniShell.rolling').count(), 0);
  assert.equal(await page.locator('#miniClsSel option[value="T1"]').innerText(), '五人班 (5/5)');
  const saved = await storedState(page);
  assert.equal(saved.history[0].text, '01 ruv、12 ziv、03 苏念、04 陈屿、05 dod');
  assert.deepEqual(errors, []);
  await close();
});

test('a draw made in the full window is counted in the capsule\'s class list once mini mode opens', async () => {
  const { page, errors, close } = await open(record({ pickCount: 2 }));
  await page.click('#btnPick');
  await page.clock.runFor(1400);
  await page.keyboard.press('Control+Shift+F');
  assert.deepEqual(await page.$$eval('#miniClsSel option', (els) => els.map((e) => [e.value, e.textContent])),
    [['T1', '五人班 (2/5)'], ['T2', '二班 (0/2)']]);
  assert.equal(await page.locator('#miniClsSel').inputValue(), 'T1');
  assert.deepEqual(await miniState(page),
    { result: '01 ruv · 12 ziv', pickDisabled: false, absentShown: true, dot: 'mini-dot mid' });
  assert.deepEqual(errors, []);
  await close();
});

test('one student reads 01号 without a space, by number or by name; the absent button follows a draw', async () => {
  for (const [primaryMode, expected] of [['number', '01号 ruv'], ['name', 'ruv 01号']]) {
    const { page, close } = await open(record({ primaryMode }));
    await page.keyboard.press('Control+Shift+F');
    await page.click('#miniPickBtn');
    await page.clock.runFor(1300);
    assert.deepEqual(await miniState(page),
      { result: expected, pickDisabled: false, absentShown: true, dot: 'mini-dot mid' });
    // The replaced student is away for today: the redraw calls the next one.
    await page.click('#miniAbsentBtn');
    await page.clock.runFor(1300);
    const saved = await storedState(page);
    assert.deepEqual(saved.drawnByClass.T1, [12]);
    assert.equal(saved.history.length, 2);
    await close();
  }
});

test('choosing a class empties the result; during a draw the choice is ignored', async () => {
  const { page, close } = await open(record());
  await page.keyboard.press('Control+Shift+F');
  await page.click('#miniPickBtn');
  await page.clock.runFor(200);
  await page.selectOption('#miniClsSel', 'T2');
  assert.equal(await page.locator('#miniClsSel').inputValue(), 'T1');
  await page.clock.runFor(1100);
  assert.equal((await miniState(page)).result, '01号 ruv');
  assert.deepEqual((await storedState(page)).drawnByClass.T1, [1]);

  await page.selectOption('#miniClsSel', 'T2');
  assert.deepEqual(await miniState(page),
    { result: '点击右侧点名 余 2 / 2 人', pickDisabled: false, absentShown: false, dot: 'mini-dot' });
  const saved = await storedState(page);
  assert.deepEqual([saved.activeClassId, saved.selected], ['T2', 'cls:T2']);
  await close();
});

// Notes, at each command, whether the page had already switched its layout.
const NOTE_LAYOUT = `
  window.__layoutAtInvoke = [];
  const invoke = window.tavloShell.invoke.bind(window.tavloShell);
  window.tavloShell.invoke = (name, args) => {
    if (name.endsWith('_mini_mode')) window.__layoutAtInvoke.push([name, document.body.classList.contains('mini-mode'),
      getComputedStyle(document.getElementById('app')).display === 'none']);
    return invoke(name, args);
  };
`;

test('under the shell the page switches its layout first, then asks the shell; failures are ignored', async () => {
  for (const shell of [true, { results: { enter_mini_mode: { error: '主窗口不可用' }, exit_mini_mode: { error: '主窗口不可用' } } }]) {
    const { page, context, errors, close } = await openPage(browser, server, { state: record({ selected: 'history' }), shell });
    await context.addInitScript(NOTE_LAYOUT);
    await page.reload();
    await page.keyboard.press('Control+Shift+F');
    await page.waitForFunction(() => window.__layoutAtInvoke.length === 1);
    assert.deepEqual(await bodyClasses(page), ['mini-mode'], 'no browser look under the shell');
    const box = await page.locator('#miniShell').boundingBox();
    assert.deepEqual([box.width, box.height], [1120, 780], 'the capsule fills the window');
    assert.equal((await storedState(page)).selected, 'cls:T1', 'entered from the history, the class is the route');
    await page.click('#miniExpandBtn');
    await page.waitForFunction(() => window.__layoutAtInvoke.length === 2);
    assert.deepEqual(await page.evaluate(() => window.__layoutAtInvoke), [
      ['enter_mini_mode', true, true],
      ['exit_mini_mode', false, false],
    ]);
    assert.deepEqual((await shellCalls(page)).map((c) => [c.name, c.args]),
      [['enter_mini_mode', {}], ['exit_mini_mode', {}]]);
    await page.locator('#btnPick').waitFor();
    assert.deepEqual(errors, []);
    await close();
  }
});

test('entering mini mode closes the roster editor, the context menu and the drawer', async () => {
  const { page, close } = await open(record(), { shell: true, viewport: { width: 800, height: 700 } });
  await page.click('#menuBtn');
  await page.click('.side-item[data-route="cls:T1"]', { button: 'right' });
  await page.click('#ctxMenu [data-action="ctx-edit"]');
  assert.equal(await page.locator('#rosterModal.show').count(), 1);
  const overlays = () => page.evaluate(() => ({
    editor: document.getElementById('rosterModal').classList.contains('show'),
    menu: !document.getElementById('ctxMenu').hidden,
    drawer: document.getElementById('sidebar').classList.contains('open'),
  }));
  await page.keyboard.press('Control+Shift+F');
  assert.deepEqual(await overlays(), { editor: false, menu: false, drawer: false });
  await page.click('#miniExpandBtn');
  await page.click('#menuBtn');
  await page.click('.side-item[data-route="cls:T2"]', { button: 'right' });
  assert.deepEqual(await overlays(), { editor: false, menu: true, drawer: true });
  await page.keyboard.press('Control+Shift+F');
  assert.deepEqual(await overlays(), { editor: false, menu: false, drawer: false });
  await close();
});

test('under the shell a toast in mini mode sits inside the 352 × 60 capsule window, whole', async () => {
  const full = { ...FIVE, students: FIVE.students.slice(0, 1) };
  const { page, close } = await open(record({ classes: [full], noRepeat: true, drawnByClass: { T1: [1] } }),
    { shell: true, viewport: { width: 352, height: 60 } });
  await page.keyboard.press('Control+Shift+F');
  await page.keyboard.press('Control+Enter');
  await page.clock.runFor(300);
  assert.equal(await page.locator('#toast').textContent(), '本轮已全部点完');
  // Measured where it comes to rest: its slide in runs on the engine's own time, not the page clock.
  // The style is read first so the engine has started the transitions the class change asks for
  // (WebKit's list of animations alone may not have them yet, and the slide from the capsule's
  // switch was still under way on a loaded machine).
  await page.waitForFunction(() => {
    const toast = document.getElementById('toast');
    const transform = getComputedStyle(toast).transform;
    return toast.getAnimations().length === 0 && transform;
  });
  const box = await page.locator('#toast').boundingBox();
  assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 352 && box.y + box.height <= 60, JSON.stringify(box));
  assert.equal(await page.locator('#toast').evaluate((el) => el.scrollWidth <= el.clientWidth), true, 'not cut');
  await close();
});

test('the capsule\'s class chip shows a short title whole and ends a long one in an ellipsis', async () => {
  const short = { ...FIVE, title: '初一 1 班' };
  const long = { ...OTHER, title: '高二（3）班物理竞赛拓展选修小组' };
  const { page, close } = await open(record({ classes: [short, long] }));
  await page.keyboard.press('Control+Shift+F');
  const chip = () => page.locator('#miniClsName').evaluate((el) => ({
    text: el.textContent, whole: el.scrollWidth <= el.clientWidth, width: el.getBoundingClientRect().width,
  }));
  const seen = await chip();
  assert.deepEqual([seen.text, seen.whole], ['初一 1 班', true]);
  assert.equal(await page.locator('#miniClsSel option[value="T1"]').innerText(), '初一 1 班 (0/5)', 'the list keeps the counts');
  await page.selectOption('#miniClsSel', 'T2');
  const longSeen = await chip();
  assert.equal(longSeen.text, long.title);
  assert.equal(longSeen.whole, false);
  assert.ok(longSeen.width <= 140, `at most 140 px (${longSeen.width})`);
  await close();
});
