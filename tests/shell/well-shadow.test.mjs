// The deck well's inner shadow is a picture per pixel ratio that the build inlines (WebKit blurs
// a box's inset shadow anew under every repaint on the CPU, the first picture's included, and
// every frame of a draw repaints the well). In the real window, at 100 % and 200 %, light and dark, the
// picture shows the pixels of the shadow it stands in for.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { bakedAgainstPainted, bakedWindow, joinParts } from './support-pictures.mjs';

const PAINTED = '.well { box-shadow: inset 0 3px 12px rgba(0, 0, 0, 0.5); } .well::before { display: none; }';
const NONE = '.well { box-shadow: none; } .well::before { display: none; }';

// The shadow shows in the well's rim, around the cassette, which hides the rest of it: the
// pictures are of the rim alone, its four sides laid side by side, in CSS pixels.
const RIM = 14;
const rimSides = ({ width, height }) => [
  [width, RIM, 0, 0], [width, RIM, 0, height - RIM], [RIM, height, 0, 0], [RIM, height, width - RIM, 0],
];

for (const scale of [1, 2]) {
  describe(`the well's shadow at ${scale * 100} %`, () => {
    let win;
    before(async () => { win = await bakedWindow(scale, '.well'); });
    after(async () => { await win?.stop(); });

    /** The well's rim as the window shows it, with `css` laid over the page, in physical pixels. */
    async function wellPicture(theme, css) {
      const { file: whole, box: r } = await win.picture(theme, css);
      const box = { x: Math.round(r.x * scale), y: Math.round(r.y * scale), width: Math.round(r.width), height: Math.round(r.height) };
      const file = win.partFile();
      await joinParts(whole, rimSides(box).map(([w, h, dx, dy]) => [w * scale, h * scale, box.x + dx * scale, box.y + dy * scale]), file);
      return file;
    }

    for (const theme of ['light', 'dark']) {
      test(`${theme}: the picture matches the painted shadow`, async () => {
        const { shadow, off } = await bakedAgainstPainted((css) => wellPicture(theme, css), PAINTED, NONE);
        assert.ok(shadow.peak >= 4 && shadow.pixels > 500, `the shadow is there to be matched: ${JSON.stringify(shadow)}`);
        // At 200 % the antialiasing of the curved corners differs by a few levels at a few pixels.
        assert.ok(off.peak <= 8 && off.pixels <= 16, `the picture differs from the painted shadow: ${JSON.stringify(off)}`);
      });
    }
  });
}
