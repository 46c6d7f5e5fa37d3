// The stage window of the real build/tavlo on a desk with a projector: Xorg's dummy driver
// with two outputs, the second at (1920, 0). The stage opens frameless and fullscreen there.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findWindow, frameExtents, startDualDisplay, stopDisplay, waitFor, windowGeometry, x, xprop, startRenderedTavlo,
} from './support.mjs';
import { capture, runsAlong, removeHome } from './support-page.mjs';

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
});
