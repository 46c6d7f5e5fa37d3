// The real build/tavlo on a scaled screen: GDK_SCALE=2 on 1920 × 1080 (200 %, 960 × 540 logical
// pixels) and on 2560 × 1440 (how a 1920 × 1080 whiteboard at 150 % is drawn before the system
// scales it down: 1280 × 720 logical). The framed window always fits the screen, maximised
// too; the capsule is the mini layout in physical pixels, in its corner.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  frameExtents, sendKeys, sleep, startDisplay, stopDisplay, waitFor, waitForRender, windowGeometry, x, startRenderedTavlo,
} from './support.mjs';
import { removeHome } from './support-page.mjs';

const CASES = [
  { what: '200 % on 1920 × 1080', screen: { width: 1920, height: 1080 }, scale: 2 },
  { what: '150 % of 1920 × 1080', screen: { width: 2560, height: 1440 }, scale: 2 },
];

/** The window with its frame, in physical pixels. */
async function outer(display, id) {
  const g = await windowGeometry(display, id);
  const f = await frameExtents(display, id);
  return { x: g.x - f.left, y: g.y - f.top, right: g.x + g.width + f.right, bottom: g.y + g.height + f.bottom, inner: g, frame: f };
}

const inside = (box, screen) => box.x >= 0 && box.y >= 0 && box.right <= screen.width && box.bottom <= screen.height;

for (const { what, screen, scale } of CASES) {
  describe(`at ${what}`, () => {
    let display, tavlo, id;

    before(async () => {
      display = await startDisplay(screen);
      ({ tavlo, id } = await startRenderedTavlo(display, { env: { GDK_SCALE: String(scale) }, settleMs: 1000 }));
    });
    after(async () => {
      await tavlo?.stop();
      await stopDisplay(display);
      if (tavlo) removeHome(tavlo.home);
    });

    test('the main window and its frame fit the screen', async () => {
      const box = await waitFor('the framed window on screen', async () => {
        const b = await outer(display, id);
        return b.frame.top > 0 && inside(b, screen) && b;
      }).catch(async () => assert.fail(`outside the screen: ${JSON.stringify(await outer(display, id))}`));
      assert.ok(box.inner.width >= screen.width * 0.6, `as large as the screen allows: ${JSON.stringify(box)}`);
    });

    test('maximised by a double click on its title bar, it fills the screen and shows the page', async () => {
      const box = await outer(display, id);
      await x(display, 'xdotool', ['mousemove', String(box.x + 120), String(box.y + Math.round(box.frame.top / 2))]);
      await sleep(200);
      await x(display, 'xdotool', ['click', '--repeat', '2', '--delay', '80', '1']);
      const full = await waitFor('the maximised window', async () => {
        const b = await outer(display, id);
        return b.right - b.x >= screen.width - 2 && b.bottom - b.y >= screen.height - 2 && b;
      });
      assert.ok(inside(full, screen), JSON.stringify(full));
      await waitForRender(display, id, 'the page in the maximised window');
    });

    test('the capsule is the mini layout times the scale, in the top-right corner', async () => {
      await sendKeys(display, id, 'ctrl+shift+f');
      const [w, h, m] = [352 * scale, 60 * scale, 24 * scale];
      const g = await waitFor('the capsule', async () => {
        const now = await windowGeometry(display, id);
        return now.width === w && now.height === h && now.x === screen.width - w - m && now.y === m && now;
      }).catch(async () => assert.fail(`capsule at ${JSON.stringify(await windowGeometry(display, id))}`));
      assert.ok(g);
      await waitForRender(display, id, 'the capsule drawn');
    });

    test('leaving mini mode brings back a window that fits the screen', async () => {
      await sendKeys(display, id, 'ctrl+shift+f');
      await waitFor('the framed window back on screen', async () => {
        const b = await outer(display, id);
        return b.frame.top > 0 && b.inner.width > 352 * scale && inside(b, screen);
      }).catch(async () => assert.fail(`outside the screen: ${JSON.stringify(await outer(display, id))}`));
      assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
    });
  });
}
