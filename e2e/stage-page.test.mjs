import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, shellCalls } from './support/harness.mjs';

const KEY = 'tavlo_stage_payload';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const student = (no, name, noText = String(no).padStart(2, '0')) => ({ no, noText, name });
function payload(overrides = {}) {
  return {
    classTitle: '初一 1 班', progress: '3 / 45', primaryMode: 'number', settled: true, status: '',
    externalScale: 1.2, accentColor: '#FF9F0A', items: [student(7, '江晚舟')], ...overrides,
  };
}

/** What the class sees: the pill, the progress, the card's lines, the two custom properties. */
function view(page) {
  return page.evaluate(() => {
    const card = document.getElementById('card');
    const root = getComputedStyle(document.documentElement);
    return {
      cls: document.getElementById('clsTitle').textContent,
      progress: document.getElementById('progressText').textContent,
      lines: [...card.querySelectorAll('.main-line, .sub-line, .tile-upper, .tile-lower')].map((e) => e.textContent),
      settled: !!card.querySelector('.main-line.settled'),
      nameMode: !!card.querySelector('.main-line.name-mode'),
      tiles: card.querySelectorAll('.tile').length,
      scale: root.getPropertyValue('--stage-scale').trim(),
      accent: root.getPropertyValue('--accent').trim(),
    };
  });
}

const openStagePage = (options = {}) => openPage(browser, server, { path: 'stage.html', ...options });

async function post(page, message) {
  await page.evaluate((m) => new Promise((done) => {
    const ch = new BroadcastChannel('tavlo-stage-v1');
    ch.postMessage(m);
    ch.close();
    done();
  }), message);
}

test('without any stored payload the stage shows its waiting texts', async () => {
  const { page, errors, close } = await openStagePage();
  assert.equal(await page.title(), 'Tavlo · 外接大屏舞台');
  assert.deepEqual(await view(page), {
    cls: '等待主控台同步', progress: '', lines: ['--', 'Tavlo 外接舞台已就绪'], settled: false, nameMode: false,
    tiles: 0, scale: '1.2', accent: '#0A84FF',
  });
  assert.deepEqual(errors, []);
  await close();
});

test('the stored payload is shown at start, with accent, scale and the settled style', async () => {
  const { page, close } = await openStagePage({ storage: { [KEY]: JSON.stringify(payload({ externalScale: 1.5 })) } });
  assert.deepEqual(await view(page), {
    cls: '初一 1 班', progress: '3 / 45', lines: ['07', '江晚舟'], settled: true, nameMode: false,
    tiles: 0, scale: '1.5', accent: '#FF9F0A',
  });
  await close();
});

test('a payload arrives by the storage notification, by the channel and by the shell event', async () => {
  const { page, context, close } = await openStagePage({ shell: true });
  const control = await context.newPage();
  await control.goto(`${server.url}/manifest.json`);

  await control.evaluate(([k, p]) => localStorage.setItem(k, JSON.stringify(p)), [KEY, payload({ classTitle: '经存储' })]);
  await page.waitForFunction(() => document.getElementById('clsTitle').textContent === '经存储');

  await post(control, payload({ classTitle: '经频道', items: [student(3, '陈屿')] }));
  await page.waitForFunction(() => document.getElementById('clsTitle').textContent === '经频道');
  assert.deepEqual((await view(page)).lines, ['03', '陈屿']);

  await page.evaluate((p) => window.__shellEmit('stage-update', p), payload({ classTitle: '经外壳', primaryMode: 'name' }));
  const v = await view(page);
  assert.equal(v.cls, '经外壳');
  assert.deepEqual(v.lines, ['江晚舟', '07 号']);
  assert.equal(v.nameMode, true);
  await close();
});

test('fallbacks of renderPayload', async () => {
  const cases = [
    [{ items: [], status: '已撤销' }, { cls: 'Tavlo 外接舞台', progress: '', lines: ['--', '已撤销'] }],
    [{ classTitle: '初一 2 班', progress: '0 / 16', items: [] }, { cls: '初一 2 班', progress: '0 / 16', lines: ['--', '等待点名'] }],
    [{ type: 'stage-ready' }, { cls: 'Tavlo 外接舞台', progress: '', lines: ['--', '等待点名'] }],
    [payload({ settled: false }), { cls: '初一 1 班', progress: '3 / 45', lines: ['07', '江晚舟'], settled: false }],
    [payload({ primaryMode: 'name', items: [student(7, '江晚舟'), student(12, 'ziv')] }),
      { lines: ['江晚舟', '07 号', 'ziv', '12 号'], tiles: 2, settled: false }],
    [payload({ items: [student(7, '江晚舟'), student(12, 'ziv')] }), { lines: ['07', '江晚舟', '12', 'ziv'], tiles: 2 }],
  ];
  const { page, close } = await openStagePage({ shell: true });
  for (const [p, expected] of cases) {
    await page.evaluate((x) => window.__shellEmit('stage-update', x), p);
    const v = await view(page);
    for (const [k, value] of Object.entries(expected)) assert.deepEqual(v[k], value, `${JSON.stringify(p)}: ${k}`);
  }
  await close();
});

test('the stage scale is clamped to 0.8 to 1.8 and a non-number keeps the last one', async () => {
  const { page, close } = await openStagePage({ shell: true });
  for (const [scale, expected] of [[2.5, '1.8'], [0.5, '0.8'], [1.35, '1.35'], ['1.6', '1.35'], [null, '1.35']]) {
    await page.evaluate((s) => window.__shellEmit('stage-update', { externalScale: s, items: [] }), scale);
    assert.equal((await view(page)).scale, expected, String(scale));
  }
  await close();
});

/** Tiles (or their texts) that reach outside the card or the window: what the class would miss. */
function tilesOutsideCard(page) {
  return page.evaluate(() => {
    const card = document.getElementById('card').getBoundingClientRect();
    const outside = [];
    for (const node of document.querySelectorAll('.tile, .tile-upper, .tile-lower')) {
      const r = node.getBoundingClientRect();
      const cut = r.left < card.left - 0.5 || r.right > card.right + 0.5 || r.top < card.top - 0.5
        || r.bottom > card.bottom + 0.5 || r.bottom > window.innerHeight || node.scrollWidth > node.clientWidth + 1;
      if (cut) outside.push(node.textContent);
    }
    return outside;
  });
}

test('eight results form a grid whose columns follow the window width, tiles not scaled', async () => {
  const items = Array.from({ length: 8 }, (_, i) => student(i + 1, `学生${i + 1}`));
  const columnsAndSize = (page) => page.evaluate(() => ({
    columns: getComputedStyle(document.querySelector('.tiles')).gridTemplateColumns.split(' ').length,
    size: getComputedStyle(document.querySelector('.tile-upper')).fontSize,
  }));
  const { page, close } = await openStagePage({ shell: true, viewport: { width: 1920, height: 1080 } });
  await page.evaluate((p) => window.__shellEmit('stage-update', p), payload({ items, externalScale: 0.8 }));
  const wide = await columnsAndSize(page);
  await page.evaluate((p) => window.__shellEmit('stage-update', p), payload({ items, externalScale: 1.8 }));
  assert.deepEqual(await columnsAndSize(page), wide);
  assert.equal(wide.columns, 4);
  // Three columns of 210 px would need three rows, taller than this window: the tiles shrink.
  await page.setViewportSize({ width: 1024, height: 680 });
  await page.waitForFunction(() => document.querySelector('.tiles').style.getPropertyValue('--tile-k') !== '');
  assert.equal((await view(page)).tiles, 8);
  assert.deepEqual(await tilesOutsideCard(page), []);
  await close();
});

test('markup in a payload is shown as text', async () => {
  const p = payload({ classTitle: '<b>初一</b>', progress: '<i>1</i>', items: [student(1, '<img src=x onerror=alert(1)>', '<u>01</u>')] });
  const { page, close } = await openStagePage({ storage: { [KEY]: JSON.stringify(p) } });
  const v = await view(page);
  assert.equal(v.cls, '<b>初一</b>');
  assert.equal(v.progress, '<i>1</i>');
  assert.deepEqual(v.lines, ['<u>01</u>', '<img src=x onerror=alert(1)>']);
  assert.equal(await page.locator('b, i, u, img').count(), 0);
  await close();
});

test('malformed values from storage and the channel are ignored or fall back, never breaking the page', async () => {
  const good = payload({ classTitle: '仍然正常' });
  const { page, context, errors, close } = await openStagePage({ storage: { [KEY]: '{not json' } });
  assert.equal((await view(page)).cls, '等待主控台同步');
  const control = await context.newPage();
  await control.goto(`${server.url}/manifest.json`);
  await post(control, good);
  await page.waitForFunction(() => document.getElementById('clsTitle').textContent === '仍然正常');
  const empty = { cls: 'Tavlo 外接舞台', progress: '', lines: ['--', '等待点名'], tiles: 0 };
  const shown = async () => {
    const { cls, progress, lines, tiles } = await view(page);
    return { cls, progress, lines, tiles };
  };
  // Any shape but an empty value renders, with every member falling back.
  for (const odd of [42, 'stage-ready', [1, 2], true]) {
    await post(control, good);
    await page.waitForFunction(() => document.getElementById('clsTitle').textContent === '仍然正常');
    await post(control, odd);
    await page.waitForFunction(() => document.getElementById('clsTitle').textContent === 'Tavlo 外接舞台');
    assert.deepEqual(await shown(), empty, JSON.stringify(odd));
  }
  await control.evaluate(([k, p]) => localStorage.setItem(k, JSON.stringify(p)), [KEY, good]);
  await page.waitForFunction(() => document.getElementById('clsTitle').textContent === '仍然正常');
  // Empty values and text that is not JSON are ignored: the display keeps the last payload.
  // Each channel delivers in order, so once its marker shows, the values before it were handled.
  // Every render rebuilds the card: counting its rebuilds shows what was rendered at all.
  await page.evaluate(() => {
    window.__renders = 0;
    new MutationObserver(() => { window.__renders += 1; }).observe(document.getElementById('card'), { childList: true, subtree: true });
  });
  const marked = async (mark) => {
    await page.waitForFunction((m) => document.getElementById('progressText').textContent === m, mark);
    assert.equal(await page.evaluate(() => window.__renders), 1, mark);
    await page.evaluate(() => { window.__renders = 0; });
  };
  for (const ignored of [null, false]) await post(control, ignored);
  await post(control, { ...good, progress: '频道标记' });
  await marked('频道标记');
  for (const text of ['nonsense', 'null', 'false']) await control.evaluate(([k, t]) => localStorage.setItem(k, t), [KEY, text]);
  await control.evaluate(([k, p]) => localStorage.setItem(k, JSON.stringify(p)), [KEY, { ...good, progress: '存储标记' }]);
  await marked('存储标记');

  await post(control, {
    classTitle: { x: 1 }, progress: 5, primaryMode: 7, externalScale: 'big', accentColor: 'url(http://x/)',
    items: [null, 3, 'x', { no: 'x', noText: ['a'], name: { n: 1 } }, { no: 9, name: 'x'.repeat(200000) }],
  });
  await page.waitForFunction(() => document.getElementById('clsTitle').textContent === 'Tavlo 外接舞台');
  const v = await view(page);
  assert.equal(v.progress, '5');
  assert.equal(v.tiles, 2);
  assert.deepEqual(v.lines.slice(0, 3), ['', '', '9']);
  assert.equal(v.lines[3].length, 200000);
  assert.equal(v.accent, '#FF9F0A');
  assert.deepEqual(errors, []);
  await close();
});

test('the stage asks for the current payload on the channel when it starts', async () => {
  const context = await browser.newContext();
  const control = await context.newPage();
  await control.goto(`${server.url}/manifest.json`);
  await control.evaluate(() => {
    window.__heard = [];
    new BroadcastChannel('tavlo-stage-v1').onmessage = (e) => window.__heard.push(e.data);
  });
  const stage = await context.newPage();
  await stage.goto(`${server.url}/stage.html`);
  await control.waitForFunction(() => window.__heard.length > 0);
  assert.deepEqual(await control.evaluate(() => window.__heard), [{ type: 'stage-ready' }]);
  await context.close();
});

test('in a browser, Esc and the close button close a stage window the page opened', async () => {
  for (const how of ['Escape', 'button']) {
    const { page, close } = await openPage(browser, server, { path: 'manifest.json' });
    const [popup] = await Promise.all([
      page.waitForEvent('popup'),
      page.evaluate(() => { window.open('stage.html', 'tavlo_external_stage', 'width=1024,height=680'); }),
    ]);
    await popup.waitForLoadState();
    const closed = popup.waitForEvent('close');
    // The window may be gone before the key is released or the click is confirmed.
    if (how === 'Escape') await popup.keyboard.press('Escape').catch(() => {});
    else await popup.click('#closeBtn', { noWaitAfter: true }).catch(() => {});
    await closed;
    assert.ok(popup.isClosed(), how);
    await close();
  }
});

test('in the shell, Esc and the button ask the shell to close, falling back to a window close', async () => {
  const spyClose = () => { window.__closeCalls = 0; window.close = () => { window.__closeCalls++; }; };
  for (const [results, expectedCloses] of [[{}, 0], [{ close_external_stage: { error: 'no window' } }, 1]]) {
    const { page, context, close } = await openPage(browser, server, { path: 'manifest.json', shell: { results } });
    await context.addInitScript(spyClose);
    await page.goto(`${server.url}/stage.html`);
    await page.keyboard.press('Escape');
    await page.click('#closeBtn');
    const calls = await shellCalls(page);
    assert.deepEqual(calls.map((c) => c.name), ['close_external_stage', 'close_external_stage']);
    await page.waitForFunction((n) => window.__closeCalls === n, expectedCloses * 2);
    await close();
  }
});

test('a blanked payload shows a black stage with nothing on it; the next one brings the result back', async () => {
  const { page, close } = await openStagePage({ shell: true });
  const look = () => page.evaluate(() => {
    // Whatever is painted: a visible element with text, or the body's own background.
    const painted = [...document.querySelectorAll('.stage *')]
      .filter((e) => e.checkVisibility({ visibilityProperty: true }) && e.textContent.trim() !== '').length;
    return { painted, background: getComputedStyle(document.body).backgroundColor,
      image: getComputedStyle(document.body).backgroundImage };
  });
  await page.evaluate((p) => window.__shellEmit('stage-update', p), payload({ blanked: true }));
  assert.deepEqual(await look(), { painted: 0, background: 'rgb(0, 0, 0)', image: 'none' });
  await page.evaluate((p) => window.__shellEmit('stage-update', p), payload());
  const back = await look();
  assert.ok(back.painted > 0);
  assert.notEqual(back.image, 'none');
  assert.deepEqual((await view(page)).lines, ['07', '江晚舟']);
  await close();
});
