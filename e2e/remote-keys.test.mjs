// Keys of a presenter remote (PageDown, PageUp, B, ".") and the plain keyboard (Space, Enter,
// arrows) on the roll-call page and in the capsule; the stage blanked and brought back; the
// shortcut hints naming Ctrl, or ⌘ on a Mac.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock, shellCalls } from './support/harness.mjs';
import { classMenu, editorShown } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const CLASS = { id: 'T1', title: '测试班', students: [1, 2, 3, 4, 5, 6].map((no) => ({ no, name: `生${no}` })) };
const record = (extra = {}) => ({ classes: [CLASS], activeClassId: 'T1', selected: 'cls:T1', soundOn: false, ...extra });

async function open(extra, options = {}) {
  const opened = await openPage(browser, server, { state: record(extra), ...options });
  await pauseClock(opened.page, new Date('2025-03-03T08:00:00'));
  return opened;
}

/** Presses a key and lets any draw it started settle; returns the stored round of the class. */
async function press(page, key) {
  await page.keyboard.press(key);
  await page.clock.runFor(2100);
  return (await storedState(page))?.drawnByClass?.T1 ?? [];
}

test('PageDown, Space, Enter and → draw; PageUp and ← undo the last draw', async () => {
  const { page, close } = await open();
  let round = [];
  for (const key of ['PageDown', 'Space', 'Enter', 'ArrowRight']) {
    const next = await press(page, key);
    assert.equal(next.length, round.length + 1, key);
    round = next;
  }
  for (const key of ['PageUp', 'ArrowLeft']) {
    await press(page, 'PageDown');
    assert.deepEqual(await press(page, key), round, key);
  }
  // The draw key keeps the focus after a click; Space then draws once, not once more through the key.
  await page.click('#btnPick');
  await page.clock.runFor(2100);
  const history = (await storedState(page)).history.length;
  await press(page, 'Space');
  assert.equal((await storedState(page)).history.length, history + 1);
  await close();
});

test('the keys leave text fields, the open editor and other pages alone, and turn off in the settings', async () => {
  const cases = [
    { what: 'the search field', setup: (page) => page.focus('#searchIn'), keys: ['Space', 'Enter', 'ArrowRight', 'b'] },
    { what: 'the open editor', setup: async (page) => { await classMenu(page, 'T1', 'edit'); assert.ok(await editorShown(page)); }, keys: ['PageDown'] },
    { what: 'a tool page', extra: { selected: 'tool:dice' }, keys: ['PageDown', 'Space'] },
    { what: 'the switch off', extra: { remoteKeys: false }, keys: ['PageDown', 'Space', 'Enter', 'ArrowRight', 'b'] },
  ];
  for (const { what, extra, setup, keys } of cases) {
    const { page, close } = await open(extra, { shell: true });
    await setup?.(page);
    for (const key of keys) assert.deepEqual(await press(page, key), [], `${key} in ${what}`);
    assert.equal(await page.locator('#blankBtn').isVisible(), false, what);
    await close();
  }
  // Ctrl+Enter draws with the remote keys off.
  const { page, close } = await open({ remoteKeys: false });
  assert.equal((await press(page, 'Control+Enter')).length, 1);
  await close();
});

test('B and "." black out the stage and bring it back; the top bar says so; a new draw lifts it', async () => {
  const { page, close } = await open({}, { shell: true });
  const lastPayload = async () => (await shellCalls(page)).filter((c) => c.name === 'sync_stage').at(-1)?.args.payload;
  await press(page, 'PageDown');
  const drawn = await lastPayload();
  await press(page, 'b');
  assert.deepEqual(await lastPayload(), { ...drawn, blanked: true });
  assert.equal(await page.locator('#blankBtn').innerText(), '大屏已黑屏');
  await press(page, '.');
  assert.deepEqual(await lastPayload(), drawn);
  assert.equal(await page.locator('#blankBtn').isVisible(), false);

  await press(page, 'Period');
  assert.equal((await lastPayload()).blanked, true);
  await page.click('#blankBtn');  // the badge is a button too, for a finger on the whiteboard
  assert.equal('blanked' in await lastPayload(), false);

  await press(page, 'b');
  await press(page, 'PageDown');
  const next = await lastPayload();
  assert.equal('blanked' in next, false);
  assert.equal(next.progress, '2 / 6');  // the new draw's own result
  assert.equal(await page.locator('#blankBtn').isVisible(), false);
  await close();
});

test('the capsule takes PageDown, Space and Enter; the page behind keeps its other keys', async () => {
  const { page, close } = await open();
  await page.keyboard.press('Control+Shift+F');
  assert.ok(await page.locator('#miniShell').isVisible());
  let round = [];
  for (const key of ['PageDown', 'Space', 'Enter']) {
    const next = await press(page, key);
    assert.equal(next.length, round.length + 1, key);
    round = next;
  }
  for (const key of ['PageUp', 'ArrowLeft', 'ArrowRight', 'b']) assert.deepEqual(await press(page, key), round, key);
  await close();
});

test('shortcut hints name Ctrl on Linux and Windows and ⌘ only on a Mac', async () => {
  const hints = async (page) => {
    await page.keyboard.press('Control+Shift+F');  // the capsule's tooltips
    return page.evaluate(() => ({
      settings: document.querySelector('.side-item[data-route="settings"] .side-badge').textContent,
      announce: document.getElementById('announceLine').textContent,
      draw: document.getElementById('miniPickBtn').title,
      expand: document.getElementById('miniExpandBtn').title,
      mini: document.getElementById('miniBtn').title,
    }));
  };
  const mac = `Object.defineProperty(Navigator.prototype, 'platform', { get: () => 'MacIntel' });
    Object.defineProperty(Navigator.prototype, 'userAgentData', { get: () => undefined });`;
  const cases = [
    [null, { settings: 'Ctrl+,', announce: '按「点名」或 Ctrl + Enter 开始', draw: '点击点名（Ctrl+Enter）',
      expand: '展开主窗口（Ctrl+Shift+F）', mini: '收起为置顶紧凑胶囊悬浮球（Ctrl+Shift+F）' }],
    [mac, { settings: '⌘,', announce: '按「点名」或 ⌘Enter 开始', draw: '点击点名（⌘Enter）',
      expand: '展开主窗口（⇧⌘F）', mini: '收起为置顶紧凑胶囊悬浮球（⇧⌘F）' }],
  ];
  for (const [script, expected] of cases) {
    const { page, context, close } = await openPage(browser, server, { state: record(), shell: true });
    if (script) {
      await context.addInitScript(script);
      await page.reload();
    }
    assert.deepEqual(await hints(page), expected);
    await close();
  }
});
