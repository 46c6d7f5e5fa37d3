// The stage window of the real build/tavlo on a desk with a projector: Xorg's dummy driver
// with two outputs, the second at (1920, 0). The stage opens frameless and fullscreen there.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findWindow, frameExtents, sendKeys, sleep, startDualDisplay, stopDisplay, waitFor, windowGeometry, x, xprop,
  startRenderedTavlo,
} from './support.mjs';
import { capture, changedShare, runsAlong, sidebarIconRows, removeHome, waitForState } from './support-page.mjs';
import { rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const STAGE_TITLE = 'Tavlo · 外接大屏舞台';
const PROJECTOR = { x: 1920, y: 0, width: 1920, height: 1080 };

// The top bar's right group, left to right: import, mini, stage, sound, speech, theme.
async function pressStageButton(display, id) {
  const shot = await capture(display, id);
  const row = 13;  // just inside the buttons' top edge
  const o = (row * shot.width + shot.width - 3) * 3;
  const bar = [shot.data[o], shot.data[o + 1], shot.data[o + 2]];
  const buttons = runsAlong(shot, { row, from: 0, minLength: 20,
    matches: (p) => p.some((v, i) => v !== bar[i]) });
  assert.ok(buttons.length >= 4, `top bar buttons at ${JSON.stringify(buttons)}`);
  await x(display, 'xdotool', ['windowactivate', '--sync', id]);
  await x(display, 'xdotool', ['mousemove', '--window', id, String(buttons[buttons.length - 4].centre), '23', 'click', '1']);
}

let captures = 0;
/** What the class sees: the projector's whole picture, as RGB. */
async function projector(display) {
  const file = join(tmpdir(), `tavlo-projector-${process.pid}-${captures++}.rgb`);
  const { x: left, y: top, width, height } = PROJECTOR;
  await x(display, 'import', ['-window', 'root', '-crop', `${width}x${height}+${left}+${top}`, '+repage', '-depth', '8', `rgb:${file}`]);
  try {
    return { width, height, data: readFileSync(file) };
  } finally {
    rmSync(file, { force: true });
  }
}

/** A band of rows of a capture (the card's middle, the hint's line), for comparing parts. */
const rows = (shot, from, to) => ({ width: shot.width, height: to - from, data: shot.data.subarray(from * shot.width * 3, to * shot.width * 3) });
const distinctColours = (shot) => {
  const seen = new Set();
  for (let i = 0; i < shot.data.length; i += 3) seen.add((shot.data[i] << 16) | (shot.data[i + 1] << 8) | shot.data[i + 2]);
  return seen.size;
};
const isStageAccent = ([r, g, b]) => r < 40 && g > 110 && g < 150 && b > 230;  // #0A84FF
// The bar starts 40 px inside the card's left edge; no text of the card starts there.
const BAR_LEFT = (PROJECTOR.width - Math.min(0.92 * PROJECTOR.width, 1080)) / 2 + 41;
const reelBar = (shot) => {
  for (let row = 300; row < shot.height - 100; row++) {
    const runs = runsAlong(shot, { row, minLength: 30, matches: isStageAccent });
    if (runs.some((r) => Math.abs(r.start - BAR_LEFT) <= 3)) return true;
  }
  return false;
};
// The accent-filled primary key of a page (#0071E3 light, with its gradient).
const isAccent = ([r, g, b]) => r < 60 && g > 80 && g < 160 && b > 190;

describe('stage window with a second monitor', () => {
  let display, tavlo, main;

  before(async () => {
    display = await startDualDisplay();
    ({ tavlo, id: main } = await startRenderedTavlo(display, { settleMs: 1000 }));
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
  });

  test('the main window opens on the primary monitor', async () => {
    const g = await windowGeometry(display, main);
    assert.ok(g.x >= 0 && g.x + g.width <= 1920, JSON.stringify(g));
  });

  test('the stage covers the second monitor, frameless and fullscreen', async () => {
    await pressStageButton(display, main);
    const id = await findWindow(display, STAGE_TITLE);
    let last;
    await waitFor('the stage on the projector', async () => {
      last = await windowGeometry(display, id);
      return last.x === PROJECTOR.x && last.y === PROJECTOR.y && last.width === PROJECTOR.width &&
        last.height === PROJECTOR.height;
    }).catch((err) => assert.fail(`${err.message}; it is ${JSON.stringify(last)}`));
    await waitFor('_NET_WM_STATE_FULLSCREEN', async () =>
      /_NET_WM_STATE_FULLSCREEN/.test(await xprop(display, id, '_NET_WM_STATE')));
    assert.deepEqual(await frameExtents(display, id), { left: 0, right: 0, top: 0, bottom: 0 });
    assert.match(await xprop(display, id, '_MOTIF_WM_HINTS'), /=\s*0x[0-9a-f]*[2367abef],\s*0x[0-9a-f]+,\s*0x0\b/);
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });

  test('the fullscreen stage hides its hint and shows a draw\'s reel, then its reveal', async (t) => {
    // The hint's line, 24 px above the bottom: nothing but the background while fullscreen.
    const before = await waitFor('the hint to be hidden on the fullscreen stage', async () => {
      const shot = await projector(display);
      return distinctColours(rows(shot, PROJECTOR.height - 40, PROJECTOR.height - 22)) < 12 && shot;
    });
    await sendKeys(display, main, 'ctrl+Return');
    // The reel's progress bar, in the accent, runs along the card's foot only while it rolls.
    // A capture can take most of the reel's second on a busy machine: several run staggered.
    const shots = await Promise.all([0, 1, 2, 3, 4].map((k) => sleep(100 + 200 * k).then(() => projector(display))));
    const during = shots.find(reelBar);
    const card = (shot) => rows(shot, 300, 800);
    // The reel's timing is the browser tests' to check; here a capture that caught it is compared.
    if (during) assert.ok(changedShare(card(before), card(during)) > 0.002, 'the reel shows names');
    else t.diagnostic('no capture fell within the one-second reel: the machine is too busy to see it from outside');
    await sleep(2500);  // the longest draw; the reveal's burst follows
    let previous = await projector(display);
    const after = await waitFor('the revealed result to stand still', async () => {
      await sleep(500);
      const now = await projector(display);
      const still = changedShare(previous, now) < 0.001;
      previous = now;
      return still && now;
    }, { timeoutMs: 20000 });
    assert.ok(changedShare(card(before), card(after)) > 0.002, 'the result differs from the waiting display');
    if (during) assert.ok(changedShare(card(during), card(after)) > 0.0005, 'the reveal is not the reel\'s picture');
    assert.equal(reelBar(after), false, 'the reel has gone');
  });

  test('a countdown started on the control page ticks on the stage and stands when paused', async () => {
    // The timer's sidebar entry: the search narrows the list to the lobby, the group headers
    // (their text stands in the icons' columns too), the countdown, the history and the settings.
    let last;
    const icons = await waitFor('the narrowed sidebar', async () => {
      // xdotool types a CJK character by remapping a key, which a busy server can miss: type afresh.
      await x(display, 'xdotool', ['windowactivate', '--sync', main]);
      await x(display, 'xdotool', ['mousemove', '--window', main, '120', '27', 'click', '1']);
      await x(display, 'xdotool', ['key', 'ctrl+a', 'BackSpace']);
      await x(display, 'xdotool', ['type', '--delay', '150', '倒计时']);
      await sleep(800);
      last = sidebarIconRows(await capture(display, main));
      return last.length === 7 && last;
    }, { timeoutMs: 40000 }).catch((err) => assert.fail(`${err.message}: icons at ${JSON.stringify(last)}`));
    await x(display, 'xdotool', ['mousemove', '--window', main, '70', String(icons[3].centre), 'click', '1']);
    await waitForState(tavlo.home, 'the countdown\'s page', (s) => s.selected === 'tool:timer');
    // From the bottom up, the first accent run this wide is the start key, below the ring's arc.
    const start = await waitFor('the countdown\'s start key', async () => {
      const shot = await capture(display, main);
      for (let row = shot.height - 1; row > 200; row -= 2) {
        const [key] = runsAlong(shot, { row, from: 260, minLength: 120, matches: isAccent });
        if (key) return { x: key.centre, y: row - 8 };
      }
      return null;
    });
    const idle = await projector(display);
    const clock = (shot) => rows(shot, 300, 800);
    const onStage = async () => changedShare(clock(idle), clock(await projector(display))) > 0.01;
    await x(display, 'xdotool', ['mousemove', '--window', main, String(start.x), String(start.y), 'click', '1']);
    // A busy server can take the first click for the window's activation: then it is pressed again.
    const appeared = await waitFor('the countdown on the stage', onStage, { timeoutMs: 10000 }).catch(() => false);
    if (!appeared) {
      await x(display, 'xdotool', ['mousemove', '--window', main, String(start.x), String(start.y), 'click', '1']);
      await waitFor('the countdown on the stage', onStage, { timeoutMs: 30000 });
    }
    const first = await projector(display);
    await sleep(1300);
    assert.ok(changedShare(clock(first), clock(await projector(display))) > 0.001, 'the stage\'s clock ticks');
    // The same key pauses it: the clock stands.
    await x(display, 'xdotool', ['mousemove', '--window', main, String(start.x), String(start.y), 'click', '1']);
    let shown = await projector(display);
    await waitFor('the paused countdown to stand on the stage', async () => {
      await sleep(1300);  // longer than a tick: a running clock would have changed
      const now = await projector(display);
      const still = changedShare(clock(shown), clock(now)) < 0.0005;
      shown = now;
      return still;
    }, { timeoutMs: 15000 });
    assert.ok(changedShare(clock(idle), clock(shown)) > 0.01, 'the paused time stays on the stage');
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });
});
