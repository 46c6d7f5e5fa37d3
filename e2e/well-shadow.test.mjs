// The deck well's inner shadow is painted once into a picture (the engine blurs a box's inset
// shadow anew at every repaint), given to the well at the next draw: the picture must look like the shadow it stands in for. In
// WebKit the shell test (tests/shell/well-shadow.test.mjs) checks it in the real window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, chromiumOnly } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const CLASS = { id: 'W1', title: '一班', students: [{ no: 1, name: '张三' }, { no: 2, name: '李四' }] };

// The largest difference of any colour channel between two PNG pictures, inside a box of CSS
// pixels; decoded by the page itself, which has the pictures' pixel ratio.
async function largestDifference(page, a, b, box) {
  return page.evaluate(async ({ a, b, box }) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = document.createElement('canvas');
      canvas.width = picture.width; canvas.height = picture.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(picture, 0, 0);
      const r = picture.width / innerWidth;
      return ctx.getImageData(Math.round(box.x * r), Math.round(box.y * r), Math.round(box.width * r), Math.round(box.height * r)).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let most = 0;
    for (let i = 0; i < p.length; i++) most = Math.max(most, Math.abs(p[i] - q[i]));
    return most;
  }, { a: a.toString('base64'), b: b.toString('base64'), box });
}

for (const colorScheme of ['light', 'dark']) {
  test(`the baked well shadow shows the painted one's pixels (${colorScheme})`, chromiumOnly('the test browser never answers a WebDriver screenshot'), async () => {
    const { page, errors, close } = await openPage(browser, server, {
      state: { classes: [CLASS], activeClassId: 'W1', selected: 'cls:W1', soundOn: false }, colorScheme,
    });
    // A draw once the picture is baked: its result draws the deck, which gives the well the picture.
    await page.waitForFunction(() => [...document.querySelectorAll('style')].some((s) => s.textContent.includes('--well-shadow:')));
    await page.click('#btnPick');
    // The paper has flown and gone (its canvas is emptied to no size).
    await page.waitForFunction(() => !!document.querySelector('.well.shadow-baked') && document.getElementById('confettiCanvas')?.width === 0);
    const box = await page.evaluate(() => {
      const r = document.querySelector('.well').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const look = async (css) => {
      await page.evaluate((text) => {
        const style = document.getElementById('test-look') ?? document.head.appendChild(Object.assign(document.createElement('style'), { id: 'test-look' }));
        style.textContent = text;
      }, css);
      // Any transition the change started has ended, and the last picture is painted.
      await page.evaluate(async () => {
        const frame = () => new Promise((ok) => requestAnimationFrame(ok));
        await frame();
        await Promise.all(document.getAnimations().filter((a) => a instanceof CSSTransition).map((a) => a.finished.catch(() => {})));
        await frame(); await frame();
      });
      return page.screenshot();
    };
    const baked = await look('');
    const painted = await look('.well.shadow-baked { box-shadow: inset 0 3px 12px rgba(0, 0, 0, 0.5); } .well::before { display: none; }');
    const none = await look('.well.shadow-baked { box-shadow: none; } .well::before { display: none; }');
    assert.ok(await largestDifference(page, baked, painted, box) <= 2, 'the picture matches the painted shadow');
    assert.ok(await largestDifference(page, painted, none, box) >= 4, 'the shadow is there to be matched');
    assert.deepEqual(errors, []);
    await close();
  });
}
