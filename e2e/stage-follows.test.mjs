// The stage following the control page, both open in one browser: the draw plays on both and
// ends on both at the same moment (the stage reveals on the control page's result, which leaves
// as the deck ends), each tool's result and the countdown reach it, and switching class clears
// it to that class's waiting display.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';
import { demoClasses } from './tools-helpers.mjs';

const KEY = 'tavlo_stage_payload';
let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

/**
 * When something first happened on a page: `at`, ms since the epoch on the page's own clock;
 * `frame`, how many animation frames the page had begun by then (a busy machine stretches the
 * milliseconds, never the count).
 */
const FIRST_SEEN = `(() => {
  window.__seen = {};
  let frame = 0;
  const count = () => { frame += 1; requestAnimationFrame(count); };
  requestAnimationFrame(count);
  const note = (name, extra) => {
    if (!window.__seen[name]) window.__seen[name] = { at: performance.timeOrigin + performance.now(), frame, ...extra };
  };
  window.__watch = (name, selector) => {
    new MutationObserver(() => { if (document.querySelector(selector)) note(name); })
      .observe(document, { subtree: true, childList: true, attributes: true });
  };
  // When a selector that matched stops matching: the deck's busy light going out is its end.
  // What the stage has been sent by then is kept beside it.
  window.__watchGone = (name, selector) => {
    let was = false;
    new MutationObserver(() => {
      const now = !!document.querySelector(selector);
      if (was && !now) note(name, { payload: localStorage.getItem('${KEY}') });
      was = was || now;
    }).observe(document, { subtree: true, childList: true, attributes: true });
  };
  // The first settled batch to reach the page, by the channel or by storage. Installed before
  // the page's own script, so this hears each one before the page does.
  window.__watchResult = (name) => {
    const heard = (p) => { if (p && p.settled === true && Array.isArray(p.items) && p.items.length) note(name); };
    new BroadcastChannel('tavlo-stage-v1').onmessage = (e) => heard(e.data);
    addEventListener('storage', (e) => {
      if (e.key === '${KEY}' && e.newValue) heard(JSON.parse(e.newValue));
    });
  };
  if (location.pathname.endsWith('/stage.html')) window.__watchResult('result');
})();`;

async function openBoth(fields = {}, viewport = { width: 1280, height: 720 }) {
  const state = { classes: demoClasses(), activeClassId: 'C101', selected: 'cls:C101', ...fields };
  const opened = await openPage(browser, server, { state });
  await opened.context.addInitScript(FIRST_SEEN);
  await opened.page.reload();
  const stage = await opened.context.newPage();
  await stage.setViewportSize(viewport);
  await stage.goto(`${server.url}/stage.html`);
  await stage.waitForFunction(() => document.getElementById('clsTitle').textContent === '初一 1 班');
  return { ...opened, stage };
}

const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), KEY);
const cardTexts = (stage) => stage.evaluate(() => [...document.querySelectorAll('#card *')]
  .filter((n) => n.children.length === 0 && n.textContent !== '').map((n) => n.textContent));

// The stage reveals a result two frames after it arrives: the frame between paints the top bar's
// new count on its own (see the stage's main.js).
const REVEAL_FRAMES = 2;
// Two pages' readings of the one system clock, each rounded by its engine.
const CLOCK_GRAIN_MS = 2;

/**
 * One draw watched on both pages. The two end together when the result leaves the control page
 * as its deck ends and the stage reveals it as it arrives: both are held in frames, so that a
 * busy machine, which delays the message and stretches frames, cannot fail them, while a stage
 * that ends on its own clock (early or late) or a result sent after the deck's end does.
 */
async function drawOnBoth(fields, take) {
  const { page, stage, close } = await openBoth(fields);
  await page.evaluate(() => window.__watchGone('end', '#deckLed.busy'));
  await stage.evaluate(() => {
    window.__watch('rolling', '#card.rolling');
    window.__watch('end', '#card .reveal');
  });
  const pressed = await page.evaluate(() => performance.timeOrigin + performance.now());
  await page.keyboard.press('Control+Enter');
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('tavlo_stage_payload'))?.settled === true, null, { timeout: 10000 });
  await stage.waitForFunction(() => window.__seen.end, null, { timeout: 10000 });
  await page.waitForFunction(() => window.__seen.end, null, { timeout: 10000 });
  const control = await page.evaluate(() => window.__seen.end);
  const seen = await stage.evaluate(() => window.__seen);
  assert.ok(seen.result, `take ${take}: the stage revealed a result it was never sent: ${JSON.stringify(seen)}`);
  const timing = `the stage heard the result ${Math.round(seen.result.at - control.at)} ms after the deck ended and revealed it `
    + `${seen.end.frame - seen.result.frame} frames (${Math.round(seen.end.at - seen.result.at)} ms) later`;
  // How soon the reel starts depends on how busy the machine is; that it rolls before it reveals does not.
  assert.ok(seen.rolling.at >= pressed && seen.rolling.at < seen.end.at, `the stage rolled before its reveal: ${JSON.stringify(seen)}`);
  const result = await stored(page);
  const names = result.items.map((s) => s.name);
  assert.equal(names.length, take);
  // The deck's end and the result's sending are one step: by the moment its light is out, the batch is out too.
  assert.deepEqual(JSON.parse(control.payload)?.items?.map((s) => s.name), names, `take ${take}: sent with the deck's end`);
  // The stage ends on the result, neither before it nor frames after it, and so never before the deck.
  assert.ok(seen.end.at >= seen.result.at && seen.end.frame - seen.result.frame <= REVEAL_FRAMES, `take ${take}: ${timing}`);
  assert.ok(seen.end.at >= control.at - CLOCK_GRAIN_MS, `take ${take}: the stage revealed ${Math.round(control.at - seen.end.at)} ms before the deck ended`);
  // The stage shows exactly the committed batch.
  const texts = await cardTexts(stage);
  for (const name of names) assert.ok(texts.includes(name), `${name} on the stage: ${texts}`);
  await close();
}

test('a draw rolls on the stage and both pages end on the same result at the same moment', async () => {
  for (const [fields, take] of [[{ pickSpeed: 0.5, pickCount: 1 }, 1], [{ pickSpeed: 1, pickCount: 4, primaryMode: 'name' }, 4]]) {
    await drawOnBoth(fields, take);
  }
});

test('undo, an absent redraw and putting a student back update the stage at once', async () => {
  const { page, stage, close } = await openBoth({ pickSpeed: 0.5, pickCount: 2 });
  const settled = () => page.waitForFunction(() => {
    const p = JSON.parse(localStorage.getItem('tavlo_stage_payload'));
    return p?.settled === true && !document.querySelector('#deckLed.busy');
  }, null, { timeout: 10000 });
  await page.click('#btnPick');
  await settled();
  const first = (await stored(page)).items;
  await page.click(`.round-panel [data-no="${first[1].no}"]`);
  await stage.waitForFunction(() => document.querySelectorAll('#card .tile').length === 0);
  assert.deepEqual(await cardTexts(stage), [first[0].noText, first[0].name]);
  await page.click('#btnUndo');
  await stage.waitForFunction(() => document.querySelector('#card .sub-line')?.textContent === '已撤销');
  await page.click('#btnPick');
  await settled();
  // Watched, not polled: on a busy machine a short reel can be over before a poll looks.
  await stage.evaluate(() => window.__watch('redrawRolling', '#card.rolling'));
  await page.click('#btnAbsent');
  await stage.waitForFunction(() => window.__seen.redrawRolling, null, { timeout: 10000 });
  await settled();
  await stage.waitForFunction((p) => document.getElementById('progressText').textContent === p,
    (await stored(page)).progress, { timeout: 5000 });
  await close();
});

test('switching class clears the stage to that class\'s title and progress', async () => {
  const { page, stage, close } = await openBoth({ pickSpeed: 0.5 });
  await page.keyboard.press('Control+Enter');
  await stage.waitForFunction(() => document.querySelector('#card .main-line.settled'), null, { timeout: 10000 });
  const other = demoClasses()[1];
  await page.click(`[data-action="side-nav"][data-class-id="${other.id}"]`);
  await stage.waitForFunction((t) => document.getElementById('clsTitle').textContent === t, other.title);
  assert.equal(await stage.locator('#progressText').textContent(), `0 / ${other.students.length}`);
  assert.deepEqual(await cardTexts(stage), ['--', '等待点名']);
  // Redraws that keep the class (another page, a setting) leave the stage alone.
  const before = await stored(page);
  await page.click('[data-action="side-nav"][data-route="history"]');
  assert.deepEqual(await stored(page), before);
  await close();
});

test('tool results reach the stage with the class they belong to, and the countdown runs there', async () => {
  const { page, stage, close } = await openBoth({ selected: 'tool:dice', diceCount: 2 });
  await page.click('[data-action="dice-roll"]');
  await stage.waitForFunction(() => document.querySelectorAll('#card .die').length === 2, null, { timeout: 5000 });
  const dice = (await stored(page)).tool;
  assert.equal((await stored(page)).classTitle, '初一 1 班');
  assert.deepEqual(await cardTexts(stage), ['掷骰子', ...dice.dice.map(String), `合计 ${dice.dice[0] + dice.dice[1]}`]);

  await page.click('[data-action="side-nav"][data-route="tool:timer"]');
  await page.click('[data-action="timer-preset"][data-value="30"]');
  await stage.waitForFunction(() => document.querySelector('#card .clock')?.textContent === '00:30');
  await page.click('[data-action="timer-toggle"]');
  const seconds = async (of, css) => Number((await of.locator(css).textContent()).split(':')[1]);
  await stage.waitForFunction(() => Number(document.querySelector('#card .clock')?.textContent.split(':')[1]) <= 28);
  // The two pages tick on clocks of their own, a second apart at most: the stage's time lies
  // between two readings of the control page's, however long a busy machine takes to read them.
  const early = await seconds(page, '#timerTime');
  const shown = await seconds(stage, '#card .clock');
  const late = await seconds(page, '#timerTime');
  assert.ok(shown <= early + 1 && shown >= late - 1, `the stage shows 00:${shown} beside the control page's 00:${early} … 00:${late}`);
  await page.click('[data-action="timer-toggle"]');
  await stage.waitForFunction(() => document.getElementById('card').dataset.timer === 'paused');
  const paused = await stage.locator('#card .clock').textContent();
  await stage.waitForTimeout(1300);
  assert.equal(await stage.locator('#card .clock').textContent(), paused, 'a paused countdown stands on the stage');
  assert.equal(await page.locator('#timerTime').textContent(), paused);
  await page.click('[data-action="timer-reset"]');
  await stage.waitForFunction(() => document.querySelector('#card .clock')?.textContent === '00:30');
  await close();
});
