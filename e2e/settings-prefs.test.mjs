import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

async function openSettings(options = {}) {
  const opened = await openPage(browser, server, options);
  await opened.page.keyboard.press('Control+Comma');
  await opened.page.waitForSelector('.settings-page');
  return opened;
}

const rowOf = (page, title) => page.locator('.set-row', { has: page.locator('.set-title', { hasText: title }) });
const rootProperty = (page, name) => page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

/** Moves a slider as a dragged knob does: input events, then change on release. */
function moveSlider(page, field, value, release = false) {
  return page.evaluate(([f, v, r]) => {
    const el = document.querySelector(`input[data-field="${f}"]`);
    el.value = String(v);
    el.dispatchEvent(new Event('input', { bubbles: true }));
    if (r) el.dispatchEvent(new Event('change', { bubbles: true }));
  }, [field, value, release]);
}

test('switches, segments, the stepper and the accent dots change their field and survive a reload', async () => {
  const cases = [
    ['不重复（点过的本轮不再点）', '.sw', 'noRepeat', false],
    ['公平点名', '.sw', 'fairMode', false],
    ['补零显示（7 号显示为 07）', '.sw', 'padZero', false],
    ['抽取音效', '.sw', 'soundOn', false],
    ['点名后读出姓名', '.sw', 'speechOn', true],
    ['主题', 'button:text-is("深色")', 'appearance', 'dark'],
    ['主显内容', 'button:text-is("姓名")', 'primaryMode', 'name'],
    ['落定彩带特效', 'button:text-is("精简")', 'effectLevel', 'light'],
    ['每次点几名', 'button:text-is("+")', 'pickCount', 2],
    ['舞台主题色', 'button[title="琥珀"]', 'accentColor', 'amber'],
  ];
  const { page, errors, close } = await openSettings();
  for (const [title, control, field, expected] of cases) {
    await rowOf(page, title).locator(control).click();
    assert.equal((await storedState(page))[field], expected, field);
  }
  await page.reload();
  await page.waitForSelector('.settings-page');
  for (const [title, control, field, expected] of cases) {
    if (field === 'pickCount') continue;
    const shownOn = typeof expected === 'boolean' ? Number(expected) : 1;
    assert.equal(await rowOf(page, title).locator(`${control}.on`).count(), shownOn, `${field} shown after reload`);
    assert.equal((await storedState(page))[field], expected);
  }
  assert.equal(await rowOf(page, '每次点几名').locator('.stepper span').textContent(), '2 人');
  assert.deepEqual(errors, []);
  await close();
});

test('the pick count stays within 1 to 10, also from a hand-edited store', async () => {
  for (const [start, button, expected] of [[1, '−', 1], [10, '+', 10], [5, '−', 4], [0, '+', 2], [40, '−', 9]]) {
    const { page, close } = await openSettings();
    await page.evaluate((n) => {
      const s = JSON.parse(localStorage.getItem('tavlo_web_v41_state'));
      localStorage.setItem('tavlo_web_v41_state', JSON.stringify({ ...s, pickCount: n }));
    }, start);
    await page.reload();
    const shown = await rowOf(page, '每次点几名').locator('.stepper span').textContent();
    assert.equal(shown, `${Math.min(10, Math.max(1, start))} 人`, `${start} shown within range`);
    await rowOf(page, '每次点几名').locator(`button:text-is("${button}")`).click();
    assert.equal((await storedState(page)).pickCount, expected, `${start} ${button}`);
    await close();
  }
});

test('theme and accent take effect at once; light over a dark system, then following it again', async () => {
  const { page, close } = await openSettings({ colorScheme: 'dark' });
  const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
  assert.equal(await theme(), 'dark');
  await rowOf(page, '主题').locator('button:text-is("浅色")').click();
  assert.equal(await theme(), 'light');
  await rowOf(page, '舞台主题色').locator('button[title="翡翠"]').click();
  assert.equal(await rootProperty(page, '--accent'), '#24A148');
  await rowOf(page, '主题').locator('button:text-is("跟随系统")').click();
  assert.equal(await theme(), 'dark');
  assert.equal(await rootProperty(page, '--accent'), '#30D158');
  await close();
});

test('the two result sizes are named by the screen they change, their sliders likewise', async () => {
  const { page, close } = await openSettings();
  const named = await page.$$eval('.set-slider[data-field="stageScale"], .set-slider[data-field="externalStageScale"]',
    (els) => els.map((el) => [el.closest('.set-row').querySelector('.set-title').textContent, el.getAttribute('aria-label')]));
  assert.deepEqual(named, [['本窗口结果字号', '本窗口结果字号'], ['外接大屏结果字号', '外接大屏结果字号']]);
  await close();
});

test('the stage size applies while moving, is saved on release, and its reset follows the tolerance', async () => {
  const { page, close } = await openSettings();
  const scaleRow = rowOf(page, '本窗口结果字号');
  assert.equal(await scaleRow.locator('.set-val').textContent(), '100%');
  assert.equal(await scaleRow.locator('button:text-is("默认")').isDisabled(), true);

  await moveSlider(page, 'stageScale', 1.25);
  assert.equal(await rootProperty(page, '--stage-scale'), '1.25');
  assert.equal(await scaleRow.locator('.set-val').textContent(), '125%');
  assert.equal((await storedState(page)).stageScale, 1);

  await moveSlider(page, 'stageScale', 1.25, true);
  assert.equal((await storedState(page)).stageScale, 1.25);
  assert.equal(await scaleRow.locator('button:text-is("默认")').isDisabled(), false);

  await scaleRow.locator('button:text-is("默认")').click();
  assert.equal((await storedState(page)).stageScale, 1);
  assert.equal(await rootProperty(page, '--stage-scale'), '1');
  assert.equal(await scaleRow.locator('button:text-is("默认")').isDisabled(), true);
  await close();
});

test('value texts of the sliders', async () => {
  const { page, close } = await openSettings();
  const texts = [['抽取节奏', '1.0×'], ['音量', '85%'], ['朗读语速', '0.96×'], ['外接大屏结果字号', '120%']];
  for (const [title, text] of texts) assert.equal(await rowOf(page, title).locator('.set-val').textContent(), text, title);
  await moveSlider(page, 'pickSpeed', 1.7, true);
  assert.equal(await rowOf(page, '抽取节奏').locator('.set-val').textContent(), '1.7×');
  assert.equal(await rowOf(page, '抽取节奏').locator('button:text-is("标准")').isDisabled(), false);
  await moveSlider(page, 'speechRate', 1.4, true);
  assert.equal(await rowOf(page, '朗读语速').locator('.set-val').textContent(), '1.40×');
  await moveSlider(page, 'soundVolume', 0.3, true);
  const saved = await storedState(page);
  assert.deepEqual([saved.pickSpeed, saved.speechRate, saved.soundVolume], [1.7, 1.4, 0.3]);
  await close();
});

test('the external stage size updates an open stage at every step, and its reset sends too', async () => {
  const { page, context, close } = await openSettings();
  const stage = await context.newPage();
  await stage.goto(`${server.url}/stage.html`);
  await stage.waitForFunction(() => document.getElementById('clsTitle').textContent === '初一 1 班');
  const stageScale = () => stage.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--stage-scale').trim());
  for (const step of [1.25, 1.3, 1.35, 1.4, 1.45, 1.5]) {
    await moveSlider(page, 'externalStageScale', step);
    await stage.waitForFunction((s) => getComputedStyle(document.documentElement).getPropertyValue('--stage-scale').trim() === s, String(step));
  }
  assert.equal((await storedState(page)).externalStageScale, 1.2, 'not saved before release');
  await moveSlider(page, 'externalStageScale', 1.5, true);
  assert.equal((await storedState(page)).externalStageScale, 1.5);
  await rowOf(page, '外接大屏结果字号').locator('button:text-is("默认")').click();
  await stage.waitForFunction(() => getComputedStyle(document.documentElement).getPropertyValue('--stage-scale').trim() === '1.2');
  assert.equal(await stageScale(), '1.2');
  await close();
});

test('a new accent recolours an open stage with its dark colour', async () => {
  const { page, context, close } = await openSettings();
  const stage = await context.newPage();
  await stage.goto(`${server.url}/stage.html`);
  await stage.waitForFunction(() => document.getElementById('clsTitle').textContent === '初一 1 班');
  await rowOf(page, '舞台主题色').locator('button[title="琥珀"]').click();
  await stage.waitForFunction(() => getComputedStyle(document.documentElement).getPropertyValue('--accent').trim() === '#FF9F0A');
  await close();
});

test('sound off disables the volume slider and its test, and flips the top bar at once', async () => {
  const { page, close } = await openSettings();
  await rowOf(page, '抽取音效').locator('.sw').click();
  assert.equal(await page.locator('input[data-field="soundVolume"]').isDisabled(), true);
  assert.equal(await rowOf(page, '音量').locator('button:text-is("试听")').isDisabled(), true);
  assert.match(await page.locator('#soundBtn').textContent(), /音效 关/);
  await page.locator('#soundBtn').click();
  assert.equal(await page.locator('input[data-field="soundVolume"]').isDisabled(), false);
  assert.equal(await rowOf(page, '抽取音效').locator('.sw.on').count(), 1);
  await close();
});

// A speech engine with a fixed voice list that records what it is asked to read.
const FAKE_SPEECH = () => {
  const voices = [
    { name: 'Ting <b>婷</b>', lang: 'zh-CN', voiceURI: 'v-ting' },
    { name: 'English', lang: 'en-US', voiceURI: 'v-en' },
    { name: 'Sin-ji', lang: 'yue-HK', voiceURI: 'v-yue' },
  ];
  window.__spoken = [];
  const synth = { getVoices: () => voices, cancel() {}, speak: (u) => window.__spoken.push({ text: u.text, rate: u.rate, voice: u.voice?.voiceURI ?? null }),
    addEventListener() {}, removeEventListener() {} };
  Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
  // The real utterance accepts only the engine's own voice objects.
  window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
};

test('the voice list, its choice, and the speech test read even with reading off', async () => {
  const { page, context, close } = await openPage(browser, server, { path: 'manifest.json' });
  await context.addInitScript(FAKE_SPEECH);
  await page.evaluate(() => localStorage.setItem('tavlo_web_v41_state', JSON.stringify({ speechVoice: 'v-yue', speechOn: false })));
  await page.goto(`${server.url}/index.html`);
  await page.keyboard.press('Control+Comma');
  const select = rowOf(page, '中文语音角色').locator('select');
  const options = await select.locator('option').evaluateAll((os) => os.map((o) => [o.textContent, o.value]));
  assert.deepEqual(options, [['系统默认中文', ''], ['Ting <b>婷</b> (zh-CN)', 'v-ting'], ['Sin-ji (yue-HK)', 'v-yue']]);
  assert.equal(await select.inputValue(), 'v-yue');
  await select.selectOption('v-ting');
  assert.equal((await storedState(page)).speechVoice, 'v-ting');
  await rowOf(page, '朗读语速').locator('button:text-is("试听")').click();
  assert.deepEqual(await page.evaluate(() => window.__spoken), [{ text: 'ruv', rate: 0.96, voice: 'v-ting' }]);
  await close();
});

test('a stored voice that is not installed leaves the default entry shown', async () => {
  const { page, context, close } = await openPage(browser, server, { path: 'manifest.json' });
  await context.addInitScript(FAKE_SPEECH);
  await page.evaluate(() => localStorage.setItem('tavlo_web_v41_state', JSON.stringify({ speechVoice: 'gone' })));
  await page.goto(`${server.url}/index.html`);
  await page.keyboard.press('Control+Comma');
  assert.equal(await rowOf(page, '中文语音角色').locator('select').inputValue(), '');
  assert.equal((await storedState(page)).speechVoice, 'gone');
  await close();
});

test('a redraw keeps the page scrolled where it was', async () => {
  const { page, close } = await openSettings({ viewport: { width: 1120, height: 600 } });
  const top = await page.evaluate(() => {
    const area = document.getElementById('pageArea');
    area.scrollTop = 700;
    return area.scrollTop;
  });
  assert.ok(top > 0);
  await rowOf(page, '点名后读出姓名').locator('.sw').click();
  assert.equal(await page.evaluate(() => document.getElementById('pageArea').scrollTop), top);
  await close();
});

test('the volume test plays a low tick at once, a higher one 90 ms later and the chime at 190 ms', async () => {
  const { page, context, close } = await openPage(browser, server, { path: 'manifest.json' });
  // Records the pitch of every oscillator the page starts.
  await context.addInitScript(() => {
    window.__pitches = [];
    const create = AudioContext.prototype.createOscillator;
    AudioContext.prototype.createOscillator = function () {
      const osc = create.call(this);
      const set = osc.frequency.setValueAtTime.bind(osc.frequency);
      osc.frequency.setValueAtTime = (v, t) => { window.__pitches.push(Math.round(v)); return set(v, t); };
      return osc;
    };
  });
  await page.clock.install();
  await page.goto(`${server.url}/index.html`);
  await page.clock.pauseAt(Date.now() + 60_000);
  await page.keyboard.press('Control+Comma');
  const pitches = () => page.evaluate(() => window.__pitches);
  await rowOf(page, '音量').locator('button:text-is("试听")').click();
  assert.deepEqual(await pitches(), [568]);
  await page.clock.runFor(89);
  assert.deepEqual(await pitches(), [568]);
  await page.clock.runFor(1);
  assert.deepEqual(await pitches(), [568, 664]);
  await page.clock.runFor(99);
  assert.deepEqual(await pitches(), [568, 664]);
  await page.clock.runFor(1);
  assert.deepEqual(await pitches(), [568, 664, 523, 659, 784]);
  await close();
});
