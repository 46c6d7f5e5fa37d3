// The roll-call page in the browser: draws by key and shortcut, their scheduled length,
// the commit into round, counts and history, the key states, undo, absent redraw, put back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const student = (no, name) => ({ no, name });
const CLASS = {
  id: 'T1', title: '测试班',
  students: [student(7, 'dod'), student(12, 'ziv'), student(1, 'ruv'), student(3, '苏念')],
};

function record(extra = {}) {
  return {
    rosterName: '测试名单', classes: [CLASS], activeClassId: 'T1', selected: 'cls:T1',
    soundOn: false, ...extra,
  };
}

// Math.random() = 0 draws the roster in its order, so results are known in advance.
async function open(state, { firstInRosterOrder = false, script = '', ...rest } = {}) {
  const opened = await openPage(browser, server, { state, ...rest });
  const init = (firstInRosterOrder ? 'Math.random = () => 0;' : '') + script;
  if (init) {
    await opened.context.addInitScript(init);
    await opened.page.reload();
  }
  return opened;
}

const text = (page, sel) => page.locator(sel).innerText();
const isDisabled = (page, sel) => page.locator(sel).isDisabled();

async function keyStates(page) {
  return {
    pick: await isDisabled(page, '#btnPick'), undo: await isDisabled(page, '#btnUndo'),
    absent: await isDisabled(page, '#btnAbsent'), clear: await isDisabled(page, '#btnClear'),
  };
}

// The page's clock stands still until the test moves it.
async function stopClock(page) {
  await pauseClock(page, new Date('2025-03-03T08:00:00'));
}

// Runs a draw to its end on the stopped clock.
async function drawAndSettle(page, start) {
  await start();
  await page.clock.runFor(2100);
}

test('a draw runs round(1120 × pickSpeed) ms, then commits round, counts and history', async () => {
  const cases = [
    { pickSpeed: 1.0, dur: 1120 },
    { pickSpeed: 1.8, dur: 2016 },
    { pickSpeed: 0.5, dur: 560 },
    { pickSpeed: 99, dur: 2016 }, // hand-edited out of range: held at the slowest setting
    { pickSpeed: 0, dur: 560 },
  ];
  for (const { pickSpeed, dur } of cases) {
    const { page, errors, close } = await open(record({ pickSpeed }), { firstInRosterOrder: true });
    await stopClock(page);
    await page.click('#btnPick');
    assert.equal(await text(page, '#tapeStatus'), '▶ PLAYING TAPE…', `pickSpeed ${pickSpeed}`);
    await page.clock.runFor(dur - 40);
    assert.equal(await text(page, '#tapeStatus'), '▶ PLAYING TAPE…', `still playing at ${dur - 40} ms`);
    assert.deepEqual((await storedState(page)).history ?? [], []);
    await page.clock.runFor(60);
    assert.match(await text(page, '#tapeStatus'), /^READY · 3 REMAINING$/, `settled by ${dur + 20} ms`);
    const saved = await storedState(page);
    assert.deepEqual(saved.drawnByClass.T1, [7]);
    assert.deepEqual(saved.pickCountsByClass.T1, { 7: 1 });
    assert.equal(saved.history.length, 1);
    assert.deepEqual(
      { kind: saved.history[0].kind, cls: saved.history[0].cls, text: saved.history[0].text },
      { kind: '点名', cls: '测试班', text: '07 dod' });
    assert.deepEqual(errors, []);
    await close();
  }
});

test('Ctrl+Enter draws like the key; a second draw during the first is ignored', async () => {
  const { page, errors, close } = await open(record({ pickCount: 2 }), { firstInRosterOrder: true });
  await stopClock(page);
  await page.keyboard.press('Control+Enter');
  await page.clock.runFor(300);
  await page.keyboard.press('Control+Enter');
  await page.click('#btnPick');
  await page.clock.runFor(1500);
  const saved = await storedState(page);
  assert.deepEqual(saved.drawnByClass.T1, [7, 12]);
  assert.equal(saved.history.length, 1);
  assert.equal(saved.history[0].text, '07 dod、12 ziv');
  assert.equal(await text(page, '#announceLine'), '有请 dod、ziv 同学');
  assert.deepEqual(errors, []);
  await close();
});

test('the draw commits even when no animation frame ever comes (hidden window)', async () => {
  const { page, errors, close } = await open(record(), {
    firstInRosterOrder: true, script: 'window.requestAnimationFrame = () => 0;',
  });
  await page.click('#btnPick');
  await page.waitForFunction(() => document.querySelector('#tapeStatus')?.textContent.startsWith('READY'),
    null, { polling: 50 });
  assert.deepEqual((await storedState(page)).drawnByClass.T1, [7]);
  assert.deepEqual(errors, []);
  await close();
});

test('readout and announcement follow the batch and the primary mode', async () => {
  const rows = [
    { extra: { primaryMode: 'number' }, count: 1, main: '07号', sub: 'dod', say: '有请 dod 同学（07 号）', pop: true },
    { extra: { primaryMode: 'name' }, count: 1, main: 'dod', sub: '07 号', say: '有请 dod 同学（07 号）', pop: true },
    { extra: { primaryMode: 'name', padZero: false }, count: 1, main: 'dod', sub: '7 号', say: '有请 dod 同学（7 号）', pop: true },
    { extra: { primaryMode: 'number', pickCount: 3 }, count: 3, pairs: ['07dod', '12ziv', '01ruv'], say: '有请 dod、ziv、ruv 同学', pop: false },
    { extra: { primaryMode: 'name', pickCount: 3 }, count: 3, pairs: ['dod07', 'ziv12', 'ruv01'], say: '有请 dod、ziv、ruv 同学', pop: false },
  ];
  for (const row of rows) {
    const { page, close } = await open(record(row.extra), { firstInRosterOrder: true });
    await stopClock(page);
    await drawAndSettle(page, () => page.click('#btnPick'));
    if (row.count === 1) {
      assert.equal((await text(page, '#deckScreen .ro-main')).replace(/\s/g, ''), row.main);
      assert.equal(await text(page, '#deckScreen .ro-sub'), row.sub);
    } else {
      // One pair per student: the seat number stands with its name.
      assert.deepEqual(await page.locator('#deckScreen .ro-pair').allTextContents(), row.pairs);
    }
    assert.equal(await text(page, '#announceLine'), row.say);
    assert.equal(await page.locator('#deckScreen .pop').count(), row.pop ? 1 : 0, JSON.stringify(row.extra));
    // Any later render drops the enlargement.
    await page.click('#swFair');
    assert.equal(await page.locator('#deckScreen .pop').count(), 0);
    await close();
  }
});

test('keys are enabled by the round and the batch; a full round disables drawing', async () => {
  const { page, close } = await open(record({ pickCount: 4 }), { firstInRosterOrder: true });
  assert.deepEqual(await keyStates(page), { pick: false, undo: true, absent: true, clear: true });
  assert.equal(await text(page, '.counter'), '00 / 04');
  await stopClock(page);
  await drawAndSettle(page, () => page.click('#btnPick'));
  assert.deepEqual(await keyStates(page), { pick: true, undo: false, absent: true, clear: false });
  assert.equal(await text(page, '#tapeStatus'), 'TAPE END · 0 REMAINING');
  // The shortcut still reaches the draw, which only says the round is done.
  await page.keyboard.press('Control+Enter');
  await page.clock.runFor(2100);
  assert.equal((await storedState(page)).history.length, 1);
  // With repeats allowed, the same emptied round keeps drawing.
  await page.click('#swNoRep');
  assert.equal(await text(page, '#tapeStatus'), 'READY · 0 REMAINING');
  assert.equal(await isDisabled(page, '#btnPick'), false);
  await close();
});

test('undo returns the batch and keeps counts and history; absent redraw replaces the batch', async () => {
  const { page, close } = await open(record(), { firstInRosterOrder: true });
  await stopClock(page);
  await drawAndSettle(page, () => page.click('#btnPick'));
  await page.click('#btnUndo');
  let saved = await storedState(page);
  assert.deepEqual(saved.drawnByClass.T1, []);
  assert.deepEqual(saved.pickCountsByClass.T1, { 7: 1 });
  assert.equal(saved.history.length, 1);
  assert.deepEqual(await keyStates(page), { pick: false, undo: true, absent: true, clear: true });
  assert.equal(await text(page, '#announceLine'), '按「点名」或 Ctrl + Enter 开始');

  // Absent: 07 leaves the round and is away for today, so the redraw calls the next student.
  await drawAndSettle(page, () => page.click('#btnPick'));
  await drawAndSettle(page, () => page.click('#btnAbsent'));
  saved = await storedState(page);
  assert.deepEqual(saved.drawnByClass.T1, [12]);
  assert.deepEqual(saved.pickCountsByClass.T1, { 7: 2, 12: 1 });
  assert.deepEqual(saved.history.map((h) => h.text), ['12 ziv', '07 dod', '07 dod']);
  // Both earlier entries stay: the first shown undone, the second with 07 on leave.
  assert.deepEqual(saved.history.map((h) => [typeof h.undoneAt, h.leave]),
    [['undefined', undefined], ['undefined', [7]], ['string', undefined]]);
  assert.deepEqual(saved.absentToday.byClass.T1, { 7: '请假' });
  await close();
});

test('clicking a name in the round puts it back; a later undo returns only the rest', async () => {
  const { page, close } = await open(record({ pickCount: 3 }), { firstInRosterOrder: true });
  await stopClock(page);
  await drawAndSettle(page, () => page.click('#btnPick'));
  assert.equal(await text(page, '.round-panel .panel-head'), '本轮已播（3/4）\n点击姓名放回本轮');
  await page.click('.round-panel [data-no="12"]');
  assert.deepEqual((await storedState(page)).drawnByClass.T1, [7, 1]);
  assert.deepEqual(await page.locator('.round-panel .name-chip').allInnerTexts(), ['07\ndod', '01\nruv']);
  await page.click('#btnUndo');
  assert.deepEqual((await storedState(page)).drawnByClass.T1, []);
  assert.equal(await text(page, '.round-panel .panel-empty'), '本轮尚未点名');
  await close();
});

test('clearing the round keeps the counts; the least-picked panel orders by count then seat', async () => {
  const { page, close } = await open(record({
    drawnByClass: { T1: [7, 12] }, pickCountsByClass: { T1: { 7: 2, 12: 1 } },
  }));
  assert.deepEqual(await page.locator('.least-panel .name-chip').allInnerTexts(),
    ['01\nruv\n没点过', '03\n苏念\n没点过', '12\nziv\n1次', '07\ndod\n2次']);
  await page.click('#btnClear');
  const saved = await storedState(page);
  assert.deepEqual(saved.drawnByClass.T1, []);
  assert.deepEqual(saved.pickCountsByClass.T1, { 7: 2, 12: 1 });
  assert.equal(await isDisabled(page, '#btnClear'), true);
  await close();
});

test('option controls save and redraw: stepper 1–10, mode, switches', async () => {
  const { page, close } = await open(record({ pickCount: 9 }));
  await page.click('#pcInc');
  await page.click('#pcInc');
  assert.equal(await text(page, '.stepper'), '−\n10 人\n+');
  await page.click('#mName');
  await page.click('#swPad');
  await page.click('#swFair');
  const saved = await storedState(page);
  assert.deepEqual(
    [saved.pickCount, saved.primaryMode, saved.padZero, saved.fairMode], [10, 'name', false, false]);
  assert.equal(await page.locator('#mName.on').count(), 1);
  assert.equal(await page.locator('#swPad.on').count(), 0);
  assert.equal(await page.locator('.fair-tag').count(), 0);
  // The counter pads whatever padZero says.
  assert.equal(await text(page, '.counter'), '00 / 04');
  assert.equal(await text(page, '.least-panel .name-chip >> nth=0'), '1\nruv\n没点过');
  await close();
});

test('class titles and names from the roster reach the page as text', async () => {
  const evil = '<img src=x onerror="window.__ran=1">';
  const { page, errors, close } = await open(record({
    classes: [{ id: 'T1', title: evil, students: [student(1, evil)] }],
  }), { firstInRosterOrder: true });
  await stopClock(page);
  await drawAndSettle(page, () => page.click('#btnPick'));
  assert.equal(await text(page, '.tape-title'), evil);
  assert.equal(await text(page, '#deckScreen .ro-sub'), evil);
  assert.equal(await text(page, '#announceLine'), `有请 ${evil} 同学（01 号）`);
  assert.equal(await page.locator('.deck img, .round-panel img, .least-panel img').count(), 0);
  assert.equal(await page.evaluate(() => window.__ran), undefined);
  assert.deepEqual(errors, []);
  await close();
});

test('the stage hears the commit, the number/name and padding switches, put back, undo and clear, nothing else', async () => {
  const { page, close } = await open(record({ pickCount: 2 }), { firstInRosterOrder: true });
  const payload = () => page.evaluate(() => JSON.parse(localStorage.getItem('tavlo_stage_payload') ?? 'null'));
  const brief = (p) => p && {
    settled: p.settled, status: p.status, mode: p.primaryMode, progress: p.progress,
    items: p.items.map((s) => s.noText).join(','),
  };
  await stopClock(page);
  await drawAndSettle(page, () => page.click('#btnPick'));
  const steps = [
    [null, { settled: true, status: '', mode: 'number', progress: '2 / 4', items: '07,12' }],
    ['#mName', { settled: true, status: '', mode: 'name', progress: '2 / 4', items: '07,12' }],
    ['#swPad', { settled: true, status: '', mode: 'name', progress: '2 / 4', items: '7,12' }],
    ['#swFair', 'unchanged'],
    ['#pcInc', 'unchanged'],
    ['.round-panel [data-no="12"]', { settled: true, status: '', mode: 'name', progress: '1 / 4', items: '7' }],
    ['#btnUndo', { settled: false, status: '已撤销', mode: 'name', progress: '0 / 4', items: '' }],
  ];
  let last = null;
  for (const [click, expected] of steps) {
    if (click) await page.click(click);
    const now = brief(await payload());
    assert.deepEqual(now, expected === 'unchanged' ? last : expected, `after ${click}`);
    last = now;
  }
  await drawAndSettle(page, () => page.click('#btnPick'));
  await page.click('#btnClear');
  assert.deepEqual(brief(await payload()),
    { settled: false, status: '已清零本轮记录', mode: 'name', progress: '0 / 4', items: '' });
  await close();
});

test('a class without students: 00 / 00, C-0, no least-picked entries; a draw only says the round is done', async () => {
  for (const noRepeat of [true, false]) {
    const empty = { id: 'E', title: '空班', students: [] };
    const { page, errors, close } = await open(record({ classes: [empty, CLASS], activeClassId: 'E', selected: 'cls:E', noRepeat }));
    await stopClock(page);
    assert.deepEqual(
      [await text(page, '.counter'), await text(page, '.tape-len'), await text(page, '#tbSub')],
      ['00 / 00', 'C-0', '测试名单 · 剩 0 / 0']);
    assert.equal(await page.locator('.least-panel .name-chip').count(), 0);
    assert.equal(await isDisabled(page, '#btnPick'), noRepeat, `noRepeat ${noRepeat}: the key follows the round`);
    if (noRepeat) await page.keyboard.press('Control+Enter');
    else await page.click('#btnPick');
    assert.equal(await text(page, '#toast'), '本轮已全部点完');
    assert.equal(await text(page, '#tapeStatus'), noRepeat ? 'TAPE END · 0 REMAINING' : 'READY · 0 REMAINING');

    await page.keyboard.press('Control+Shift+F');
    assert.equal((await text(page, '#miniRes')).replace(/\s+/g, ' '), '点击右侧点名 余 0 / 0 人');
    assert.equal(await page.locator('#miniDot').getAttribute('class'), 'mini-dot');
    assert.equal(await isDisabled(page, '#miniPickBtn'), noRepeat);
    if (!noRepeat) await page.click('#miniPickBtn');
    await page.clock.runFor(2100);
    assert.deepEqual((await storedState(page)).history ?? [], [], 'nothing was drawn or logged');
    assert.deepEqual(errors, []);
    await close();
  }
});

test('a stored pickCount outside 1 to 10 shows and draws within the range', async () => {
  const { page, close } = await open(record({ pickCount: 0 }), { firstInRosterOrder: true });
  await stopClock(page);
  assert.equal(await text(page, '.stepper'), '−\n1 人\n+');
  await drawAndSettle(page, () => page.click('#btnPick'));
  assert.equal((await storedState(page)).history[0].text, '07 dod');
  await page.click('#pcInc');
  assert.equal((await storedState(page)).pickCount, 2);
  await close();
});

test('settings opened by Ctrl+, during a draw stay in front; the commit still lands', async () => {
  const { page, errors, close } = await open(record(), { firstInRosterOrder: true });
  await stopClock(page);
  await page.click('#btnPick');
  await page.clock.runFor(300);
  await page.keyboard.press('Control+,');
  await page.clock.runFor(1800);
  assert.equal(await text(page, '#tbTitle'), '设置');
  assert.equal(await page.locator('#btnPick').count(), 0, 'no roll-call page over the settings');
  const saved = await storedState(page);
  assert.deepEqual([saved.selected, saved.drawnByClass.T1, saved.history.length], ['settings', [7], 1]);
  // Back on the class, the result is there.
  await page.click('.side-item[data-route="cls:T1"]');
  assert.equal(await text(page, '#announceLine'), '有请 dod 同学（07 号）');
  assert.deepEqual(errors, []);
  await close();
});
