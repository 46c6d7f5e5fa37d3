// The reveal's paper on the real stage window, as the class sees it: a draw pressed with the real
// keys in the main window, the stage's paper caught at a held moment of its flight, then its end.
// The paper's clock is held only in the stage page, and only while it flies.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { sendKeys, startDisplay, stopDisplay, windowGeometry, x } from './support.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const PIECE_COLOURS = ['#30D158', '#FFD60A', '#FF9F0A', '#FF375F', '#BF5AF2']; // the accent blue is the seat number's too
const HELD_AT_MS = 400;

let display, tavlo, stage;
before(async () => {
  display = await startDisplay({ width: 1920, height: 1080 });
  tavlo = await startAutomatedTavlo({ display });
  await tavlo.click(await tavlo.find('#stageBtn'));
  stage = await tavlo.stage();
  await tavlo.waitForPage('the stage to show the class, its card shadow ready', () => document.querySelector('#clsTitle').textContent !== '等待主控台同步'
    && document.getElementById('cardFrame').classList.contains('shadow-baked'));
});
after(async () => {
  await tavlo?.stop();
  await stopDisplay(display);
});

/** The stage window's picture as raw RGB, and its size. */
async function stageShot() {
  const g = await windowGeometry(display, stage.id);
  const file = join(tmpdir(), `tavlo-stage-paper-${process.pid}.rgb`);
  await x(display, 'import', ['-window', 'root', '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`, '+repage', '-depth', '8', `rgb:${file}`]);
  const rgb = readFileSync(file);
  rmSync(file, { force: true });
  return { rgb, width: g.width, height: g.height };
}

/** How many pixels of `shot` inside `box` (page pixels; the stage shows at scale 1) are each of the colours, within 12 levels. */
function colourCounts(shot, box, colours) {
  const wanted = colours.map((c) => [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)));
  const counts = colours.map(() => 0);
  for (let y = Math.max(0, Math.floor(box.top)); y < Math.min(shot.height, box.bottom); y++) {
    for (let x0 = Math.max(0, Math.floor(box.left)); x0 < Math.min(shot.width, box.right); x0++) {
      const i = 3 * (y * shot.width + x0);
      wanted.forEach((w, k) => {
        if (w.every((v, c) => Math.abs(shot.rgb[i + c] - v) <= 12)) counts[k]++;
      });
    }
  }
  return counts;
}

/** How many colour channels of two pictures of one size differ by more than `levels`, and the most any does. */
function channelsOff(a, b, levels) {
  let off = 0;
  let most = 0;
  for (let i = 0; i < a.rgb.length; i++) {
    const d = Math.abs(a.rgb[i] - b.rgb[i]);
    most = Math.max(most, d);
    if (d > levels) off++;
  }
  return { off, most };
}

test('the paper flies over the revealed result and leaves nothing behind when it ends', async () => {
  await tavlo.script((heldAtMs) => {
    // From the frame the paper comes up, its clock stands a little into the flight until let go.
    const real = performance.now.bind(performance);
    window.__held = null;
    performance.now = () => window.__held ?? real();
    const paper = document.getElementById('confetti');
    new MutationObserver(() => {
      if (paper.classList.contains('flying') && window.__held === null && !window.__letGo) window.__held = real() + heldAtMs;
    }).observe(paper, { attributes: true });
  }, HELD_AT_MS);
  await tavlo.main();
  await sendKeys(display, tavlo.id, 'ctrl+Return');
  // The class's screen in front again, as a projector's is.
  await x(display, 'xdotool', ['windowactivate', '--sync', stage.id]);
  await tavlo.switchTo(stage.handle);
  await tavlo.waitForPage('the paper held in its flight', () => window.__held !== null, { timeoutMs: 30_000 });
  // The pop is over by then (288 ms), the paper stands still.
  await new Promise((ok) => { setTimeout(ok, 800); });
  const card = await tavlo.script(() => {
    const r = document.getElementById('card').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, name: document.querySelector('#card .main-line').textContent };
  });
  const flying = await stageShot();

  const over = colourCounts(flying, card, PIECE_COLOURS);
  assert.ok(over.every((n) => n >= 20), `pieces of every colour over the card showing ${card.name}: ${over}`);

  await tavlo.script(() => { window.__letGo = true; window.__held = null; });
  await tavlo.waitForPage('the paper to end', () => !document.getElementById('confetti').classList.contains('flying'));
  await new Promise((ok) => { setTimeout(ok, 500); });
  const ended = await stageShot();
  const everywhere = { left: 0, top: 0, right: ended.width, bottom: ended.height };
  assert.deepEqual(colourCounts(ended, everywhere, PIECE_COLOURS), PIECE_COLOURS.map(() => 0), 'no piece left on the stage');

  // The same result drawn afresh, never thrown paper over it: the same picture.
  await tavlo.script(() => { setTimeout(() => location.reload(), 0); });
  await tavlo.waitForPage('the stage again, its card shadow ready', (name) => document.querySelector('#card .main-line')?.textContent === name
    && document.getElementById('cardFrame')?.classList.contains('shadow-baked'), { args: [card.name] });
  await new Promise((ok) => { setTimeout(ok, 500); });
  const { off, most } = channelsOff(await stageShot(), ended, 8);
  assert.equal(off, 0, `pixels left behind (${off} channels off by more than 8 levels, at most ${most})`);
});

test('the card\'s shadow, a picture baked once, looks as the painted shadow does', async () => {
  const baked = await stageShot();
  await tavlo.script(() => document.getElementById('cardFrame').classList.remove('shadow-baked'));
  await new Promise((ok) => { setTimeout(ok, 500); });
  const painted = await stageShot();
  await tavlo.script(() => document.getElementById('cardFrame').classList.add('shadow-baked'));
  const { off, most } = channelsOff(baked, painted, 1);
  assert.equal(off, 0, `${off} channels off by more than a level, at most ${most}`);
});
