import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';
import { classOf, fixture, waitForToast } from './rosters-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const COMMON_TOOLS = [['group', '随机分组'], ['grouppick', '小组抽签'], ['seq', '随机顺序'],
  ['timer', '课堂倒计时'], ['number', '随机数字'], ['dice', '骰子']];

const lobby = (extra) => ({ selected: 'welcome', userClearedRoster: true, ...extra });

const cardsOf = (page, action) => page.locator(`[data-action="${action}"]`).evaluateAll((cards) => cards.map((card) => ({
  title: card.querySelector('.welcome-card-title').textContent,
  meta: card.querySelector('.welcome-card-meta').textContent,
  dot: card.querySelector('.welcome-card-top')?.className.replace('welcome-card-top', '').trim(),
  bar: card.querySelector('.welcome-bar')?.style.getPropertyValue('--fill'),
})));

test('with classes: one card per class in catalogue order, with category, progress and status dot', async () => {
  const state = lobby({
    rosterName: '',
    classes: [
      classOf('Z1', '<img src=x>社团', ['a', 'b'], '兴趣社团'),
      classOf('C101', '初一 1 班', ['a', 'b', 'c']),
      classOf('K2', '二班', ['a', 'b', 'c', 'd'], '兴趣社团'),
    ],
    activeClassId: 'Z1',
    drawnByClass: { C101: [1, 2, 3], K2: [4] },
  });
  const { page, errors, close } = await openPage(browser, server, { state });
  assert.equal(await page.locator('#tbTitle').textContent(), '选班大厅');
  assert.equal(await page.locator('#tbSub').textContent(), '本地名单 · 3 个班级');
  assert.deepEqual(await cardsOf(page, 'welcome-open-class'), [
    { title: '<img src=x>社团', meta: '兴趣社团 · 已点 0 / 2 人', dot: '', bar: '0%' },
    { title: '初一 1 班', meta: '其他班级 · 已点 3 / 3 人', dot: 'full', bar: '100%' },
    { title: '二班', meta: '兴趣社团 · 已点 1 / 4 人', dot: 'mid', bar: '25%' },
  ]);
  // The dot is drawn in the state's colour, the fill as wide as the share drawn.
  const drawn = await page.locator('[data-action="welcome-open-class"]').evaluateAll((cards) => cards.map((card) => {
    const dot = getComputedStyle(card.querySelector('.welcome-card-top'), '::after');
    const bar = card.querySelector('.welcome-bar');
    return { dot: [dot.width, dot.height, dot.backgroundColor, dot.opacity],
      fill: Math.round((100 * parseFloat(getComputedStyle(bar, '::before').width)) / bar.getBoundingClientRect().width) };
  }));
  const colours = await page.evaluate(() => {
    const probe = document.createElement('i');
    document.body.append(probe);
    const of = (v) => { probe.style.color = `var(${v})`; return getComputedStyle(probe).color; };
    const out = { grey: of('--ink-3'), accent: of('--accent'), ok: of('--ok') };
    probe.remove();
    return out;
  });
  assert.deepEqual(drawn, [
    { dot: ['8px', '8px', colours.grey, '0.45'], fill: 0 },
    { dot: ['8px', '8px', colours.ok, '1'], fill: 100 },
    { dot: ['8px', '8px', colours.accent, '1'], fill: 25 },
  ]);
  assert.equal(await page.locator('#pageRoot img').count(), 0);
  assert.equal(await page.getByRole('button', { name: '载入演示名单' }).count(), 0, 'no start panel');

  await page.locator('[data-action="welcome-open-class"]', { hasText: '二班' }).click();
  const s = await storedState(page);
  assert.equal(s.activeClassId, 'K2');
  assert.equal(s.selected, 'cls:K2');
  assert.equal(await page.locator('#tbTitle').textContent(), '二班');
  assert.deepEqual(errors, []);
  await close();
});

test('a card\'s count "已点 n / m 人" wraps as a whole, never leaving "人" alone on a line', async () => {
  const students = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `s${i}` }));
  const state = lobby({
    classes: [classOf('C101', '初一 1 班', students(45).map((s) => s.name)), { id: 'X', title: 'x', group: '兴趣社团合唱', students: students(120) }],
    drawnByClass: { C101: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], X: Array.from({ length: 100 }, (_, i) => i + 1) },
  });
  for (const width of [800, 1120, 1920]) {
    const { page, close } = await openPage(browser, server, { state, viewport: { width, height: 780 } });
    const lines = await page.$$eval('.welcome-class .welcome-card-meta', (els) => els.map((el) => {
      const text = el.textContent;
      const range = document.createRange();
      const tops = new Set();
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(), offset = 0; node; offset += node.length, node = walker.nextNode()) {
        for (let i = 0; i < node.length; i++) {
          if (offset + i < text.indexOf('已点') || node.data[i] === ' ') continue;
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          tops.add(Math.round(range.getBoundingClientRect().top));
        }
      }
      return [text, tops.size];
    }));
    for (const [text, lineCount] of lines) assert.equal(lineCount, 1, `${width}: ${text}`);
    await close();
  }
});

test('the subtitle names the roster when it has a name', async () => {
  const state = lobby({ rosterName: '本校 <名单>', classes: [classOf('A', '一班', ['a'])], activeClassId: 'A' });
  const { page, close } = await openPage(browser, server, { state });
  assert.equal(await page.locator('#tbSub').textContent(), '本校 <名单> · 1 个班级');
  await close();
});

test('with no classes: the start panel with its ways in and the template, and still the six tool cards', async () => {
  const { page, errors, close } = await openPage(browser, server, { state: lobby({ classes: [] }) });
  assert.equal(await page.locator('#tbSub').textContent(), '尚未导入班级名单');
  assert.equal(await page.locator('.welcome-start-title').textContent(), '还没有班级名单');
  assert.equal(await page.locator('.welcome-start-hint').textContent(), '拖入 .tavloroster、Excel 或 CSV 名单，或直接新建一个班级即可开始点名');
  assert.deepEqual(await page.locator('.welcome-start-keys button').allTextContents(), ['导入名单', '新建班级', '载入演示名单', '下载模板']);
  assert.deepEqual(
    (await cardsOf(page, 'welcome-open-tool')).map((c) => [c.title, c.meta]),
    COMMON_TOOLS.map(([, name]) => [name, '点击立即使用']));

  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.locator('.welcome-start-keys').getByRole('button', { name: '导入名单' }).click(),
  ]);
  await chooser.setFiles(fixture('roster-two-classes.tavloroster'));
  await waitForToast(page, '已导入「测试名单 <i>x</i>」（2 个班）');
  assert.equal((await storedState(page)).selected, 'cls:7A');
  assert.deepEqual(errors, []);
  await close();
});

test('the demonstration roster goes through the parser and opens class C101', async () => {
  const { page, close } = await openPage(browser, server, { state: lobby({ classes: [] }) });
  await page.getByRole('button', { name: '载入演示名单' }).click();
  await waitForToast(page, '已导入「虚构演示名单」（2 个班）');
  const s = await storedState(page);
  assert.deepEqual(s.classes.map((c) => [c.id, c.students.length, c.group]), [['C101', 20, '初一年级'], ['C102', 16, '初一年级']]);
  assert.equal(s.selected, 'cls:C101');
  assert.equal(s.userClearedRoster, false);
  await close();
});

test('each tool card opens its tool page', async () => {
  const { page, close } = await openPage(browser, server, { state: lobby({ classes: [] }) });
  for (const [id, name] of [COMMON_TOOLS[0], COMMON_TOOLS[5]]) {
    await page.locator('[data-action="side-nav"][data-route="welcome"]').click();
    await page.locator('[data-action="welcome-open-tool"]', { hasText: name }).click();
    assert.equal((await storedState(page)).selected, `tool:${id}`);
    assert.equal(await page.locator('.side-item.active').getAttribute('data-route'), `tool:${id}`);
  }
  await close();
});
