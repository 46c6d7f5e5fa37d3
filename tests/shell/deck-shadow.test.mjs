// The deck's outer shadow is a picture per theme and pixel ratio that the build inlines (WebKit
// blurs a box's shadow anew under every repaint on the CPU, the first picture's included, and
// every repaint of the page area touches the deck). In the real window, at 100 % and 200 %,
// light and dark, the picture shows the pixels of the shadow it stands in for, all around the deck.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { bakedAgainstPainted, bakedWindow, joinParts } from './support-pictures.mjs';

const PAINTED = '.deck { box-shadow: var(--shadow-deck), var(--deck-highlight); } .deck::before { display: none; }';
const NONE = '.deck { box-shadow: var(--deck-highlight); } .deck::before { display: none; }';
// The farthest the darker theme's shadow reaches past the deck (its lower layer's blur and
// offset), and as far into the deck as its border and rounded corners: the pictures are of that
// ring alone, its four sides laid side by side (inside it, the reels' hubs are drawn a little
// differently from one picture to the next). Above the deck the page area's edge cuts it off.
const REACH = 70;
const INSIDE = 12;

for (const scale of [1, 2]) {
  describe(`the deck's shadow at ${scale * 100} %`, () => {
    let win;
    before(async () => { win = await bakedWindow(scale, '.deck'); });
    after(async () => { await win?.stop(); });

    /** The ring around the deck's edge as the window shows it, with `css` laid over the page. */
    async function deckPicture(theme, css) {
      const { file: whole, box: r, width: innerWidth, height: innerHeight } = await win.picture(theme, css);
      // Whole pixels: [width, height, x, y] of each side of the ring.
      const left = Math.max(0, Math.floor(r.x) - REACH), top = Math.max(0, Math.floor(r.y) - REACH);
      const right = Math.min(innerWidth, Math.ceil(r.x + r.width) + REACH), bottom = Math.min(innerHeight, Math.ceil(r.y + r.height) + REACH);
      const [w, h] = [right - left, bottom - top];
      const band = {
        top: Math.ceil(r.y) + INSIDE - top, bottom: bottom - Math.floor(r.y + r.height) + INSIDE,
        left: Math.ceil(r.x) + INSIDE - left, right: right - Math.floor(r.x + r.width) + INSIDE,
      };
      const ring = [[w, band.top, left, top], [w, band.bottom, left, bottom - band.bottom], [band.left, h, left, top], [band.right, h, right - band.right, top]];
      const file = win.partFile();
      await joinParts(whole, ring.map((part) => part.map((v) => v * scale)), file);
      return file;
    }

    for (const theme of ['light', 'dark']) {
      test(`${theme}: the picture matches the painted shadow`, async () => {
        const { shadow, off } = await bakedAgainstPainted((css) => deckPicture(theme, css), PAINTED, NONE);
        assert.ok(shadow.peak >= 6 && shadow.pixels > 5000, `the shadow is there to be matched: ${JSON.stringify(shadow)}`);
        // Painted over the deck's background, the picture darkens the antialiased pixels of the
        // rounded corners' edge by a few levels more than the painted shadow does: about 70–110
        // pixels at 100 %, twice that at 200 %. A wrong blur, offset, colour, slice, pixel ratio
        // or theme differs at hundreds to tens of thousands more.
        assert.ok(off.peak <= 16 && off.pixels <= 130 * scale, `the picture differs from the painted shadow: ${JSON.stringify(off)}`);
      });
    }
  });
}
