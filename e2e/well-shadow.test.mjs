// The deck well's inner shadow, the deck's outer one and the roll-call page's panels' are
// pictures the build inlines (the
// engine blurs a box's shadows anew at every repaint, the first picture's included): the page
// shows them from its first picture, and each must look like the shadow it stands in for. In
// WebKit the shell tests (tests/shell/well-shadow.test.mjs, deck-shadow.test.mjs) check their
// pixels in the real window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, chromiumOnly } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const CLASS = { id: 'W1', title: '一班', students: [{ no: 1, name: '张三' }, { no: 2, name: '李四' }] };

// The largest difference of any colour channel between two PNG pictures, inside boxes of CSS
// pixels; decoded by the page itself, which has the pictures' pixel ratio.
async function largestDifference(page, a, b, boxes) {
  return page.evaluate(async ({ a, b, boxes }) => {
    const pixels = async (base64, box) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = document.createElement('canvas');
      canvas.width = picture.width; canvas.height = picture.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(picture, 0, 0);
      const r = picture.width / innerWidth;
      return ctx.getImageData(Math.round(box.x * r), Math.round(box.y * r), Math.round(box.width * r), Math.round(box.height * r)).data;
    };
    let most = 0;
    for (const box of boxes) {
      const [p, q] = [await pixels(a, box), await pixels(b, box)];
      for (let i = 0; i < p.length; i++) most = Math.max(most, Math.abs(p[i] - q[i]));
    }
    return most;
  }, { a: a.toString('base64'), b: b.toString('base64'), boxes });
}

// Each picture, the painted shadow and none, laid over the page; where the shadow shows: the box
// of `selector`, or the ring from `around` outside its edge to `inside` within (inside the deck,
// its reels' hubs are drawn a little differently from one picture to the next).
const PICTURES = [
  {
    name: 'well', selector: '.well', most: 2,
    painted: '.well { box-shadow: inset 0 3px 12px rgba(0, 0, 0, 0.5); } .well::before { display: none; }',
    none: '.well { box-shadow: none; } .well::before { display: none; }',
  },
  {
    // Painted over the deck's background, the picture darkens the antialiased edge of the rounded
    // corners by a few levels more than the painted shadow does.
    name: 'deck', selector: '.deck', around: 70, inside: 12, most: 12,
    painted: '.deck { box-shadow: var(--shadow-deck), var(--deck-highlight); } .deck::before { display: none; }',
    none: '.deck { box-shadow: var(--deck-highlight); } .deck::before { display: none; }',
  },
  {
    // The round's panel, the lowest of the page's; the panel above has its shadow in the ring too.
    // On the dark theme's black page the panels' shadow does not show.
    name: 'panel', selector: '.classroom .round-panel', around: 30, inside: 8, most: 4, themes: ['light'],
    painted: '.classroom .panel { box-shadow: var(--shadow-card); } .classroom .panel::before { display: none; }',
    none: '.classroom .panel { box-shadow: var(--shadow-card-edge); } .classroom .panel::before { display: none; }',
  },
];

for (const picture of PICTURES) for (const colorScheme of picture.themes ?? ['light', 'dark']) {
  test(`the baked ${picture.name} shadow shows the painted one's pixels (${colorScheme})`, chromiumOnly('the test browser never answers a WebDriver screenshot'), async () => {
    const { page, errors, close } = await openPage(browser, server, {
      state: { classes: [CLASS], activeClassId: 'W1', selected: 'cls:W1', soundOn: false }, colorScheme,
    });
    await page.waitForSelector(picture.selector);
    const boxes = await page.evaluate(({ selector, around, inside }) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      if (!around) return [{ x: r.x, y: r.y, width: r.width, height: r.height }];
      const x = Math.max(0, Math.floor(r.x) - around), y = Math.max(0, Math.floor(r.y) - around);
      const right = Math.min(innerWidth, Math.ceil(r.right) + around), bottom = Math.min(innerHeight, Math.ceil(r.bottom) + around);
      const [top, low, left, far] = [Math.ceil(r.y) + inside, Math.floor(r.bottom) - inside, Math.ceil(r.x) + inside, Math.floor(r.right) - inside];
      return [
        { x, y, width: right - x, height: top - y }, { x, y: low, width: right - x, height: bottom - low },
        { x, y, width: left - x, height: bottom - y }, { x: far, y, width: right - far, height: bottom - y },
      ];
    }, picture);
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
    const painted = await look(picture.painted);
    const none = await look(picture.none);
    const off = await largestDifference(page, baked, painted, boxes);
    assert.ok(off <= picture.most, `the picture matches the painted shadow: ${off}`);
    assert.ok(await largestDifference(page, painted, none, boxes) >= 4, 'the shadow is there to be matched');
    assert.deepEqual(errors, []);
    await close();
  });
}

// What the first picture paints for the deck, its well and the panels, in the style as it stands
// when the page's script has run: the shadows as their pictures, already decoded, and no blurred
// shadow.
for (const colorScheme of ['light', 'dark']) {
  test(`the first picture paints the deck's, the well's and the panels' shadows as their pictures (${colorScheme})`, async () => {
    const { page, errors, close } = await openPage(browser, server, {
      state: { classes: [CLASS], activeClassId: 'W1', selected: 'cls:W1', soundOn: false }, colorScheme,
    });
    const seen = await page.evaluate(async () => {
      const look = (selector) => {
        const box = document.querySelector(selector);
        const layer = getComputedStyle(box, '::before');
        return { shadow: getComputedStyle(box).boxShadow, picture: layer.borderImageSource, shown: layer.display };
      };
      const looks = { deck: look('.deck'), well: look('.well'), panel: look('.classroom .round-panel') };
      // Each picture decodes (a data address the style carries, no load that could miss a frame).
      for (const l of Object.values(looks)) {
        const url = /^url\("?(data:image\/png;base64,[^")]+)"?\)$/.exec(l.picture)?.[1];
        l.inline = !!url;
        if (url) { const image = new Image(); image.src = url; await image.decode(); l.width = image.naturalWidth; }
      }
      return looks;
    });
    for (const [name, l] of Object.entries(seen)) {
      assert.ok(l.inline && l.width > 0 && l.shown !== 'none', `${name}: its shadow's picture is inline and decodes: ${JSON.stringify(l)}`);
      // What is left painted has no blur: the deck's unblurred inner highlight, the panels' edge, or nothing.
      const blurs = [...l.shadow.matchAll(/(-?[\d.]+)px (-?[\d.]+)px (-?[\d.]+)px/g)].map((m) => Number(m[3]));
      assert.ok(blurs.every((b) => b === 0), `${name}: no blurred shadow is painted: ${l.shadow}`);
    }
    assert.ok(/inset/.test(seen.deck.shadow), `the deck keeps its inner highlight: ${seen.deck.shadow}`);
    assert.deepEqual(errors, []);
    await close();
  });
}
