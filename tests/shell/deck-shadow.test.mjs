// The deck's outer shadow and the roll-call page's panels' are pictures per theme and pixel ratio
// that the build inlines (WebKit blurs a box's shadow anew under every repaint on the CPU, the
// first picture's included, and every repaint of the page area touches them). In the real window,
// at 100 % and 200 %, light and dark, each picture shows the pixels of the shadow it stands in
// for, all around its box.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { bakedAgainstPainted, bakedWindow, joinParts } from './support-pictures.mjs';

// Each box: the painted shadow and none laid over the page; `reach`, the farthest the darker
// theme's shadow reaches past the box, and `inside`, as far into it as its border and rounded
// corners: the pictures are of that ring alone, its four sides laid side by side. Above the deck
// the page area's edge cuts it off.
const BOXES = [
  {
    // Inside the deck, the reels' hubs are drawn a little differently from one picture to the next.
    name: 'deck', selector: '.deck', reach: 70, inside: 12,
    painted: '.deck { box-shadow: var(--shadow-deck), var(--deck-highlight); } .deck::before { display: none; }',
    none: '.deck { box-shadow: var(--deck-highlight); } .deck::before { display: none; }',
    // Painted over the deck's background, the picture darkens the antialiased pixels of the
    // rounded corners' edge by a few levels more than the painted shadow does: about 70–110
    // pixels at 100 %, twice that at 200 %. A wrong blur, offset, colour, slice, pixel ratio or
    // theme differs at hundreds to tens of thousands more.
    seen: { peak: 6, pixels: 5000 }, most: { peak: 16, pixels: 130 },
  },
  {
    // The round's panel, the lowest of the page's: the slices fit it whole. The panel above it
    // has its shadow in the ring too. On the dark theme's black page the panels' shadow does not show.
    themes: ['light'], name: 'panel', selector: '.classroom .round-panel', reach: 30, inside: 8,
    painted: '.classroom .panel { box-shadow: var(--shadow-card); } .classroom .panel::before { display: none; }',
    none: '.classroom .panel { box-shadow: var(--shadow-card-edge); } .classroom .panel::before { display: none; }',
    // The picture is within two levels of the painted shadow at every pixel.
    seen: { peak: 4, pixels: 5000 }, most: { peak: 3, pixels: 10 },
  },
];

for (const box of BOXES) for (const scale of [1, 2]) {
  describe(`the ${box.name}'s shadow at ${scale * 100} %`, () => {
    let win;
    before(async () => { win = await bakedWindow(scale, box.selector); });
    after(async () => { await win?.stop(); });

    /** The ring around the box's edge as the window shows it, with `css` laid over the page. */
    async function ringPicture(theme, css) {
      const { file: whole, box: r, width: innerWidth, height: innerHeight } = await win.picture(theme, css);
      // Whole pixels: [width, height, x, y] of each side of the ring.
      const left = Math.max(0, Math.floor(r.x) - box.reach), top = Math.max(0, Math.floor(r.y) - box.reach);
      const right = Math.min(innerWidth, Math.ceil(r.x + r.width) + box.reach), bottom = Math.min(innerHeight, Math.ceil(r.y + r.height) + box.reach);
      const [w, h] = [right - left, bottom - top];
      const band = {
        top: Math.ceil(r.y) + box.inside - top, bottom: bottom - Math.floor(r.y + r.height) + box.inside,
        left: Math.ceil(r.x) + box.inside - left, right: right - Math.floor(r.x + r.width) + box.inside,
      };
      const ring = [[w, band.top, left, top], [w, band.bottom, left, bottom - band.bottom], [band.left, h, left, top], [band.right, h, right - band.right, top]];
      const file = win.partFile();
      await joinParts(whole, ring.map((part) => part.map((v) => v * scale)), file);
      return file;
    }

    for (const theme of box.themes ?? ['light', 'dark']) {
      test(`${theme}: the picture matches the painted shadow`, async () => {
        const { shadow, off } = await bakedAgainstPainted((css) => ringPicture(theme, css), box.painted, box.none);
        assert.ok(shadow.peak >= box.seen.peak && shadow.pixels > box.seen.pixels, `the shadow is there to be matched: ${JSON.stringify(shadow)}`);
        assert.ok(off.peak <= box.most.peak && off.pixels <= box.most.pixels * scale, `the picture differs from the painted shadow: ${JSON.stringify(off)}`);
      });
    }
  });
}
