// The sidebar: first start, categories, search, folding and navigation.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const seats = (...names) => names.map((name, i) => ({ no: i + 1, name }));

/** What the sidebar lists, top to bottom: headers as "# title", entries by their name. */
const sideRows = (page) => page.$$eval('#sideList > *, #sideFoot > *', (els) => els.map((el) => {
  const name = el.querySelector('.side-name')?.textContent ?? el.firstElementChild?.textContent ?? '';
  if (el.classList.contains('side-group')) return `# ${name}`;
  if (el.classList.contains('side-sec')) return `## ${[...el.children].map((c) => c.textContent).join(' ')}`;
  return name;
}));

const search = async (page, text) => { await page.fill('#searchIn', text); };

test('first start lists the demonstration roster under its category with C101 highlighted', async () => {
  const { page, errors, close } = await openPage(browser, server);
  assert.deepEqual((await sideRows(page)).slice(0, 5), ['选班大厅', '## 班级 2', '# 初一年级', '初一 1 班', '初一 2 班']);
  assert.deepEqual(await page.$$eval('.side-item.active', (els) => els.map((e) => e.dataset.route)), ['cls:C101']);
  assert.equal(await page.textContent('.side-item[data-route="cls:C101"] .side-badge'), '0/20');
  const rows = await sideRows(page);
  assert.deepEqual(rows.slice(-3), ['## 记录与设置', '历史记录', '设置']);
  assert.equal(rows.filter((r) => r.startsWith('## '))[1], '## 课堂工具 12');
  assert.equal(await page.textContent('.side-item[data-route="settings"] .side-badge'), 'Ctrl+,');  // ⌘ only on a Mac
  assert.deepEqual(errors, []);
  await close();
});

test('with three classes at the default size, 历史记录 and 设置 show without scrolling, pinned below the list', async () => {
  const classes = ['一班', '二班', '三班'].map((title, i) => ({ id: `K${i}`, title, group: `${i + 1} 年级`, students: seats('甲') }));
  for (const [count, height] of [[3, 780], [3, 600], [100, 780]]) {
    const many = count === 3 ? classes : Array.from({ length: count }, (_, i) => ({ id: `M${i}`, title: `${i} 班`, students: seats('甲') }));
    const { page, close } = await openPage(browser, server, { state: { classes: many, activeClassId: many[0].id, selected: 'welcome' },
      viewport: { width: 1120, height } });
    for (const route of ['history', 'settings']) {
      const shown = await page.locator(`.side-item[data-route="${route}"]`).evaluate((el) => {
        const r = el.getBoundingClientRect();
        return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)?.closest('.side-item') === el && r.bottom <= innerHeight;
      });
      assert.equal(shown, true, `${route} with ${count} classes at ${height} px`);
    }
    await close();
  }
});

test('search matches classes by id, title and category, tools by name only; section counts stay', async () => {
  const { page, close } = await openPage(browser, server);
  const cases = [
    { q: 'c10', classes: ['初一 1 班', '初一 2 班'], tools: 0 },
    { q: 'C102', classes: ['初一 2 班'], tools: 0 },
    { q: '初一年级', classes: ['初一 1 班', '初一 2 班'], tools: 0 },
    { q: ' 2 班 ', classes: ['初一 2 班'], tools: 0 },
    { q: 'dice', classes: [], tools: 0 },
    { q: '随机', classes: [], tools: 5 },
  ];
  for (const { q, classes, tools } of cases) {
    await search(page, q);
    const shown = await page.$$eval('.side-item[data-route^="cls:"] .side-name', (els) => els.map((e) => e.textContent));
    assert.deepEqual(shown, classes, `classes for ${JSON.stringify(q)}`);
    assert.equal(await page.locator('.side-item[data-route^="tool:"]').count(), tools, `tools for ${q}`);
    assert.equal(await page.locator('.side-group').count(), classes.length ? 1 : 0, `a category without matches is left out (${q})`);
    const counts = await page.$$eval('.side-sec-count', (els) => els.map((e) => e.textContent));
    assert.deepEqual(counts, ['2', '12'], `counts while searching ${q}`);
    for (const fixed of ['welcome', 'history', 'settings']) {
      assert.equal(await page.locator(`.side-item[data-route="${fixed}"]`).count(), 1, `${fixed} stays for ${q}`);
    }
  }
  await close();
});

test('a folded category stays folded across a reload, opens for a search and folds again when it is cleared', async () => {
  const { page, close } = await openPage(browser, server);
  await page.click('.side-group');
  assert.equal(await page.locator('.side-item[data-route^="cls:"]').count(), 0);
  assert.deepEqual((await storedState(page)).collapsedGroups, { 初一年级: true });
  assert.equal(await page.textContent('.side-group .side-badge'), '2', 'the header still counts its classes');

  await page.reload();
  assert.equal(await page.locator('.side-item[data-route^="cls:"]').count(), 0, 'fold survives the reload');

  await search(page, 'c101');
  assert.equal(await page.locator('.side-item[data-route^="cls:"]').count(), 1, 'a search opens the category');
  await page.click('.side-group');
  assert.equal(await page.locator('.side-item[data-route^="cls:"]').count(), 1, 'still open while searching');
  assert.deepEqual((await storedState(page)).collapsedGroups, { 初一年级: false }, 'the flag flipped anyway');
  await search(page, '');
  assert.equal(await page.locator('.side-item[data-route^="cls:"]').count(), 2, 'cleared: the stored (now open) state shows');
  await close();
});

test('only the catch-all category: classes listed flat; one named category: with its header', async () => {
  const cases = [
    { classes: [{ id: 'A1', title: '甲班', students: seats('甲') }, { id: 'B2', title: '乙班', students: seats('乙') }],
      headers: [], indented: 0 },
    { classes: [{ id: 'A1', title: '甲班', group: '初一年级', students: seats('甲') }], headers: ['# 初一年级'], indented: 1 },
    { classes: [{ id: 'A1', title: '甲班', group: 'B', students: seats('甲') }, { id: 'A2', title: '乙班', group: 'A', students: seats('乙') },
      { id: 'A3', title: '丙班', group: 'B', students: seats('丙') }], headers: ['# B', '# A'], indented: 3 },
  ];
  for (const { classes, headers, indented } of cases) {
    const { page, close } = await openPage(browser, server, { state: { classes, selected: 'welcome', activeClassId: 'A1' } });
    const rows = await sideRows(page);
    assert.deepEqual(rows.filter((r) => /^# /.test(r)), headers);
    assert.equal(await page.locator('.side-item.in-group').count(), indented);
    if (headers.length === 2) assert.deepEqual(rows.slice(2, 7), ['# B', '甲班', '丙班', '# A', '乙班']);
    await close();
  }
});

test('status dots and badges follow the round: idle, in progress, complete', async () => {
  const classes = [
    { id: 'A1', title: '甲班', students: seats('甲', '乙') },
    { id: 'A2', title: '乙班', students: seats('丙', '丁') },
    { id: 'A3', title: '丙班', students: seats('戊', '己') },
  ];
  const drawnByClass = { A2: [1], A3: [1, 2] };
  const { page, close } = await openPage(browser, server, { state: { classes, drawnByClass, selected: 'welcome', activeClassId: 'A1' } });
  const dots = await page.$$eval('.side-item[data-route^="cls:"]', (els) => els.map((el) => ({
    badge: el.querySelector('.side-badge').textContent,
    color: getComputedStyle(el.querySelector('.side-dot')).backgroundColor,
    opacity: getComputedStyle(el.querySelector('.side-dot')).opacity,
  })));
  assert.deepEqual(dots.map((d) => d.badge), ['0/2', '1/2', '2/2']);
  assert.equal(dots[0].opacity, '0.45');
  assert.equal(dots[1].color, 'rgb(0, 122, 255)', 'in progress: the accent');
  assert.equal(dots[2].color, 'rgb(40, 167, 69)', 'complete: --ok');
  await close();
});

test('choosing entries: routes, highlight, the active class, and no highlight on "classroom"', async () => {
  const { page, close } = await openPage(browser, server);
  await page.click('.side-item[data-route="cls:C102"]');
  let saved = await storedState(page);
  assert.equal(saved.selected, 'cls:C102');
  assert.equal(saved.activeClassId, 'C102');
  await page.click('.side-item[data-route="tool:dice"]');
  saved = await storedState(page);
  assert.equal(saved.selected, 'tool:dice');
  assert.equal(saved.activeClassId, 'C102', 'a tool keeps the active class');
  assert.deepEqual(await page.$$eval('.side-item.active', (els) => els.map((e) => e.dataset.route)), ['tool:dice']);
  await close();

  const classes = [{ id: 'A1', title: '甲班', students: seats('甲') }];
  const fresh = await openPage(browser, server, { state: { classes, activeClassId: 'A1', selected: 'classroom' } });
  assert.equal(await fresh.page.textContent('#tbTitle'), '甲班', 'the roll-call page of the active class');
  assert.equal(await fresh.page.locator('.side-item.active').count(), 0);
  await fresh.close();
});

test('during a draw the sidebar ignores clicks; the active class keeps its result, another clears it', async () => {
  const { page, close } = await openPage(browser, server, { state: { pickSpeed: 1 } });
  // The page's clock is paused, so the draw is still running when the sidebar is clicked.
  await pauseClock(page);
  const idle = await page.textContent('#announceLine');
  await page.click('#btnPick');
  await page.click('.side-item[data-route="cls:C102"]');
  assert.deepEqual(await page.$$eval('.side-item.active', (els) => els.map((e) => e.dataset.route)), ['cls:C101'],
    'navigation ignored while rolling');
  assert.equal(await page.textContent('#tbTitle'), '初一 1 班');
  await page.clock.runFor(2000);
  await page.waitForFunction((idleText) => document.getElementById('announceLine')?.textContent !== idleText, idle);
  await page.waitForFunction(() => !document.getElementById('deckLed')?.classList.contains('busy'));
  const result = await page.textContent('#announceLine');
  assert.match(result, /有请/);

  await page.click('.side-item[data-route="cls:C101"]');
  assert.equal(await page.textContent('#announceLine'), result, 'same class: the result stays');
  await page.click('.side-item[data-route="cls:C102"]');
  await page.click('.side-item[data-route="cls:C101"]');
  assert.equal(await page.textContent('#announceLine'), idle, 'another class cleared it');
  await close();
});
