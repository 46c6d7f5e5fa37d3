// Accessibility, checked by axe-core on every page and state a teacher reaches, light and dark:
// no serious or critical violation (text contrast, names of controls, valid roles and states).
// Beside it, what axe cannot see: switches that say whether they are on, and a draw announced to
// screen readers once, when it settles.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, pauseClock } from './support/harness.mjs';
import { installAxe, seriousViolations } from './support/axe.mjs';
import { DEMO_ROSTER } from '../web/control/core/state.js';
import { TOOLS } from '../web/control/ui/catalogue.js';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const APPEARANCES = ['light', 'dark'];
const seat = (no, name) => ({ no, name });
const TWO = { id: 'T2', title: '二人班', students: [seat(1, '周明远'), seat(2, '许嘉禾')] };
const HISTORY = [
  { ts: '2025-03-03 08:01:00', kind: '点名', cls: '二人班', text: '01 周明远', clsId: 'T2', id: 'h1', students: [seat(1, '周明远')] },
  { ts: '2025-03-03 08:02:00', kind: '随机分组', cls: '二人班', text: '第 1 组：周明远' },
];
const record = (extra) => ({
  classes: [...JSON.parse(JSON.stringify(DEMO_ROSTER.classes)), TWO], activeClassId: 'C101', selected: 'cls:C101',
  soundOn: false, history: HISTORY, ...extra,
});

/** The page with axe in it and Math.random() = 0, so draws take the roster in order. */
async function open(state, options = {}) {
  const opened = await openPage(browser, server, { state, ...options });
  await installAxe(opened.context);
  await opened.context.addInitScript('Math.random = () => 0;');
  await opened.page.reload();
  await pauseClock(opened.page, new Date('2025-03-03T08:00:00'));
  return opened;
}

async function assertClean(page, where) {
  assert.deepEqual(await seriousViolations(page), [], where);
}

const sideEntry = (page, route) => page.locator(`[data-action="side-nav"][data-route="${route}"]`);

test('every page of the sidebar is clean, light and dark', async () => {
  const routes = ['welcome', 'cls:C101', 'history', 'settings', ...TOOLS.map((t) => `tool:${t.id}`)];
  for (const appearance of APPEARANCES) {
    const { page, errors, close } = await open(record({ appearance, selected: 'welcome' }));
    for (const route of routes) {
      await sideEntry(page, route).click();
      await page.waitForFunction((r) => document.querySelector(`[data-route="${r}"]`)?.classList.contains('active'), route);
      await assertClean(page, `${appearance} ${route}`);
      assert.deepEqual(await page.locator('[aria-current="page"]').evaluateAll((els) => els.map((e) => e.dataset.route)), [route],
        `${route}: the entry of the page shown is the current one`);
    }
    // The statistics of a class, opened from its history.
    await sideEntry(page, 'history').click();
    await page.click('[data-action="stats-open"]');
    await page.waitForSelector('[data-action="stats-sort"]');
    await assertClean(page, `${appearance} statistics`);
    assert.deepEqual(errors, []);
    await close();
  }
});

test('the roll-call page is clean idle, while drawing, settled and with the round full; so is the capsule', async () => {
  for (const appearance of APPEARANCES) {
    const { page, errors, close } = await open(record({ appearance, activeClassId: 'T2', selected: 'cls:T2', pickCount: 1 }));
    await assertClean(page, `${appearance} idle`);
    await page.click('#btnPick');
    await page.clock.runFor(300);
    assert.equal(await page.locator('#tapeStatus').innerText(), '▶ PLAYING TAPE…');
    await assertClean(page, `${appearance} drawing`);
    await page.clock.runFor(2100);
    await assertClean(page, `${appearance} settled`);
    await page.click('#btnPick');
    await page.clock.runFor(2400);
    assert.equal(await page.locator('#btnPick').isDisabled(), true, 'the round is full');
    await assertClean(page, `${appearance} round full`);
    await page.click('#btnClear');
    await page.keyboard.press('Control+Shift+F');
    await page.waitForSelector('#miniShell');
    await assertClean(page, `${appearance} capsule`);
    await page.click('#miniPickBtn');
    await page.clock.runFor(2400);
    await assertClean(page, `${appearance} capsule after a draw`);
    assert.deepEqual(errors, []);
    await close();
  }
});

test('the dialogs, the class menu and the narrow drawer are clean', async () => {
  const csv = '学号,姓名\r\n1,甲\r\n2,乙\r\n';
  for (const appearance of APPEARANCES) {
    const { page, errors, close } = await open(record({ appearance, selected: 'settings' }));
    await page.locator('[data-action="settings-edit-class"]').first().click();
    await page.waitForSelector('#rosterModal.show');
    await assertClean(page, `${appearance} roster editor`);
    await page.keyboard.press('Escape');

    await page.setInputFiles('#fileIn', { name: '新名单.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
    await page.waitForSelector('#importPreview');
    await assertClean(page, `${appearance} import preview`);
    await page.keyboard.press('Escape');

    await sideEntry(page, 'cls:C101').click({ button: 'right' });
    await page.waitForSelector('#ctxMenu:not([hidden])');
    await assertClean(page, `${appearance} class menu`);
    await page.keyboard.press('Escape');

    await page.setViewportSize({ width: 760, height: 700 });
    await page.click('#menuBtn');
    await page.waitForSelector('#sidebar.open');
    await assertClean(page, `${appearance} drawer`);
    assert.deepEqual(errors, []);
    await close();
  }
});

test('the stage page is clean waiting and showing a result', async () => {
  const shown = {
    classTitle: '初一 1 班', progress: '3 / 45', primaryMode: 'number', settled: true, status: '',
    externalScale: 1, accentColor: '#0A84FF', items: [{ no: 7, noText: '07', name: '江晚舟' }],
  };
  for (const storage of [{}, { tavlo_stage_payload: JSON.stringify(shown) }]) {
    const { page, errors, close } = await open(undefined, { path: 'stage.html', storage });
    await assertClean(page, `stage ${Object.keys(storage).length ? 'showing' : 'waiting'}`);
    assert.deepEqual(errors, []);
    await close();
  }
});

// Every switch of a page: its role, and a state that follows its look before and after a press.
const switches = (page) => page.locator('.sw').evaluateAll((list) => list.map((el) => ({
  name: el.getAttribute('aria-label'), role: el.getAttribute('role'), checked: el.getAttribute('aria-checked'), on: el.classList.contains('on'),
})));

test('switches are role=switch with aria-checked in step with their look, before and after a press', async () => {
  for (const route of ['cls:C101', 'settings', 'tool:group', 'tool:number', 'tool:timer']) {
    const { page, close } = await open(record({ selected: route }));
    const before = await switches(page);
    assert.ok(before.length > 0, `${route} has switches`);
    for (const s of before) {
      assert.equal(s.role, 'switch', `${route} ${s.name}`);
      assert.ok(s.name, `${route}: a switch without a name`);
      assert.equal(s.checked, String(s.on), `${route} ${s.name}`);
    }
    await page.locator('.sw').first().click();
    const after = await switches(page);
    assert.equal(after[0].checked, String(!before[0].on), `${route} ${before[0].name} after a press`);
    assert.equal(after[0].on, !before[0].on);
    await close();
  }
});

// Every write to the live region, with the text written.
const WATCH_ANNOUNCEMENTS = `(() => {
  window.__announced = [];
  const region = document.getElementById('drawAnnounce');
  new MutationObserver(() => window.__announced.push(region.textContent))
    .observe(region, { childList: true, characterData: true, subtree: true });
})()`;

test('a settled draw is announced once through the polite live region, none of the tape frames are', async () => {
  const cases = [
    { name: 'one student from the page', start: '#btnPick', fields: { pickCount: 1 }, said: '有请 周明远 同学（01 号）' },
    { name: 'two students from the page', start: '#btnPick', fields: { pickCount: 2 }, said: '有请 周明远、许嘉禾 同学' },
    { name: 'from the capsule', start: '#miniPickBtn', fields: { pickCount: 1 }, capsule: true, said: '有请 周明远 同学（01 号）' },
  ];
  for (const { name, start, fields, capsule, said } of cases) {
    const { page, close } = await open(record({ activeClassId: 'T2', selected: 'cls:T2', pickSpeed: 1.8, ...fields }));
    const region = await page.locator('#drawAnnounce').evaluate((el) =>
      ({ role: el.getAttribute('role'), live: el.getAttribute('aria-live'), atomic: el.getAttribute('aria-atomic') }));
    assert.deepEqual(region, { role: 'status', live: 'polite', atomic: 'true' });
    if (capsule) await page.keyboard.press('Control+Shift+F');
    await page.evaluate(WATCH_ANNOUNCEMENTS);
    await page.click(start);
    for (let t = 0; t < 1000; t += 100) await page.clock.runFor(100);
    assert.deepEqual(await page.evaluate(() => window.__announced), [], `${name}: nothing while the tape plays`);
    await page.clock.runFor(1400);
    assert.deepEqual(await page.evaluate(() => window.__announced), [said], name);
    await close();
  }
});
