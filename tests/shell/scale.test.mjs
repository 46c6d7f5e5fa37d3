// The real shell on a scaled screen: GDK_SCALE=2 on 1920 × 1080 (200 %, 960 × 540 logical
// pixels) and on 2560 × 1440 (how a 1920 × 1080 whiteboard at 150 % is drawn before the system
// scales it down: 1280 × 720 logical). The framed window always fits the screen, maximised
// too; the capsule is the mini layout in physical pixels, in its corner.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { frameExtents, sendKeys, startDisplay, stopDisplay, waitFor, windowGeometry, x } from './support.mjs';
import { doubleClick, removeHome } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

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

/** The page is laid out at the window's size in logical pixels, drawn at the screen's scale. */
async function pageFits(tavlo, scale) {
  let last;
  await waitFor('the page at the window\'s size', async () => {
    const g = await windowGeometry(tavlo.display, tavlo.id);
    const page = await tavlo.script(() => ({ scale: devicePixelRatio, width: innerWidth, height: innerHeight }));
    last = { window: g, page };
    // A maximised window may get an odd number of physical pixels: the page rounds its half up.
    return page.scale === scale && Math.abs(page.width * scale - g.width) < scale && Math.abs(page.height * scale - g.height) < scale;
  }).catch((err) => assert.fail(`${err.message}: ${JSON.stringify(last)}`));
}

const inside = (box, screen) => box.x >= 0 && box.y >= 0 && box.right <= screen.width && box.bottom <= screen.height;

for (const { what, screen, scale } of CASES) {
  describe(`at ${what}`, () => {
    let display, tavlo, id;

    before(async () => {
      display = await startDisplay(screen);
      tavlo = await startAutomatedTavlo({ display, env: { GDK_SCALE: String(scale) } });
      ({ id } = tavlo);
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
      const [px, py] = [box.x + 120, box.y + Math.round(box.frame.top / 2)];
      await x(display, 'xdotool', ['mousemove', String(px), String(py)]);
      await waitFor('the pointer on the title bar', async () =>
        (await x(display, 'xdotool', ['getmouselocation'])).startsWith(`x:${px} y:${py} `));
      await doubleClick(display);
      // Openbox gives the window the screen's size before it moves the frame to the corner: a
      // look in between sees the full size at the old place (16,67 1920x1061 on a busy machine).
      let last;
      await waitFor('the maximised window filling the screen', async () => {
        last = await outer(display, id);
        return last.right - last.x >= screen.width - 2 && last.bottom - last.y >= screen.height - 2 && inside(last, screen);
      }).catch((err) => assert.fail(`${err.message}: ${JSON.stringify(last)}`));
      await pageFits(tavlo, scale);
    });

    test('the capsule is the mini layout times the scale, in the top-right corner', async () => {
      await sendKeys(display, id, 'ctrl+shift+f');
      const [w, h, m] = [352 * scale, 60 * scale, 24 * scale];
      await waitFor('the capsule', async () => {
        const now = await windowGeometry(display, id);
        return now.width === w && now.height === h && now.x === screen.width - w - m && now.y === m && now;
      }).catch(async () => assert.fail(`capsule at ${JSON.stringify(await windowGeometry(display, id))}`));
      await pageFits(tavlo, scale);
      await tavlo.waitForElement('#miniPickBtn');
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
