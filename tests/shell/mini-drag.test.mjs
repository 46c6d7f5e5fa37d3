// Moving the mini capsule of the real build/tavlo: it has no frame, so a press on its
// background starts the window manager's move, as on a title bar.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  sendKeys, sleep, startDisplay, stopDisplay, waitFor, windowGeometry, x, startRenderedTavlo,
} from './support.mjs';
import { removeHome } from './support-page.mjs';

const SCREEN = { width: 1280, height: 1024 };
const CORNER = { x: SCREEN.width - 352 - 24, y: 24 };

describe('the mini capsule', () => {
  let display, tavlo, id;

  before(async () => {
    display = await startDisplay(SCREEN);
    ({ tavlo, id } = await startRenderedTavlo(display, { settleMs: 1000 }));
    await sendKeys(display, id, 'ctrl+shift+f');
    await waitFor('the capsule in its corner', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 352 && g.height === 60 && g.x === CORNER.x && g.y === CORNER.y;
    });
    await sleep(500);
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
  });

  async function drag(from, by) {
    await x(display, 'xdotool', ['mousemove', String(from.x), String(from.y)]);
    await sleep(200);
    await x(display, 'xdotool', ['mousedown', '1']);
    for (let step = 1; step <= 8; step++) {
      await x(display, 'xdotool', ['mousemove', String(from.x + (by.x * step) / 8), String(from.y + (by.y * step) / 8)]);
      await sleep(100);
    }
    await x(display, 'xdotool', ['mouseup', '1']);
  }

  test('a drag on its background moves it by the drag', async () => {
    const start = await windowGeometry(display, id);
    // The capsule's own padding at its left end, beside the class selector.
    await drag({ x: start.x + 3, y: start.y + 30 }, { x: -400, y: 300 });
    const moved = await waitFor('the capsule to move', async () => {
      const g = await windowGeometry(display, id);
      return g.x === start.x - 400 && g.y === start.y + 300 && g;
    }).catch(async () => windowGeometry(display, id));
    assert.deepEqual(moved, { x: start.x - 400, y: start.y + 300, width: 352, height: 60 });
  });

  test('a press on its draw button does not move it', async () => {
    const start = await windowGeometry(display, id);
    // The draw key sits near the right end, before the expand key.
    await drag({ x: start.x + start.width - 60, y: start.y + 30 }, { x: -200, y: 200 });
    await sleep(1500);
    assert.deepEqual(await windowGeometry(display, id), start);
  });
});
