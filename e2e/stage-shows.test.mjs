// What the stage page shows beyond a roll-call result: the draw's own reel, every tool's
// result, the countdown and its end, batches fitted to the window, fullscreen. Each new
// payload member also has its fallback when absent or malformed, and stays text only.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, pauseClock } from './support/harness.mjs';
import { countPaperPieces, paperPixels } from './support/paper.mjs';
import { inkPastClip } from './support/ink.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const student = (no, name) => ({ no, noText: String(no).padStart(2, '0'), name });
const NAMES = ['司马昊桐', '上官俊凯', '阿依古丽·买买提', '冯语萱', '欧阳明月', '江晚舟', '陈屿', '诸葛青云', '林一', '王小明'];
const base = (more = {}) => ({
  classTitle: '初一 1 班', progress: '3 / 45', primaryMode: 'number', settled: true, status: '',
  externalScale: 1.2, accentColor: '#0A84FF', items: [], ...more,
});

const openStage = (options = {}) => openPage(browser, server, { path: 'stage.html', shell: true, ...options });
const send = (page, p) => page.evaluate((x) => window.__shellEmit('stage-update', x), p);

/** The card's texts in reading order, leaf elements only, and the stage's state classes. */
function shown(page) {
  return page.evaluate(() => {
    const card = document.getElementById('card');
    const leaves = [...card.querySelectorAll('*')].filter((n) => n.children.length === 0 && n.textContent !== '');
    return {
      texts: leaves.map((n) => n.textContent),
      stage: [...document.getElementById('stage').classList].filter((c) => c !== 'stage'),
      markup: card.querySelectorAll('b, i:not(.piece), img, u, script').length,
    };
  });
}

test('every tool result is drawn from its members, text only', async () => {
  const cases = [
    [{ kind: 'groups', label: '分组', groups: [{ name: '第 1 组（2 人）', members: [student(1, '司马昊桐'), student(2, '<b>冯语萱</b>')] }] },
      ['分组', '第 1 组（2 人）', '01', '司马昊桐', '02', '<b>冯语萱</b>']],
    [{ kind: 'order', label: '随机顺序', order: [student(5, '欧阳明月'), student(3, '林一')] },
      ['随机顺序', '1', '05', '欧阳明月', '2', '03', '林一']],
    [{ kind: 'chips', label: '小组抽签', chips: ['第 3 组', '第 5 组'] }, ['小组抽签', '第 3 组', '第 5 组']],
    [{ kind: 'chips', label: '随机数字', chips: [7, '<i>12</i>'] }, ['随机数字', '7', '<i>12</i>']],
    [{ kind: 'dice', label: '掷骰子', dice: [3, 5, 6], sides: 6 }, ['掷骰子', '3', '5', '6', '合计 14']],
    [{ kind: 'dice', label: '掷骰子', dice: [4], sides: 20 }, ['掷骰子', '4', 'D20']],
    [{ kind: 'answer', label: '抛硬币', answer: '正面' }, ['抛硬币', '正面']],
    [{ kind: 'answer', label: '随机字母', answer: 'Q' }, ['随机字母', 'Q']],
    [{ kind: 'answer', label: '是或否', answer: '是' }, ['是或否', '是']],
    [{ kind: 'cards', label: '抽卡', cards: [{ suit: '♥', rank: 'A', red: true }, { suit: '★', rank: '大王', red: true }] },
      ['抽卡', '♥A', '★大王']],
    [{ kind: 'rps', label: '猜拳', hands: [{ who: '你', hand: '✊ 石头' }, { who: '电脑', hand: '✌️ 剪刀' }], outcome: '你赢了' },
      ['猜拳', '✊ 石头', '你', 'VS', '✌️ 剪刀', '电脑', '你赢了']],
    [{ kind: 'colour', label: '随机颜色', hex: '#F5E6A8', name: '柔和马卡龙', ink: '#16171A' },
      ['随机颜色', '#F5E6A8', '柔和马卡龙']],
  ];
  const { page, errors, close } = await openStage();
  for (const [tool, texts] of cases) {
    await send(page, base({ tool, status: '旧舞台的摘要' }));
    const v = await shown(page);
    assert.deepEqual(v.texts, texts, tool.kind);
    assert.equal(v.markup, 0, `${tool.kind}: no markup`);
  }
  assert.deepEqual(errors, []);
  await close();
});

test('the colour fills the stage in its readable ink, worked out when the payload has none', async () => {
  const { page, close } = await openStage();
  const colours = () => page.evaluate(() => {
    const stage = getComputedStyle(document.getElementById('stage'));
    const hex = getComputedStyle(document.querySelector('.colour-hex'));
    return { background: stage.backgroundColor, ink: hex.color };
  });
  await send(page, base({ tool: { kind: 'colour', label: '随机颜色', hex: '#F5E6A8', name: '浅黄' } }));
  assert.deepEqual(await colours(), { background: 'rgb(245, 230, 168)', ink: 'rgb(22, 23, 26)' });
  await send(page, base({ tool: { kind: 'colour', label: '随机颜色', hex: '#1B3A6B', ink: 'red; background: url(x)' } }));
  assert.deepEqual(await colours(), { background: 'rgb(27, 58, 107)', ink: 'rgb(255, 255, 255)' });
  // The next payload gives the stage its own colours back.
  await send(page, base({ items: [student(7, '江晚舟')] }));
  assert.deepEqual((await shown(page)).stage, []);
  await close();
});

test('a malformed tool result falls back to its summary, then to the status', async () => {
  const cases = [
    [{ kind: 'dice', label: '掷骰子', dice: ['<b>6</b>'], text: '6' }, ['掷骰子', '6']],
    [{ kind: 'groups', groups: 'none', text: '分成 4 组' }, ['分成 4 组']],
    [{ kind: 'colour', label: '随机颜色', hex: 'javascript:1', text: '#123456' }, ['随机颜色', '#123456']],
    [{ kind: 'rps', hands: [{ hand: '✊' }] }, ['旧舞台的摘要']],
    [{ kind: 'unknown-kind', label: ['x'] }, ['旧舞台的摘要']],
  ];
  const { page, errors, close } = await openStage();
  for (const [tool, texts] of cases) {
    await send(page, base({ tool, status: '旧舞台的摘要' }));
    assert.deepEqual((await shown(page)).texts, texts, JSON.stringify(tool));
  }
  await send(page, base({ tool: 'not a record', status: '已撤销' }));
  assert.deepEqual((await shown(page)).texts, ['--', '已撤销'], 'a tool that is no record is ignored');
  assert.deepEqual(errors, []);
  await close();
});

test('the countdown follows its clock each second, pauses, and ends in the full-screen signal', async () => {
  const { page, close } = await openStage();
  await pauseClock(page);
  const now = () => page.evaluate(() => Date.now());
  await send(page, base({ timer: { total: 180, left: 65, running: true, at: await now() } }));
  assert.deepEqual((await shown(page)).texts, ['01:05', '倒计时']);
  await page.clock.runFor(999);
  assert.equal((await shown(page)).texts[0], '01:05');
  await page.clock.runFor(2);
  assert.equal((await shown(page)).texts[0], '01:04');
  await page.clock.runFor(30000);
  assert.equal((await shown(page)).texts[0], '00:34');

  await send(page, base({ timer: { total: 180, left: 34, running: false, at: await now() } }));
  await page.clock.runFor(5000);
  assert.deepEqual((await shown(page)).texts, ['00:34', '已暂停']);
  await send(page, base({ timer: { total: 180, left: 180, running: false, at: await now() } }));
  assert.deepEqual((await shown(page)).texts, ['03:00', '准备开始']);

  await send(page, base({ timer: { total: 180, left: 2, running: true, at: await now() } }));
  await page.clock.runFor(2100);
  assert.deepEqual(await shown(page), { texts: ['00:00', '时间到'], stage: ['time-up'], markup: 0 });
  // The signal stays, and the control page's own end report changes nothing...
  await send(page, base({ timer: { total: 180, left: 0, running: false, ended: true, at: await now() } }));
  await page.clock.runFor(60000);
  assert.deepEqual((await shown(page)).stage, ['time-up']);
  // ...until the next payload.
  await send(page, base({ items: [student(7, '江晚舟')] }));
  assert.deepEqual(await shown(page), { texts: ['07', '江晚舟'], stage: [], markup: 0 });

  for (const odd of [{ left: 'soon', running: true }, { running: true }, 5]) {
    await send(page, base({ timer: odd, status: '等待' }));
    assert.deepEqual((await shown(page)).texts, ['--', '等待'], JSON.stringify(odd));
  }
  await close();
});

/** Records every text the card shows, with the page clock's time, and the moment of reveal. */
const RECORDER = `(() => {
  window.__frames = [];
  addEventListener('DOMContentLoaded', () => {
    const card = document.getElementById('card');
    new MutationObserver(() => {
      const main = card.querySelector('.main-line');
      window.__frames.push({ t: performance.now(), text: main ? main.textContent : '',
        rolling: card.classList.contains('rolling'), reveal: !!card.querySelector('.reveal') });
    }).observe(card, { subtree: true, childList: true, characterData: true, attributes: true });
  });
})();`;

test('a draw start runs the stage\'s own reel for its duration, then the result is revealed', async () => {
  const { page, context, close } = await openStage({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(RECORDER);
  await context.addInitScript(countPaperPieces('confetti'));
  await page.reload();
  await pauseClock(page);
  const previews = NAMES.map((n, i) => student(i + 1, n));
  const t0 = await page.evaluate(() => Date.now());
  await send(page, base({ primaryMode: 'name', effectLevel: 'full',
    draw: { take: 1, durationMs: 1000, startedAt: t0, previews } }));
  await page.clock.runFor(500);
  const half = await page.evaluate(() => window.__frames.filter((f) => f.rolling));
  const names = new Set(half.map((f) => f.text));
  assert.ok(half.length >= 5, `previews swapped ${half.length} times in half the reel`);
  assert.ok([...names].every((n) => NAMES.includes(n)), `only preview names: ${[...names]}`);
  await page.clock.runFor(520);
  const landed = await page.evaluate(() => window.__frames.length);
  await page.clock.runFor(1000);
  assert.equal(await page.evaluate(() => window.__frames.length), landed, 'after its duration the reel stands');
  assert.equal(await page.evaluate(() => document.getElementById('card').classList.contains('landed')), true);

  await send(page, base({ primaryMode: 'name', effectLevel: 'full', items: [student(3, '阿依古丽·买买提')] }));
  assert.deepEqual((await shown(page)).texts, ['阿依古丽·买买提', '03 号']);
  assert.equal(await page.evaluate(() => !!document.querySelector('.main-line.reveal')), true);
  await page.clock.runFor(500);
  const flying = await paperPixels(page, 'confetti', 'card');
  assert.ok(flying.solidOver > 0, `paper over the card: ${JSON.stringify(flying)}`);
  await page.clock.runFor(1500);
  const frames = await page.evaluate(() => window.__paper);
  assert.equal(Math.max(...frames), 36, 'every piece in each frame');
  assert.ok(frames.length >= 20, `the paper flew ${frames.length} frames`);
  assert.deepEqual(await paperPixels(page, 'confetti', 'card'), { shown: 0, solidOver: 0 }, 'the burst ends and leaves nothing');
  assert.equal(await page.evaluate(() => document.getElementById('confetti').classList.contains('flying')), false);
  await close();
});

/** Counts animation frames and notes the frame of each change to the count and to the card. */
const FRAME_NOTES = `() => {
  const notes = window.__notes = { frame: 0, count: [], card: [] };
  const tick = () => { notes.frame++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  new MutationObserver(() => notes.count.push(notes.frame))
    .observe(document.getElementById('progressText'), { subtree: true, childList: true, characterData: true });
  new MutationObserver(() => notes.card.push({ frame: notes.frame, revealed: !!document.querySelector('#card .reveal') }))
    .observe(document.getElementById('cardBody'), { childList: true });
}`;

test('a result that moves the count is revealed in a later frame than the count; a newer payload meanwhile wins', async () => {
  const { page, close } = await openStage({ viewport: { width: 1280, height: 720 } });
  const previews = NAMES.map((n, i) => student(i + 1, n));
  const land = async () => {
    await send(page, base({ primaryMode: 'name', draw: { take: 1, durationMs: 200, startedAt: await page.evaluate(() => Date.now()), previews } }));
    await page.waitForFunction(() => document.getElementById('card').classList.contains('landed'));
  };
  await land();
  await page.evaluate(`(${FRAME_NOTES})()`);
  const atOnce = await page.evaluate((p) => {
    // The reel's look, down to its line's box: any change to it would be painted with the count.
    const card = document.getElementById('card');
    const look = () => {
      const r = card.querySelector('.main-line').getBoundingClientRect();
      return `${card.className} ${r.left} ${r.width} ${getComputedStyle(card.querySelector('.main-line')).color}`;
    };
    const before = look();
    window.__shellEmit('stage-update', p);
    return { count: document.getElementById('progressText').textContent, revealed: !!document.querySelector('#card .reveal'),
      look: look() === before ? 'as landed' : `${before} -> ${look()}` };
  }, base({ primaryMode: 'name', progress: '4 / 45', items: [student(3, '阿依古丽·买买提')] }));
  assert.deepEqual(atOnce, { count: '4 / 45', revealed: false, look: 'as landed' }, 'the count first, the landed reel still standing');
  await page.waitForFunction(() => !!document.querySelector('#card .main-line.reveal'));
  assert.deepEqual((await shown(page)).texts, ['阿依古丽·买买提', '03 号']);
  const notes = await page.evaluate(() => window.__notes);
  const revealedIn = notes.card.find((c) => c.revealed).frame;
  assert.ok(notes.count.length === 1 && revealedIn > notes.count[0], `count in frame ${notes.count}, result in ${revealedIn}`);

  // A new draw before the result showed: the waiting result never comes up over the new reel.
  await land();
  await page.evaluate((p) => {
    window.__shellEmit('stage-update', p.result);
    window.__shellEmit('stage-update', p.next);
  }, { result: base({ primaryMode: 'name', progress: '5 / 45', items: [student(6, '江晚舟')] }),
    next: base({ primaryMode: 'name', progress: '5 / 45', draw: { take: 1, durationMs: 400, startedAt: await page.evaluate(() => Date.now()), previews } }) });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)))));
  assert.equal(await page.evaluate(() => document.getElementById('card').classList.contains('rolling')), true);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#card .reveal').length), 0);
  await close();
});

test('effects and speed of the draw follow its payload; a stale or malformed start shows no reel', async () => {
  const { page, context, close } = await openStage();
  await context.addInitScript(countPaperPieces('confetti'));
  await page.reload();
  await pauseClock(page);
  const now = () => page.evaluate(() => Date.now());
  const previews = NAMES.map((n, i) => student(i + 1, n));
  const rolling = () => page.evaluate(() => document.getElementById('card').classList.contains('rolling'));

  // Effects off: the same reel, a plain result with no pop and no paper.
  await send(page, base({ effectLevel: 'off', draw: { take: 3, durationMs: 1800, startedAt: await now(), previews } }));
  assert.equal(await page.evaluate(() => document.querySelectorAll('.tile').length), 3);
  await page.clock.runFor(1700);
  assert.equal(await rolling(), true, 'a slow draw is still rolling at 1.7 s');
  await page.clock.runFor(200);
  await send(page, base({ effectLevel: 'off', items: [student(1, '林一'), student(2, '陈屿'), student(3, '冯语萱')] }));
  await page.clock.runFor(500);
  assert.equal(await page.evaluate(() => document.querySelectorAll('.reveal').length), 0);
  assert.deepEqual(await page.evaluate(() => window.__paper), [], 'no paper');

  // Light effects: fewer pieces.
  await send(page, base({ effectLevel: 'light', draw: { take: 1, durationMs: 600, startedAt: await now(), previews } }));
  await page.clock.runFor(650);
  await send(page, base({ effectLevel: 'light', items: [student(9, '林一')] }));
  await page.clock.runFor(500);
  assert.equal(await page.evaluate(() => document.querySelectorAll('.main-line.reveal').length), 1, 'the pop');
  assert.equal(Math.max(...await page.evaluate(() => window.__paper)), 16, 'a light burst');
  await page.clock.runFor(1500);
  assert.equal((await paperPixels(page, 'confetti', 'card')).shown, 0, 'the light burst ends and leaves nothing');

  // A start from long ago (a control page that closed mid-draw) and malformed ones: no reel.
  for (const draw of [{ take: 1, durationMs: 1000, startedAt: (await now()) - 60000, previews },
    { take: 0, previews }, { take: 'two', previews }, { take: 1.5 }]) {
    await send(page, base({ draw, status: '等待' }));
    assert.equal(await rolling(), false, JSON.stringify(draw).slice(0, 60));
    assert.deepEqual((await shown(page)).texts, ['--', '等待']);
  }
  // A reel whose result does not come gives way to the waiting display; a result that comes
  // after all (a starved control page) is still the draw's end, revealed.
  await send(page, base({ draw: { take: 1, durationMs: 500, startedAt: await now(), previews: [] }, status: '等待' }));
  assert.equal(await rolling(), true);
  await page.clock.runFor(3500);
  assert.deepEqual((await shown(page)).texts, ['--', '等待']);
  await send(page, base({ effectLevel: 'full', items: [student(7, '陈屿')] }));
  assert.deepEqual((await shown(page)).texts, ['07', '陈屿']);
  assert.equal(await page.evaluate(() => !!document.querySelector('.main-line.reveal')), true, 'revealed');
  // That draw has ended: the same batch again, as a put-back or a reopened page sends it, is no reveal.
  await send(page, base({ effectLevel: 'full', items: [student(7, '陈屿')], status: '又一次' }));
  assert.equal(await page.evaluate(() => document.querySelectorAll('.reveal').length), 0);
  await close();
});

test('the card\'s lines, while the reel rolls and with the result, are as wide as their text, centred on the card', async () => {
  // A change to a line repaints its box: a card-wide box repaints the card's whole width.
  const { page, close } = await openStage({ viewport: { width: 1280, height: 720 } });
  const previews = NAMES.map((n, i) => student(i + 1, n));
  const boxes = () => page.evaluate(() => {
    const card = document.getElementById('card').getBoundingClientRect();
    return [...document.querySelectorAll('#cardBody > .fit')].map((line) => {
      const range = document.createRange();
      range.selectNodeContents(line);
      const text = range.getBoundingClientRect();
      const box = line.getBoundingClientRect();
      const off = Math.max(Math.abs(box.width - text.width), Math.abs(box.left + box.width / 2 - (card.left + card.width / 2)));
      return off <= 1 ? 'fits' : `${line.textContent}: box ${box.left.toFixed(1)} + ${box.width.toFixed(1)}, text ${text.width.toFixed(1)}`;
    });
  });
  for (const [primaryMode, name] of [['number', '江晚舟'], ['name', '冯语萱'], ['name', '阿依古丽·买买提']]) {
    await send(page, base({ primaryMode, draw: { take: 1, durationMs: 600, startedAt: await page.evaluate(() => Date.now()), previews } }));
    assert.deepEqual(await boxes(), ['fits', 'fits'], `${primaryMode}, the reel`);
    await page.waitForFunction(() => document.getElementById('card').classList.contains('landed'));
    await send(page, base({ primaryMode, progress: '4 / 45', items: [student(3, name)] }));
    await page.waitForFunction(() => !!document.querySelector('#card .main-line.reveal'));
    assert.deepEqual(await boxes(), ['fits', 'fits'], `${primaryMode}, ${name}`);
  }
  await close();
});

/** Progress of the ease cubic-bezier(0.22, 1, 0.36, 1) at `x`, a share of its time. */
function popEase(x) {
  const at = (a, b, s) => 3 * a * s * (1 - s) ** 2 + 3 * b * s * s * (1 - s) + s ** 3;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 60; i++) {
    const mid = (lo + hi) / 2;
    if (at(0.22, 0.36, mid) < x) lo = mid;
    else hi = mid;
  }
  return at(1, 1, lo);
}

test('the result\'s pop follows its 360 ms ease to within a sixth of a pixel, and the line then stands in its own look', async () => {
  const { page, close } = await openStage({ viewport: { width: 1280, height: 720 } });
  const previews = NAMES.map((n, i) => student(i + 1, n));
  const cases = [
    { what: 'a number', items: [student(3, '江晚舟')], settled: false, selector: '#card .main-line', from: 0.82, to: 1 },
    { what: 'a settled number', items: [student(3, '江晚舟')], settled: true, selector: '#card .main-line', from: 0.86, to: 1.06 },
    { what: 'a batch\'s tile', items: [student(3, '江晚舟'), student(5, '林一')], settled: false, selector: '#card .tile', from: 0.82, to: 1 },
  ];
  for (const { what, items, settled, selector, from, to } of cases) {
    await send(page, base({ settled, draw: { take: items.length, durationMs: 300, startedAt: await page.evaluate(() => Date.now()), previews } }));
    await page.waitForFunction(() => document.getElementById('card').classList.contains('landed'));
    await send(page, base({ settled, progress: '4 / 45', items }));
    await page.waitForFunction((s) => !!document.querySelector(`${s}.reveal`), selector);
    // The pop started afresh and held at each moment of its time (on a loaded machine the first
    // may be over before this runs), its scale and opacity as the engine computes them.
    const held = await page.evaluate(([s, times]) => {
      const line = document.querySelector(s);
      line.classList.remove('reveal');
      void getComputedStyle(line).transform;
      line.classList.add('reveal');
      const [pop] = line.getAnimations();
      pop.pause();
      return times.map((t) => {
        pop.currentTime = t;
        const style = getComputedStyle(line);
        const scale = style.transform === 'none' ? 1 : new DOMMatrix(style.transform).a;
        return { t, scale, opacity: Number(style.opacity), running: pop.effect.getComputedTiming().progress !== null };
      });
    }, [selector, [0, 20, 50, 90, 140, 200, 250, 287, 300, 359]]);
    // The edges of the widest line the card holds (scaled about its centre) within a sixth of a
    // pixel, the colour within a third of a level.
    const width = 1080;
    for (const { t, scale, opacity, running } of held) {
      const p = popEase(Math.min(1, t / 360));
      const wanted = { scale: from + (to - from) * p, opacity: 0.4 + 0.6 * p };
      assert.ok((Math.abs(scale - wanted.scale) * width) / 2 <= 1 / 6, `${what} at ${t} ms: scale ${scale}, the ease ${wanted.scale.toFixed(5)}`);
      assert.ok(Math.abs(opacity - wanted.opacity) * 255 <= 1 / 3, `${what} at ${t} ms: opacity ${opacity}, the ease ${wanted.opacity.toFixed(5)}`);
      if (t >= 300) {
        assert.equal(running, false, `${what}: the pop is over at ${t} ms`);
        assert.deepEqual({ scale, opacity }, { scale: to, opacity: 1 }, `${what} at ${t} ms: the line's own look`);
      }
    }
  }
  await close();
});

test('a batch of ten fits the 960 × 620 preview with no name broken, in both modes', async () => {
  const items = NAMES.map((n, i) => student(i + 1, n));
  const { page, close } = await openStage({ viewport: { width: 960, height: 620 } });
  for (const primaryMode of ['number', 'name']) {
    await send(page, base({ primaryMode, items }));
    const faults = await page.evaluate(() => {
      const card = document.getElementById('card').getBoundingClientRect();
      const found = [];
      for (const node of document.querySelectorAll('.tile, .tile .fit')) {
        const r = node.getBoundingClientRect();
        if (r.top < card.top - 0.5 || r.bottom > card.bottom + 0.5 || r.left < card.left || r.right > card.right) {
          found.push(`${node.textContent} outside the card`);
        }
        // One line: the text of a broken name would stand on two line boxes.
        const range = document.createRange();
        range.selectNodeContents(node);
        const lines = new Set([...range.getClientRects()].map((q) => Math.round(q.top))).size;
        if (node.matches('.fit') && (lines !== 1 || node.scrollWidth > node.clientWidth + 1)) {
          found.push(`${node.textContent} broken or cut`);
        }
      }
      return found;
    });
    assert.deepEqual(faults, [], primaryMode);
    assert.equal(await page.evaluate(() => document.querySelectorAll('.tile').length), 10);
  }
  await close();
});

test('in a browser a double-click toggles fullscreen; hint, close button and pointer step aside', async () => {
  const { page, close } = await openPage(browser, server, { path: 'stage.html', viewport: { width: 960, height: 620 } });
  const state = () => page.evaluate(() => ({
    fullscreen: !!document.fullscreenElement,
    hint: getComputedStyle(document.querySelector('.hint')).visibility,
    close: getComputedStyle(document.getElementById('closeBtn')).visibility,
    cursor: getComputedStyle(document.body).cursor,
  }));
  // The pointer hides after two still seconds of the page's clock, which moves only when told:
  // a slow machine cannot let them pass between two looks.
  await pauseClock(page);
  assert.deepEqual(await state(), { fullscreen: false, hint: 'visible', close: 'visible', cursor: 'auto' });
  await page.mouse.dblclick(480, 400);
  await page.waitForFunction(() => document.body.classList.contains('fullscreen'));
  assert.deepEqual(await state(), { fullscreen: true, hint: 'hidden', close: 'hidden', cursor: 'auto' });
  await page.mouse.move(500, 300);
  assert.equal((await state()).close, 'visible', 'moving the pointer brings the close button back');
  await page.clock.runFor(1900);
  assert.deepEqual(await state(), { fullscreen: true, hint: 'hidden', close: 'visible', cursor: 'auto' }, 'still under two seconds');
  await page.clock.runFor(200);
  assert.deepEqual(await state(), { fullscreen: true, hint: 'hidden', close: 'hidden', cursor: 'none' });
  // Elsewhere: clicks at the same spot this soon after the first pair would count as a third and fourth.
  await page.mouse.dblclick(300, 200);
  await page.waitForFunction(() => !document.body.classList.contains('fullscreen'));
  assert.deepEqual(await state(), { fullscreen: false, hint: 'visible', close: 'visible', cursor: 'auto' });
  await close();
});

test('in the shell the window\'s own fullscreen, reported by the shell, hides the hint', async () => {
  const { page, close } = await openStage();
  const hint = () => page.evaluate(() => getComputedStyle(document.querySelector('.hint')).visibility);
  await page.mouse.dblclick(300, 300);  // the shell's window toggles itself: the page asks for nothing
  assert.equal(await page.evaluate(() => !!document.fullscreenElement), false);
  await page.evaluate(() => window.__shellEmit('stage-fullscreen', { fullscreen: true }));
  assert.equal(await hint(), 'hidden');
  await page.evaluate(() => window.__shellEmit('stage-fullscreen', { fullscreen: 'yes' }));
  assert.equal(await hint(), 'visible');
  await close();
});

test('a name on the card draws whole: no glyph is cut at the foot or the top of its line', async () => {
  const { page, errors, close } = await openStage();
  const cases = [
    [base({ primaryMode: 'name', items: [student(3, '许嘉禾')] }), '.main-line'],
    [base({ primaryMode: 'name', items: [student(7, 'Yang Qingyu')] }), '.main-line'],
    [base({ primaryMode: 'name', items: [student(3, '许嘉禾'), student(9, 'Jiang Yue')] }), '.tile-upper'],
  ];
  for (const [payload, selector] of cases) {
    await send(page, payload);
    const lines = await inkPastClip(page, selector);
    assert.ok(lines.length > 0, selector);
    for (const line of lines) assert.deepEqual([line.above, line.below], [0, 0], `${line.text}: ${JSON.stringify(line)}`);
  }
  assert.deepEqual(errors, []);
  await close();
});
