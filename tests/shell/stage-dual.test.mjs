// The stage window of the real shell on a desk with a projector: Xorg's dummy driver with two
// outputs, the second at (1920, 0). The stage opens frameless and fullscreen there. Where it is
// comes from the window system; what it shows, from its page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { frameExtents, sendKeys, sleep, startDualDisplay, stopDisplay, waitFor, windowGeometry, x, xprop } from './support.mjs';
import { removeHome } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const PROJECTOR = { x: 1920, y: 0, width: 1920, height: 1080 };

/** Distinct colours of the projector's whole picture: what the class sees is painted there. */
async function projectorColours(display) {
  const file = join(tmpdir(), `tavlo-projector-${process.pid}.rgb`);
  const { x: left, y: top, width, height } = PROJECTOR;
  await x(display, 'import', ['-window', 'root', '-crop', `${width}x${height}+${left}+${top}`, '+repage', '-depth', '8', `rgb:${file}`]);
  try {
    const data = readFileSync(file);
    const seen = new Set();
    for (let i = 0; i < data.length; i += 3) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  } finally {
    rmSync(file, { force: true });
  }
}

/** Records in the stage page what its card went through: the reel's texts and bar, from now on. */
function watchCard() {
  const card = document.querySelector('#card');
  const seen = { rolling: false, bar: false, texts: [] };
  const look = () => {
    if (!card.classList.contains('rolling')) return;
    seen.rolling = true;
    seen.bar ||= !!card.querySelector('.reel-bar');
    const text = [...card.querySelectorAll('.fit')].map((e) => e.textContent).join('|');
    if (seen.texts.at(-1) !== text) seen.texts.push(text);
  };
  new MutationObserver(look).observe(card, { subtree: true, childList: true, characterData: true, attributes: true });
  window.seenOnCard = seen;
}

describe('stage window with a second monitor', () => {
  let display, tavlo, stage;

  before(async () => {
    display = await startDualDisplay();
    tavlo = await startAutomatedTavlo({ display });
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
  });

  test('the main window opens on the primary monitor', async () => {
    const g = await windowGeometry(display, tavlo.id);
    assert.ok(g.x >= 0 && g.x + g.width <= 1920, JSON.stringify(g));
  });

  test('the stage covers the second monitor, frameless and fullscreen', async () => {
    await tavlo.click(await tavlo.find('#stageBtn'));
    stage = await tavlo.stage();
    let last;
    await waitFor('the stage on the projector', async () => {
      last = await windowGeometry(display, stage.id);
      return last.x === PROJECTOR.x && last.y === PROJECTOR.y && last.width === PROJECTOR.width &&
        last.height === PROJECTOR.height;
    }).catch((err) => assert.fail(`${err.message}; it is ${JSON.stringify(last)}`));
    await waitFor('_NET_WM_STATE_FULLSCREEN', async () =>
      /_NET_WM_STATE_FULLSCREEN/.test(await xprop(display, stage.id, '_NET_WM_STATE')));
    assert.deepEqual(await frameExtents(display, stage.id), { left: 0, right: 0, top: 0, bottom: 0 });
    assert.match(await xprop(display, stage.id, '_MOTIF_WM_HINTS'), /=\s*0x[0-9a-f]*[2367abef],\s*0x[0-9a-f]+,\s*0x0\b/);
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });

  test('the fullscreen stage hides its hint and shows a draw\'s reel, then its reveal', async (t) => {
    await tavlo.switchTo(stage.handle);
    await tavlo.waitForPage('the hint to be hidden on the fullscreen stage', () =>
      document.body.classList.contains('fullscreen') && getComputedStyle(document.querySelector('.hint')).visibility === 'hidden');
    await tavlo.script(watchCard);
    await sendKeys(display, tavlo.id, 'ctrl+Return');
    const shown = await tavlo.waitForPage('the revealed result', () => {
      const card = document.querySelector('#card');
      const line = card.querySelector('.main-line.settled');
      return line && !card.classList.contains('rolling') && { text: line.textContent, seen: window.seenOnCard, bar: !!card.querySelector('.reel-bar') };
    });
    assert.ok(shown.seen.rolling && shown.seen.bar, `the reel rolled with its bar: ${JSON.stringify(shown.seen)}`);
    // The reel's rhythm is the browser tests' to check: a stage that heard of the draw late on a
    // busy machine lands the reel at once, on its first picture.
    if (shown.seen.texts.length < 2) t.diagnostic(`the reel showed one picture: ${JSON.stringify(shown.seen.texts)}`);
    assert.ok(shown.text && shown.text !== '--', `the result differs from the waiting display: ${shown.text}`);
    assert.equal(shown.bar, false, 'the reel has gone');
    await tavlo.main();
    const state = await tavlo.waitForState('the draw in the record', (s) => s.history?.some((e) => e.kind === '点名'));
    assert.ok(JSON.stringify(state.history.find((e) => e.kind === '点名')).includes(shown.text), `${shown.text} was drawn`);
    assert.ok(await projectorColours(display) > 20, 'the projector shows the stage');
  });

  test('a countdown started on the control page ticks on the stage and stands when paused', async () => {
    await tavlo.main();
    const entry = await tavlo.find('[data-action="side-nav"][data-route="tool:timer"]');
    await tavlo.script((e) => e.scrollIntoView({ block: 'center' }), entry);
    await tavlo.click(entry);
    await tavlo.waitForState('the countdown\'s page', (s) => s.selected === 'tool:timer');
    const toggle = await tavlo.waitForElement('[data-action="timer-toggle"]', { text: '开始' });
    await tavlo.click(toggle);
    await tavlo.switchTo(stage.handle);
    const clock = () => tavlo.script(() => ({
      state: document.querySelector('#card').dataset.timer, text: document.querySelector('#card .clock')?.textContent }));
    const first = await waitFor('the countdown on the stage', async () => {
      const now = await clock();
      return now.state === 'running' && now;
    });
    await waitFor('the stage\'s clock to tick', async () => (await clock()).text !== first.text, { timeoutMs: 5000 });
    await tavlo.main();
    await tavlo.click(await tavlo.waitForElement('[data-action="timer-toggle"]', { text: '暂停' }));
    await tavlo.switchTo(stage.handle);
    const paused = await waitFor('the paused countdown on the stage', async () => {
      const now = await clock();
      return now.state === 'paused' && now;
    });
    // A clock that stands gives nothing to wait on: longer than a tick, a running one would have changed.
    await sleep(1300);
    assert.deepEqual(await clock(), paused, 'the paused time stands on the stage');
    assert.notEqual(paused.text, first.text, 'the paused time is the counted-down one');
    await tavlo.main();
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });
});
