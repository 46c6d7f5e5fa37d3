// A settled draw redraws the page by changing only what it changed: the rest of the page stays
// the very same elements, so it is neither laid out nor painted again (the frame that shows the
// result is the one a whole-window repaint would hold up), and keeps its focus. A name that is
// kept while its text changes is fitted anew.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const LONG = '阿卜杜热合曼·买买提艾力江·阿不都热依木·克依木';
const students = [LONG, '李一', '王二', '张三', '赵四', '钱五', '孙六'].map((name, i) => ({ no: i + 1, name }));
const record = (extra) => ({
  rosterName: '测试名单', activeClassId: 'T1', selected: 'cls:T1', soundOn: false, speechOn: false,
  classes: [{ id: 'T1', title: '一班', students }, { id: 'T2', title: '二班', students: students.slice(1) }],
  // Only the first student is left to draw in this round.
  noRepeat: true, drawnByClass: { T1: [2, 3, 4, 5, 6, 7] }, ...extra,
});

// The busy light is watched from before the key: on a loaded machine a short draw can start and
// end between two polls of a wait for it.
async function drawToEnd(page) {
  await page.evaluate(() => {
    window.__sawBusy = false;
    const led = () => document.getElementById('deckLed');
    new MutationObserver(() => { if (led()?.classList.contains('busy')) window.__sawBusy = true; })
      .observe(document.getElementById('pageRoot'), { subtree: true, attributes: true, attributeFilter: ['class'] });
  });
  await page.keyboard.press('Control+Enter');
  await page.waitForFunction(() => window.__sawBusy && !document.getElementById('deckLed').classList.contains('busy'));
}

test('after a draw the parts it did not change are the same elements, and the focus stays where it was', async () => {
  const { page, close } = await openPage(browser, server, { state: record({ pickSpeed: 0.5 }) });
  await page.waitForSelector('#btnPick');
  await page.evaluate(() => {
    for (const el of [document.querySelector('[data-class-id="T2"]'), document.querySelector('.absent-panel'), document.getElementById('swFair')]) el.__before = true;
    document.getElementById('swFair').focus();
  });
  await drawToEnd(page);
  // The result shows first; the sidebar's count follows two frames later.
  await page.waitForFunction(() => document.querySelector('[data-class-id="T1"] .side-badge').textContent === '7/7');
  const after = await page.evaluate(() => ({
    otherClass: document.querySelector('[data-class-id="T2"]').__before === true,
    absentPanel: document.querySelector('.absent-panel').__before === true,
    focused: document.activeElement.__before === true && document.activeElement.id === 'swFair',
    badge: document.querySelector('[data-class-id="T1"] .side-badge').textContent,
    roundHead: document.querySelector('.round-panel .head-label').textContent,
  }));
  assert.deepEqual(after, { otherClass: true, absentPanel: true, focused: true, badge: '7/7', roundHead: '本轮已播（7/7）' });
  await close();
});

test('a name kept in place while its text changes is fitted to the new text, not left at the old one\'s size', async () => {
  const { page, close } = await openPage(browser, server, { state: record({ pickSpeed: 0.5 }), viewport: { width: 1120, height: 780 } });
  await page.waitForSelector('#btnPick');
  const firstLeast = () => page.evaluate(() => {
    const names = [...document.querySelectorAll('.least-panel .chip-name')];
    return { text: names[0].textContent, inline: names[0].style.fontSize, size: getComputedStyle(names[0]).fontSize, other: getComputedStyle(names[1]).fontSize };
  });
  const before = await firstLeast();
  // The least-called list starts with the long name, too wide for its chip.
  assert.equal(before.text, LONG);
  assert.notEqual(before.inline, '', 'the long name is shrunk to fit');
  await drawToEnd(page);
  // Drawn once, the long name leaves the head of the list to a short one in the same chip (the
  // lists below the deck follow the result a frame later).
  await page.waitForFunction(() => document.querySelector('.least-panel .chip-name').textContent === '李一');
  const after = await firstLeast();
  assert.equal(after.text, '李一');
  assert.deepEqual({ inline: after.inline, size: after.size }, { inline: '', size: after.other });
  await close();
});
