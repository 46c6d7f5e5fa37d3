import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';
import { openTool, fixRandom, sideEntry, history, stageText, recordSounds, sounds, demoClasses } from './tools-helpers.mjs';
import { TOOLS } from '../web/control/ui/catalogue.js';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

// What each page shows before its first result.
const START = {
  group: '洗牌后轮流发牌，各组人数最多差 1 人', grouppick: '本轮还剩 6 / 6 组', seq: '打乱全班上台展示顺序',
  timer: '03:00', number: '还剩 50 / 50 个未抽', dice: '点击下方掷骰子', coin: '正 0 次 · 反 0 次',
  card: '点击下方抽取扑克牌', color: '#007AFF', letter: '--', rps: '请出拳', yesno: '是 0 次 · 否 0 次',
};

test('every tool opens from the sidebar under its name with its starting display', async () => {
  const { page, errors, close } = await openTool(browser, server, 'group');
  for (const { id, name } of TOOLS) {
    await sideEntry(page, `tool:${id}`).click();
    assert.equal(await page.locator('#tbTitle').innerText(), name);
    assert.equal(await page.locator('#tbSub').innerText(), '');
    assert.ok((await stageText(page)).includes(START[id]), `${id} starts with ${START[id]}`);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('an unknown tool id is titled 工具 and leaves the page area alone', async () => {
  const { page, errors, close } = await openTool(browser, server, 'nope');
  assert.equal(await page.locator('#tbTitle').innerText(), '工具');
  assert.equal(await page.locator('#pageRoot').innerHTML(), '');
  assert.deepEqual(errors, []);
  await close();
});

// One result cycle per tool, with every random number fixed: the page, then the history entry.
const CYCLES = [
  { id: 'group', u: 0.5, key: 'group-make', cls: '初一 1 班', kind: '分组', text: '4 组（5/5/5/5 人）', shows: '第 4 组（5 人）' },
  // u just below 1 leaves a shuffle in roster order.
  { id: 'seq', u: 0.999999, key: 'seq-shuffle', cls: '初一 1 班', kind: '顺序', text: '第 1 位：ruv', shows: '#20\n纪闻声\n20' },
  { id: 'grouppick', u: 0, key: 'lottery-draw', kind: '小组抽签', text: '第 2 组', shows: '第 2 组\n本轮还剩 5 / 6 组' },
  { id: 'number', u: 0, key: 'number-draw', kind: '随机数字', text: '1', shows: '1\n还剩 49 / 50 个未抽' },
  { id: 'dice', u: 0, key: 'dice-roll', wait: 455, kind: '骰子', text: '1 + 1 + 1 = 3', shows: '合计 3 · 1 + 1 + 1' },
  { id: 'coin', u: 0, key: 'coin-flip', wait: 220, kind: '硬币', text: '正', shows: '正 1 次 · 反 0 次' },
  { id: 'card', u: 0.999999, key: 'card-draw', kind: '抽卡', text: '♠A ♠2 ♠3', shows: 'A' },
  { id: 'color', u: 0, key: 'color-draw', kind: '随机颜色', text: '#000000', shows: '#000000' },
  { id: 'letter', u: 0, key: 'letter-draw', kind: '随机字母', text: 'A', shows: 'A' },
  { id: 'rps', u: 0, key: 'rps-play', kind: '猜拳', text: '石头 vs 石头（平局）', shows: '石头 vs 石头 · 平局\n胜 0 · 负 0 · 平 1' },
  { id: 'yesno', u: 0.9, key: 'yesno-draw', kind: '是或否', text: '否', shows: '否\n是 0 次 · 否 1 次' },
];

test('each tool logs its kind and text, chimes into the history and refreshes the sidebar count', async () => {
  for (const c of CYCLES) {
    const { page, errors, close } = await openTool(browser, server, c.id);
    await fixRandom(page, c.u);
    await recordSounds(page);
    await page.locator(`[data-action="${c.key}"]`).first().click();
    if (c.wait) await page.clock.runFor(c.wait);
    assert.ok((await stageText(page)).includes(c.shows), `${c.id} shows ${c.shows}: ${await stageText(page)}`);
    const [entry, ...rest] = await history(page);
    assert.deepEqual({ kind: entry?.kind, cls: entry?.cls, text: entry?.text }, { kind: c.kind, cls: c.cls ?? '-', text: c.text }, c.id);
    assert.equal(rest.length, 0, `${c.id} logs once`);
    assert.equal(await sideEntry(page, 'history').locator('.side-badge').innerText(), '1', `${c.id} sidebar count`);
    assert.equal((await sounds(page)).chimes, 1, `${c.id} chimes once`);
    assert.deepEqual(errors, [], c.id);
    await close();
  }
});

test('results are transient: any redraw shows the starting display again', async () => {
  const { page, close } = await openTool(browser, server, 'color');
  await fixRandom(page, 0.5);
  await page.locator('[data-action="color-draw"]').click();
  assert.equal(await page.locator('#toolResult').innerText(), '#7FFFFF');
  // #7FFFFF is light: dark text on it.
  assert.equal(await page.locator('#toolStage').evaluate((el) => getComputedStyle(el).color), 'rgb(22, 23, 26)');
  await page.locator('[data-action="color-palette"][data-value="pastel"]').click();
  assert.equal(await page.locator('#toolResult').innerText(), '#007AFF');
  assert.equal(await page.locator('#toolStage').evaluate((el) => getComputedStyle(el).color), 'rgb(255, 255, 255)');
  await close();
});

test('drop-downs and number fields carry the fields\' own look, not the system\'s, light and dark', async () => {
  const look = (page) => page.evaluate(() => {
    const probe = document.body.appendChild(document.createElement('i'));
    const colourOf = (v) => { probe.style.color = `var(${v})`; return getComputedStyle(probe).color; };
    const want = { surface: colourOf('--surface-2'), ink: colourOf('--ink') };
    probe.remove();
    // The capsule's selector has its own pill look (and appearance: none already).
    const fields = [...document.querySelectorAll('select:not(#miniClsSel), input[type="number"]')];
    return { want, fields: fields.map((el) => {
      const css = getComputedStyle(el);
      return { what: el.className, appearance: css.appearance, background: css.backgroundColor, color: css.color };
    }) };
  });
  const pages = [['group', 'tool:group'], ['number', 'tool:number'], ['timer', 'tool:timer']];
  for (const appearance of ['light', 'dark']) {
    for (const [id] of pages) {
      const { page, close } = await openTool(browser, server, id, { appearance });
      const { want, fields } = await look(page);
      assert.ok(fields.length > 0, id);
      for (const f of fields) {
        assert.equal(f.appearance, f.what.includes('num-in') ? 'textfield' : 'none', `${appearance} ${id} ${f.what}`);
        assert.deepEqual([f.background, f.color], [want.surface, want.ink], `${appearance} ${id} ${f.what}`);
      }
      await close();
    }
    const { page, close } = await openPage(browser, server, { state: { appearance, selected: 'settings', classes: demoClasses() } });
    const { want, fields } = await look(page);
    const voice = fields.find((f) => f.what.includes('set-select'));
    assert.deepEqual([voice.appearance, voice.background, voice.color], ['none', want.surface, want.ink], `${appearance} settings`);
    await close();
  }
});
