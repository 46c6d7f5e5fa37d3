import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, shellCalls, chromiumOnly } from './support/harness.mjs';

const KEY = 'tavlo_stage_payload';
const MEMBERS = ['classTitle', 'progress', 'primaryMode', 'settled', 'status', 'externalScale', 'accentColor', 'items', 'effectLevel'];
const NO_CLASSES = { classes: [], userClearedRoster: true, selected: 'welcome', activeClassId: '' };

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const storedPayload = (page) => page.evaluate((k) => localStorage.getItem(k), KEY);
const toastText = (page) => page.locator('#toast').textContent();

/** A second page of the context listening on the stage channel, as a stage page would. */
async function channelListener(context) {
  const listener = await context.newPage();
  await listener.goto(`${server.url}/manifest.json`);
  await listener.evaluate(() => {
    window.__heard = [];
    window.__ch = new BroadcastChannel('tavlo-stage-v1');
    window.__ch.onmessage = (e) => window.__heard.push(e.data);
  });
  return listener;
}

/** Opens the control page with a fake clock, so the delayed sends run when the test says. */
async function openWithClock(options) {
  const opened = await openPage(browser, server, { ...options, path: 'manifest.json' });
  await opened.page.clock.install();
  await opened.page.goto(`${server.url}/index.html`);
  // Time stands still from here; only runFor moves it.
  await opened.page.clock.pauseAt(Date.now() + 60_000);
  await opened.page.evaluate((k) => localStorage.removeItem(k), KEY);
  return opened;
}

test('a handshake is answered on all three channels with the members in order', async () => {
  const { page, context, close } = await openPage(browser, server, { shell: true });
  const listener = await channelListener(context);
  await listener.evaluate(() => window.__ch.postMessage({ type: 'stage-ready' }));
  await page.waitForFunction((k) => localStorage.getItem(k) !== null, KEY);

  const stored = JSON.parse(await storedPayload(page));
  assert.deepEqual(Object.keys(stored), MEMBERS);
  assert.deepEqual(stored, {
    classTitle: '初一 1 班', progress: '0 / 20', primaryMode: 'number', settled: true, status: '',
    externalScale: 1.2, accentColor: '#0A84FF', items: [], effectLevel: 'full',
  });
  const calls = (await shellCalls(page)).filter((c) => c.name === 'sync_stage');
  assert.equal(calls.length, 1);
  assert.deepEqual(Object.keys(calls[0].args.payload), MEMBERS);
  assert.deepEqual(calls[0].args.payload, stored);
  // The listener's own post does not come back to it; anything heard is the control page's answer.
  await listener.waitForFunction(() => window.__heard.length === 1);
  assert.deepEqual(await listener.evaluate(() => window.__heard), [stored]);
  await close();
});

test('other channel messages are ignored, and without classes nothing is sent', async () => {
  for (const [state, message] of [[undefined, { type: 'other' }], [undefined, 'stage-ready'], [NO_CLASSES, { type: 'stage-ready' }]]) {
    const { page, context, close } = await openPage(browser, server, { shell: true, state });
    const listener = await channelListener(context);
    await listener.evaluate((m) => window.__ch.postMessage(m), message);
    // A marker sent after it: once the marker has been answered, the message before was handled.
    await listener.evaluate(() => window.__ch.postMessage({ type: 'stage-ready' }));
    await page.waitForLoadState('networkidle');
    const sends = (await shellCalls(page)).filter((c) => c.name === 'sync_stage').length;
    assert.equal(sends, state ? 0 : 1, JSON.stringify(message));
    await close();
  }
});

test('a three-student draw reaches the stage in batch order, settled, with the round progress', async () => {
  const { page, context, close } = await openPage(browser, server, { shell: true });
  await page.evaluate(() => {
    const s = JSON.parse(localStorage.getItem('tavlo_web_v41_state'));
    localStorage.setItem('tavlo_web_v41_state', JSON.stringify({ ...s, pickCount: 3, pickSpeed: 0.5 }));
  });
  await page.reload();
  const stage = await context.newPage();
  await stage.goto(`${server.url}/stage.html`);
  await stage.waitForFunction(() => document.getElementById('clsTitle').textContent === '初一 1 班');
  await page.evaluate((k) => localStorage.removeItem(k), KEY);
  await page.keyboard.press('Control+Enter');
  // The draw's start goes first (for the stage's own reel), the result at its end.
  await page.waitForFunction((k) => JSON.parse(localStorage.getItem(k) ?? 'null')?.settled === true, KEY, { timeout: 10000 });

  const sent = JSON.parse(await storedPayload(page));
  const round = await page.evaluate(() => JSON.parse(localStorage.getItem('tavlo_web_v41_state')).drawnByClass.C101);
  assert.equal(sent.items.length, 3);
  assert.deepEqual(sent.items.map((i) => i.no), round);
  assert.equal(sent.settled, true);
  assert.equal(sent.progress, '3 / 20');
  await stage.waitForFunction(() => document.getElementById('progressText').textContent === '3 / 20');
  assert.equal(await stage.locator('#card .tile').count(), 3);
  await close();
});

test('in a browser the stage opens as a named window and the current result follows 380 ms later',
  chromiumOnly('the empty stage comes from request interception (context.route), which WebDriver lacks'), async () => {
  const { page, context, close } = await openWithClock({});
  // The stage's own handshake would also send; an empty stage keeps only the timer's send in view.
  await context.route('**/stage.html', (route) => route.fulfill({ contentType: 'text/html', body: '<title>s</title>' }));
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.click('#stageBtn')]);
  assert.equal(await popup.evaluate(() => window.name), 'tavlo_external_stage');
  assert.match(popup.url(), /\/stage\.html$/);
  assert.equal(await toastText(page), '已打开大屏舞台，拖到教室副屏按 F11 全屏');
  await page.clock.runFor(379);
  assert.equal(await storedPayload(page), null);
  await page.clock.runFor(1);
  assert.equal(JSON.parse(await storedPayload(page)).classTitle, '初一 1 班');
  await close();
});

test('in a browser with pop-ups blocked only the toast is shown', async () => {
  const { page, context, close } = await openPage(browser, server, { path: 'manifest.json' });
  await context.addInitScript(() => { window.open = () => null; });
  await page.clock.install();
  await page.goto(`${server.url}/index.html`);
  await page.clock.pauseAt(Date.now() + 60_000);
  await page.evaluate((k) => localStorage.removeItem(k), KEY);
  await page.click('#stageBtn');
  assert.equal(await toastText(page), '浏览器拦截了弹窗，请允许弹出窗口');
  await page.clock.runFor(2000);
  assert.equal(await storedPayload(page), null);
  await close();
});

test('under the shell: the command, its toast, then the current result 350 ms later', async () => {
  const cases = [
    [{ ok: '外接大屏舞台已就绪' }, '外接大屏舞台已就绪', true],
    [{ ok: '' }, '已打开外接舞台', true],
    [{ error: 'no display' }, '打开副屏失败：no display', false],
  ];
  for (const [result, expectedToast, sends] of cases) {
    const { page, close } = await openWithClock({ shell: { results: { open_external_stage: result } } });
    await page.click('#stageBtn');
    await page.waitForFunction((t) => document.getElementById('toast').textContent === t, expectedToast);
    await page.clock.runFor(349);
    assert.deepEqual((await shellCalls(page)).map((c) => c.name), ['open_external_stage'], expectedToast);
    await page.clock.runFor(1);
    const names = (await shellCalls(page)).map((c) => c.name);
    assert.deepEqual(names, sends ? ['open_external_stage', 'sync_stage'] : ['open_external_stage'], expectedToast);
    await close();
  }
});

test('without classes the stage still opens and nothing is sent', async () => {
  const { page, close } = await openWithClock({ state: NO_CLASSES });
  const [popup] = await Promise.all([page.waitForEvent('popup'), page.click('#stageBtn')]);
  await popup.waitForLoadState();
  await page.clock.runFor(1000);
  assert.equal(await storedPayload(page), null);
  assert.equal(await popup.locator('#clsTitle').textContent(), '等待主控台同步');
  await close();
});

test('a draw reaches the stage unchanged: odd characters, zero padding in name mode, an unknown accent', async () => {
  const title = '三年"二"班 \\ </script><b>\u2028';
  const name = '李\u2029四 \'\\n\' </script>';
  const state = {
    classes: [{ id: 'K1', title, students: [{ no: 7, name }] }], activeClassId: 'K1', selected: 'cls:K1',
    padZero: true, primaryMode: 'name', accentColor: 'pink', pickCount: 1, pickSpeed: 0.5,
  };
  const { page, context, errors, close } = await openPage(browser, server, { shell: true, state });
  const stage = await context.newPage();
  await stage.goto(`${server.url}/stage.html`);
  await stage.waitForFunction((t) => document.getElementById('clsTitle').textContent === t, title);
  await page.keyboard.press('Control+Enter');
  // The reel shows the one student too; the settled line is the result.
  await stage.waitForFunction(() => document.querySelector('#card .main-line.settled + .sub-line')?.textContent === '07 号',
    null, { timeout: 10000 });

  const sent = JSON.parse(await storedPayload(page));
  assert.equal(sent.classTitle, title);
  assert.deepEqual(sent.items, [{ no: 7, noText: '07', name }]);
  assert.equal(sent.accentColor, '#0A84FF');
  const calls = (await shellCalls(page)).filter((c) => c.name === 'sync_stage');
  assert.deepEqual(calls.at(-1).args.payload, sent);
  assert.deepEqual(await stage.evaluate(() => ({
    cls: document.getElementById('clsTitle').textContent,
    main: document.querySelector('#card .main-line.name-mode.settled')?.textContent,
    accent: getComputedStyle(document.documentElement).getPropertyValue('--accent').trim(),
    markup: document.querySelectorAll('#card b, #card script, .cls-pill b').length,
  })), { cls: title, main: name, accent: '#0A84FF', markup: 0 });
  assert.deepEqual(errors, []);
  await close();
});

test('a lone surrogate in a title or name reaches the shell as U+FFFD, so its JSON reader takes the message', async () => {
  const state = {
    classes: [{ id: 'K1', title: '一\uD800班', students: [{ no: 7, name: '李\uDC00' }] }], activeClassId: 'K1', selected: 'cls:K1',
    pickCount: 1, pickSpeed: 0.5,
  };
  const { page, close } = await openPage(browser, server, { shell: true, state });
  await page.keyboard.press('Control+Enter');
  await page.waitForFunction(() => window.__shellCalls.some((c) => c.name === 'sync_stage' && c.args.payload.settled), null, { timeout: 10000 });
  const sent = (await shellCalls(page)).filter((c) => c.name === 'sync_stage').at(-1).args.payload;
  assert.equal(sent.classTitle, '一\uFFFD班');
  assert.equal(sent.items[0].name, '李\uFFFD');
  // JSON.stringify escapes a surrogate only when it stands alone.
  assert.doesNotMatch(JSON.stringify(await shellCalls(page)), /\\u[dD][89a-fA-F]/);
  await close();
});
