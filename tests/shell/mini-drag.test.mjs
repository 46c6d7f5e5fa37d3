// Moving the mini capsule of the real shell: it has no frame, so a press on its
// background starts the window manager's move, as on a title bar.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { sendKeys, sleep, startDisplay, stopDisplay, waitFor, windowGeometry, x } from './support.mjs';
import { removeHome } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const SCREEN = { width: 1280, height: 1024 };
const CORNER = { x: SCREEN.width - 352 - 24, y: 24 };

describe('the mini capsule', () => {
  let display, tavlo, id;

  before(async () => {
    display = await startDisplay(SCREEN);
    tavlo = await startAutomatedTavlo({ display });
    ({ id } = tavlo);
    await sendKeys(display, id, 'ctrl+shift+f');
    await waitFor('the capsule in its corner', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 352 && g.height === 60 && g.x === CORNER.x && g.y === CORNER.y;
    });
    await tavlo.waitForPage('the capsule laid out', () => innerWidth === 352 && !!document.querySelector('#miniPickBtn')?.getClientRects().length);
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
    // The capsule's own padding at its left end, left of the class selector.
    const selector = await tavlo.screenPoint(await tavlo.find('.mini-cls'), { dx: 0 });
    assert.ok(selector.x > start.x + 3, `the press lands on the background: ${JSON.stringify({ selector, start })}`);
    await drag({ x: start.x + 3, y: start.y + 30 }, { x: -400, y: 300 });
    const moved = await waitFor('the capsule to move', async () => {
      const g = await windowGeometry(display, id);
      return g.x === start.x - 400 && g.y === start.y + 300 && g;
    }).catch(async () => windowGeometry(display, id));
    assert.deepEqual(moved, { x: start.x - 400, y: start.y + 300, width: 352, height: 60 });
  });

  test('a press on its draw button does not move it', async () => {
    const start = await windowGeometry(display, id);
    await tavlo.script(() => {
      window.releaseSeen = false;
      addEventListener('pointerup', () => { window.releaseSeen = true; }, { capture: true, once: true });
    });
    await drag(await tavlo.screenPoint(await tavlo.find('#miniPickBtn')), { x: -200, y: 200 });
    // A move the window manager had begun would hold the pointer and take the release itself:
    // once the page has it, no move is under way or to come.
    await tavlo.waitForPage('the release in the page', () => window.releaseSeen, { timeoutMs: 15_000 });
    assert.deepEqual(await windowGeometry(display, id), start);
  });
});
