// Mini mode of the real shell: Ctrl+Shift+F folds the main window into the always-on-top
// capsule in the work area's top-right corner and back. Xvfb + openbox have no panels, so the
// work area is the whole screen.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { frameExtents, sendKeys, sleep, startDisplay, stopDisplay, waitFor, windowGeometry, x, xprop } from './support.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const SCREEN = { width: 1280, height: 1024 };

async function sizedAs(display, id, width, height) {
  let last;
  return waitFor(`the window at ${width} × ${height}`, async () => {
    last = await windowGeometry(display, id);
    return last.width === width && last.height === height && last;
  }).catch((err) => assert.fail(`${err.message}; it is ${JSON.stringify(last)}`));
}

const above = async (display, id) => /_NET_WM_STATE_ABOVE/.test(await xprop(display, id, '_NET_WM_STATE'));

describe('mini mode', () => {
  let display, tavlo, id;

  before(async () => {
    display = await startDisplay(SCREEN);
    tavlo = await startAutomatedTavlo({ display });  // its page is up: the shortcut is wired
    ({ id } = tavlo);
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
  });

  test('Ctrl+Shift+F makes a frameless 352 × 60 capsule 24 px from the top-right corner', async () => {
    await sendKeys(display, id, 'ctrl+shift+f');
    await sizedAs(display, id, 352, 60);
    const g = await waitFor('the corner position', async () => {
      const now = await windowGeometry(display, id);
      return now.x === SCREEN.width - 352 - 24 && now.y === 24 && now;
    }, { timeoutMs: 5000 }).catch(async () => windowGeometry(display, id));
    assert.deepEqual(g, { x: SCREEN.width - 352 - 24, y: 24, width: 352, height: 60 });
    assert.deepEqual(await frameExtents(display, id), { left: 0, right: 0, top: 0, bottom: 0 });
    // Motif hints: flags with the decorations bit, decorations none.
    assert.match(await xprop(display, id, '_MOTIF_WM_HINTS'), /=\s*0x[0-9a-f]*[2367abef],\s*0x[0-9a-f]+,\s*0x0\b/);
  });

  test('the capsule is always on top and not resizable', async () => {
    await waitFor('_NET_WM_STATE_ABOVE', () => above(display, id));
    const hints = await xprop(display, id, 'WM_NORMAL_HINTS');
    assert.match(hints, /minimum size: 352 by 60/);
    assert.match(hints, /maximum size: 352 by 60/);
  });

  test('Ctrl+Shift+F again restores the framed 1120 × 780 window, centred, not on top', async () => {
    await sendKeys(display, id, 'ctrl+shift+f');
    const g = await sizedAs(display, id, 1120, 780);
    await waitFor('ABOVE to be cleared', async () => !(await above(display, id)));
    const frame = await waitFor('the frame', async () => {
      const f = await frameExtents(display, id);
      return f.top > 0 && f;
    });
    const hints = await xprop(display, id, 'WM_NORMAL_HINTS');
    assert.match(hints, /minimum size: 760 by 560/);
    assert.doesNotMatch(hints, /maximum size/);
    const outer = { x: g.x - frame.left, y: g.y - frame.top,
      width: g.width + frame.left + frame.right, height: g.height + frame.top + frame.bottom };
    const centred = await waitFor('the window centred', async () => {
      const now = await windowGeometry(display, id);
      const cx = now.x - frame.left + outer.width / 2;
      const cy = now.y - frame.top + outer.height / 2;
      const slack = Math.max(frame.top + frame.bottom, frame.left + frame.right, 2);
      return Math.abs(cx - SCREEN.width / 2) <= slack && Math.abs(cy - SCREEN.height / 2) <= slack && now;
    }, { timeoutMs: 5000 });
    assert.ok(centred);
  });

  test('entering again goes back to the corner; the window was not kept elsewhere', async () => {
    await sendKeys(display, id, 'ctrl+shift+f');
    await sizedAs(display, id, 352, 60);
    await waitFor('the corner again', async () => {
      const now = await windowGeometry(display, id);
      return now.x === SCREEN.width - 352 - 24 && now.y === 24;
    }, { timeoutMs: 5000 });
    await sendKeys(display, id, 'ctrl+shift+f');
    await sizedAs(display, id, 1120, 780);
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });

  // Leaving mini mode holds 1120 × 780 for a few seconds against stale answers of the window
  // manager; the teacher's own resize in those seconds must win.
  test('a resize by hand right after leaving mini mode is kept', async () => {
    await sendKeys(display, id, 'ctrl+shift+f');
    await sizedAs(display, id, 352, 60);
    const told = tavlo.stderr.length;
    await sendKeys(display, id, 'ctrl+shift+f');
    const start = await sizedAs(display, id, 1120, 780);
    // Openbox resizes with Alt + right-button drag, from the corner nearest the pointer.
    const from = { x: start.x + start.width - 100, y: start.y + start.height - 100 };
    await x(display, 'xdotool', ['mousemove', String(from.x), String(from.y)]);
    await x(display, 'xdotool', ['keydown', 'alt']);
    await x(display, 'xdotool', ['mousedown', '3']);
    for (let step = 1; step <= 6; step++) {
      await x(display, 'xdotool', ['mousemove', String(from.x + 20 * step), String(from.y + 15 * step)]);
      await sleep(60);
    }
    await x(display, 'xdotool', ['mouseup', '3']);
    await x(display, 'xdotool', ['keyup', 'alt']);
    const dragged = await waitFor('the window resized by the drag', async () => {
      const g = await windowGeometry(display, id);
      return g.width > 1180 && g.height > 830 && g;
    });
    // Ended by the hand, or at the latest after its three seconds: either way a size it would
    // have put back is there by now.
    await waitFor('the hold of the asked size to end', () => tavlo.stderr.slice(told).includes('size hold of 1120x780 ended'));
    const now = await windowGeometry(display, id);
    assert.deepEqual({ width: now.width, height: now.height }, { width: dragged.width, height: dragged.height });
  });
});
