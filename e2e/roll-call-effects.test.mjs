// What a committed draw sets off besides the state: confetti, the tick and chime, reading aloud.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, pauseClock } from './support/harness.mjs';
import { countPaperPieces, paperPixels } from './support/paper.mjs';
import { inkPastClip } from './support/ink.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const CLASS = {
  id: 'T1', title: '测试班',
  students: [{ no: 7, name: 'dod' }, { no: 12, name: 'ziv' }, { no: 1, name: 'ruv' }],
};
const record = (extra) => ({ classes: [CLASS], activeClassId: 'T1', selected: 'cls:T1', soundOn: false, ...extra });

async function open(state, script) {
  const opened = await openPage(browser, server, { state });
  await opened.context.addInitScript(`Math.random = () => 0;${script}`);
  await opened.page.reload();
  await pauseClock(opened.page, new Date('2025-03-03T08:00:00'));
  return opened;
}

async function drawToEnd(page) {
  await page.click('#btnPick');
  await page.clock.runFor(3600); // draw plus the whole confetti burst
}

test('confetti throws 68 pieces at "full", 28 at "light", none at "off", over the well, and ends cleared', async () => {
  for (const [effectLevel, pieces] of [['full', 68], ['light', 28], ['off', 0]]) {
    const { page, errors, close } = await open(record({ effectLevel }), countPaperPieces('confettiCanvas'));
    await page.click('#btnPick');
    await page.clock.runFor(1800); // the draw, and a third of the burst
    if (pieces) assert.ok((await paperPixels(page, 'confettiCanvas', 'confettiCanvas')).solidOver > 0, `${effectLevel}: paper in the well`);
    await page.clock.runFor(1800);
    const frames = await page.evaluate(() => window.__paper);
    assert.equal(Math.max(0, ...frames), pieces, effectLevel);
    if (pieces) assert.ok(frames.length > 20, `${effectLevel}: the paper flew ${frames.length} frames`);
    assert.deepEqual(await paperPixels(page, 'confettiCanvas', 'confettiCanvas'), { shown: 0, solidOver: 0 }, `${effectLevel}: nothing left`);
    assert.deepEqual(errors, []);
    await close();
  }
});

// Records contexts made and every scheduled value (frequencies above 1, gains below).
const RECORD_AUDIO = `
  window.__audio = { contexts: 0, values: [] };
  const Real = window.AudioContext;
  window.AudioContext = class extends Real { constructor(...a) { super(...a); window.__audio.contexts++; } };
  const set = AudioParam.prototype.setValueAtTime;
  AudioParam.prototype.setValueAtTime = function (v, t) { window.__audio.values.push(v); return set.call(this, v, t); };
`;

test('sound: nothing at all while off; ticks and a C-E-G chime at the volume, floored at 0.01', async () => {
  const rows = [
    { extra: { soundOn: false }, contexts: 0, tick: null, chime: null },
    { extra: { soundOn: true, soundVolume: 1 }, contexts: 1, tick: 0.065, chime: 0.072 },
    { extra: { soundOn: true, soundVolume: 0 }, contexts: 1, tick: 0.01, chime: 0.01 },
    { extra: { soundOn: true, soundVolume: 40 }, contexts: 1, tick: 0.065, chime: 0.072 }, // hand-edited: held at 1
  ];
  for (const row of rows) {
    const { page, errors, close } = await open(record(row.extra), RECORD_AUDIO);
    await drawToEnd(page);
    const { contexts, values } = await page.evaluate(() => window.__audio);
    assert.equal(contexts, row.contexts, JSON.stringify(row.extra));
    if (row.tick === null) {
      assert.deepEqual(values, []);
    } else {
      const freqs = values.filter((v) => v > 1);
      const gains = values.filter((v) => v <= 1);
      const ticks = freqs.filter((f) => f >= 520 && f <= 760);
      assert.ok(ticks.length >= 3, 'each preview ticks');
      assert.deepEqual(freqs.slice(-3), [523.25, 659.25, 783.99]);
      assert.ok(Math.abs(gains[0] - row.tick) < 1e-9, `tick gain ${gains[0]}`);
      assert.ok(gains.slice(-3).every((g) => Math.abs(g - row.chime) < 1e-9), `chime gains ${gains.slice(-3)}`);
    }
    assert.deepEqual(errors, []);
    await close();
  }
});

const FAKE_SPEECH = `
  window.__spoken = [];
  Object.defineProperty(window, 'speechSynthesis', { configurable: true, value: {
    speak(u) { window.__spoken.push({ text: u.text, lang: u.lang, rate: Math.round(u.rate * 100) / 100 }); },
    cancel() { window.__spoken.push('cancel'); },
    getVoices() { return []; },
  } });
`;

test('speech: one utterance of the names joined by 、 in zh-CN at the rate, only while on', async () => {
  const rows = [
    { extra: { speechOn: false, pickCount: 3 }, spoken: [] },
    {
      extra: { speechOn: true, pickCount: 3, speechVoice: 'gone-voice' },
      spoken: ['cancel', { text: 'dod、ziv、ruv', lang: 'zh-CN', rate: 0.96 }],
    },
    {
      extra: { speechOn: true, pickCount: 1, speechRate: 1.3 },
      spoken: ['cancel', { text: 'dod', lang: 'zh-CN', rate: 1.3 }],
    },
  ];
  for (const row of rows) {
    const { page, close } = await open(record(row.extra), FAKE_SPEECH);
    await drawToEnd(page);
    assert.deepEqual(await page.evaluate(() => window.__spoken), row.spoken, JSON.stringify(row.extra));
    await close();
  }
});

// The shell's engine also offers warmUp (its sound output built before the first reading). The
// page's ticks are warmed by the same start-up timer: their context tells that it has run.
const WARMABLE_SPEECH = `${FAKE_SPEECH}
  window.speechSynthesis.warmUp = () => window.__spoken.push('warm-up');
  window.__contexts = 0;
  const Real = window.AudioContext;
  window.AudioContext = class extends Real { constructor(...a) { super(...a); window.__contexts++; } };
`;

test('speech\'s sound output is warmed a second after start and when speech is turned on, never while off', async () => {
  const read = ['cancel', { text: 'dod', lang: 'zh-CN', rate: 0.96 }];
  const topBar = (page) => page.click('#speechBtn');
  const rows = [
    { name: 'on in the record', speechOn: true, started: ['warm-up'], drawn: ['warm-up', ...read] },
    { name: 'off', speechOn: false, started: [], drawn: [] },
    { name: 'turned on by the top bar', speechOn: false, turn: topBar, started: [], turned: ['warm-up'], drawn: ['warm-up', ...read] },
    { name: 'turned off by the top bar', speechOn: true, turn: topBar, started: ['warm-up'], turned: ['warm-up'], drawn: ['warm-up'] },
    {
      name: 'turned on in the settings', speechOn: false, started: [], turned: ['warm-up'],
      turn: async (page) => { await page.keyboard.press('Control+Comma'); await page.click('[data-field="speechOn"]'); },
    },
  ];
  for (const row of rows) {
    const { page, context, errors, close } = await openPage(browser, server, { state: record({ speechOn: row.speechOn, soundOn: true, pickCount: 1 }) });
    await context.addInitScript(`Math.random = () => 0;${WARMABLE_SPEECH}`);
    await page.reload();
    const spoken = () => page.evaluate(() => window.__spoken);
    await page.waitForFunction(() => window.__contexts > 0, null, { timeout: 10_000 });
    assert.deepEqual(await spoken(), row.started, `${row.name}: a second after start`);
    await pauseClock(page);
    if (row.turn) {
      await row.turn(page);
      assert.deepEqual(await spoken(), row.turned, `${row.name}: at once`);
    }
    if (row.drawn) {
      await drawToEnd(page);
      assert.deepEqual(await spoken(), row.drawn, `${row.name}: after a draw`);
    }
    assert.deepEqual(errors, [], row.name);
    await close();
  }
});

test('speech reads the first 40 characters of a huge name, lone surrogates as U+FFFD', async () => {
  const huge = { ...CLASS, students: [{ no: 7, name: '长'.repeat(20000) }] };
  const odd = { ...CLASS, students: [{ no: 7, name: '甲\uD800乙' }] };
  for (const [cls, text] of [[huge, '长'.repeat(40)], [odd, '甲\uFFFD乙']]) {
    const { page, close } = await open({ ...record({ speechOn: true, pickCount: 1 }), classes: [cls] }, FAKE_SPEECH);
    await drawToEnd(page);
    assert.deepEqual(await page.evaluate(() => window.__spoken.filter((u) => u !== 'cancel').map((u) => u.text)), [text]);
    await close();
  }
});

test('without speech synthesis or audio in the engine a draw still commits, silently', async () => {
  const { page, errors, close } = await open(record({ speechOn: true, soundOn: true }), `
    Object.defineProperty(window, 'speechSynthesis', { configurable: true, value: undefined });
    window.AudioContext = undefined; window.webkitAudioContext = undefined;
  `);
  await drawToEnd(page);
  assert.deepEqual((await storedState(page)).drawnByClass.T1, [7]);
  assert.deepEqual(errors, []);
  await close();
});

// Per animation frame, from the press on: what the page shows of the draw.
const WATCH_STAGES = `
  window.__stages = [];
  const look = () => {
    const deck = !document.querySelector('#deckScreen .ro-idle') && !document.getElementById('deckLed').classList.contains('busy');
    const pop = !!document.querySelector('#deckScreen .pop');
    const grown = document.querySelector('.deck .progress > i')?.style.width.replace(/\\s/g, '') === '33%';
    const round = document.querySelector('.round-panel .name-chip');
    const badge = document.querySelector('[data-class-id="T1"] .side-badge');
    // The paper's canvas is sized to its box when a burst starts (300 wide until then).
    const paper = document.getElementById('confettiCanvas');
    window.__stages.push({ deck, pop, grown, lists: !!round, sidebar: badge?.textContent === '1/3', paper: !!paper?.width && paper.width === Math.round(paper.clientWidth * devicePixelRatio) });
    requestAnimationFrame(look);
  };
  addEventListener('DOMContentLoaded', () => requestAnimationFrame(look));
`;

// Counts the deep copies of the roll-call page's part: the warm-up draws its result on one.
const WATCH_COPIES = `
  window.__classroomCopies = 0;
  const copy = Element.prototype.cloneNode;
  Element.prototype.cloneNode = function (deep) {
    if (deep && this.classList?.contains('classroom')) window.__classroomCopies += 1;
    return copy.call(this, deep);
  };
`;

test('the warm-ups a second after start change nothing the page shows or stores, and the first draw shows its result', async () => {
  const { page, errors, close } = await open(record({}), WATCH_COPIES);
  const look = () => page.evaluate(() => [document.getElementById('pageRoot').innerHTML, document.getElementById('sideList').innerHTML]);
  const before = [await look(), await storedState(page)];
  await page.clock.runFor(1500);
  // The warm-up has drawn the result on its copy.
  await page.waitForFunction(() => window.__classroomCopies > 0);
  assert.deepEqual([await look(), await storedState(page)], before);
  assert.ok(await page.evaluate(() => !!document.querySelector('#deckScreen .ro-idle')), 'the deck still waits for the first draw');
  await drawToEnd(page);
  assert.match(await page.textContent('#deckScreen'), /07/);
  assert.deepEqual((await storedState(page)).drawnByClass.T1, [7]);
  assert.deepEqual(errors, []);
  await close();
});

test('a settled draw shows the deck, then the lists, then the sidebar, then pops the name, grows the progress and throws the paper, a frame apart', async () => {
  const { page, errors, close } = await open(record({}), WATCH_STAGES);
  await drawToEnd(page);
  const stages = await page.evaluate(() => window.__stages);
  const first = (what) => stages.findIndex((s) => s[what]);
  const order = ['deck', 'lists', 'sidebar', 'paper'].map(first);
  assert.ok(order.every((at, i) => at > 0 && (i === 0 || at > order[i - 1])), `first frames: ${order}`);
  // The burst sizes its canvas in its own first frame.
  const motion = [first('pop'), first('grown')];
  assert.ok(motion.every((at) => at > order[2] && at <= order[3]) && motion[0] === motion[1], `the deck's motion starts after the sidebar, with the paper: ${motion}, ${order}`);
  assert.ok(stages.at(-1).pop && stages.at(-1).grown && stages.at(-1).deck, 'and stays');
  assert.deepEqual(errors, []);
  await close();
});

// Per animation frame: whether the frame before it had saved the draw, and shown its result.
const WATCH_SAVE = `
  window.__frames = [];
  const look = () => {
    const saved = JSON.parse(localStorage.getItem('tavlo_web_v41_state') || '{}');
    const shown = !document.getElementById('deckLed').classList.contains('busy') && !document.querySelector('#deckScreen .ro-idle');
    // The round's counts: the deck's counter and reels, the top bar's count.
    const counts = document.querySelector('.deck .counter b')?.textContent === '01'
      && document.querySelector('.hub-place.left .reel-pack')?.getAttribute('r') === '35.7'
      && document.querySelector('.hub-place.right .reel-pack')?.getAttribute('r') === '28.3'
      && document.getElementById('tbSub').textContent.endsWith('剩 2 / 3');
    window.__frames.push({ saved: (saved.history ?? []).length > 0, shown, counts, playing: document.getElementById('tapeStatus').textContent.startsWith('▶') });
    requestAnimationFrame(look);
  };
  addEventListener('DOMContentLoaded', () => requestAnimationFrame(look));
`;

test('a draw is saved and its round\'s counts shown in the last frame of the tape, the frame before the one that shows its result', async () => {
  const { page, errors, close } = await open(record({}), WATCH_SAVE);
  await drawToEnd(page);
  const frames = await page.evaluate(() => window.__frames);
  const saved = frames.findIndex((f) => f.saved);
  const shown = frames.findIndex((f) => f.shown);
  // A frame apart where frames come evenly; where they come unevenly (a loaded machine) a frame
  // may fall between the save and the tape's end.
  assert.ok(saved > 0 && shown > saved && shown <= saved + 2, `saved after frame ${saved}, shown after frame ${shown}`);
  assert.ok(frames.slice(saved, shown).every((f) => f.playing && !f.shown), 'the tape still plays while the draw is saved');
  assert.equal(frames.findIndex((f) => f.counts), saved, 'the counts show as the draw is saved');
  assert.ok(frames.slice(shown).every((f) => f.saved && f.shown && f.counts), 'and the result stays');
  assert.deepEqual((await storedState(page)).drawnByClass.T1, [7]);
  assert.deepEqual(errors, []);
  await close();
});

test('the deck draws a called name whole: no glyph is cut at the foot or the top of its line', async () => {
  const students = [{ no: 3, name: 'Yang Qingyu' }, { no: 5, name: '许嘉禾' }];
  const cases = [
    [{ pickCount: 1 }, '#deckScreen .ro-main'],
    [{ pickCount: 2 }, '#deckScreen .ro-pair-main'],
  ];
  for (const [extra, selector] of cases) {
    const { page, errors, close } = await open(record({ classes: [{ id: 'T1', title: '测试班', students }], primaryMode: 'name', ...extra }), '');
    await drawToEnd(page);
    const lines = await inkPastClip(page, selector);
    assert.ok(lines.length > 0, selector);
    for (const line of lines) assert.deepEqual([line.above, line.below], [0, 0], `${selector} ${line.text}: ${JSON.stringify(line)}`);
    assert.deepEqual(errors, []);
    await close();
  }
});
