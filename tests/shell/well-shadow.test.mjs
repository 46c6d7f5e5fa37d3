// The deck well's inner shadow is a picture the page bakes once it is up and gives the well at
// the next draw (WebKit blurs a box's inset shadow anew under every repaint on the CPU, and every
// frame of a draw repaints the well). In the real window, at 100 % and 200 %, light and dark, the
// picture shows the pixels of the shadow it stands in for.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDisplay, stopDisplay, x } from './support.mjs';
import { removeHome } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const run = promisify(execFile);
const PAINTED = '.well.shadow-baked { box-shadow: inset 0 3px 12px rgba(0, 0, 0, 0.5); } .well::before { display: none; }';
const NONE = '.well.shadow-baked { box-shadow: none; } .well::before { display: none; }';

/** How two pictures of the same box differ: the largest difference of a channel (0–255), and
 * how many pixels differ by more than 1 % (antialiasing and rounding stay below it). */
async function difference(a, b) {
  // compare prints its figure on stderr, and exits 1 when the pictures differ.
  const metric = async (...args) => (await run('compare', [...args, a, b, 'null:']).catch((err) => err)).stderr;
  const peak = /\(([\d.e-]+)\)/.exec(await metric('-metric', 'PAE'));
  const pixels = /^\s*(\d+)/.exec(await metric('-metric', 'AE', '-fuzz', '1%'));
  assert.ok(peak && pixels, 'compare gave no figure');
  return { peak: Math.round(Number(peak[1]) * 255), pixels: Number(pixels[1]) };
}

// The shadow shows in the well's rim, around the cassette, which hides the rest of it: the
// pictures are of the rim alone, its four sides laid side by side, in CSS pixels.
const RIM = 14;
const rimSides = ({ width, height }) => [
  [width, RIM, 0, 0], [width, RIM, 0, height - RIM], [RIM, height, 0, 0], [RIM, height, width - RIM, 0],
];

for (const scale of [1, 2]) {
  describe(`the well's shadow at ${scale * 100} %`, () => {
    let display, tavlo;
    const files = [];

    before(async () => {
      display = await startDisplay({ width: 1280 * scale, height: 900 * scale });
      tavlo = await startAutomatedTavlo({ display, env: scale === 1 ? {} : { GDK_SCALE: String(scale) } });
      // A draw once the picture is baked: its result draws the deck, which gives the well the picture.
      await tavlo.waitForPage('the picture baked', () => [...document.querySelectorAll('style')].some((s) => s.textContent.includes('--well-shadow:')), { timeoutMs: 30_000 });
      await tavlo.script(() => document.getElementById('btnPick').click());
      // The paper has flown and gone (its canvas is emptied to no size).
      await tavlo.waitForPage('the baked shadow', () => !!document.querySelector('.well.shadow-baked') && document.getElementById('confettiCanvas')?.width === 0, { timeoutMs: 30_000 });
    });
    after(async () => {
      for (const f of files) rmSync(f, { force: true });
      await tavlo?.stop();
      await stopDisplay(display);
      if (tavlo) removeHome(tavlo.home);
    });

    /** The well's rim as the window shows it, with `css` laid over the page, in physical pixels. */
    async function wellPicture(theme, css) {
      const box = await tavlo.script(async (t, text) => {
        document.documentElement.dataset.theme = t;
        const style = document.getElementById('test-look') ?? document.head.appendChild(Object.assign(document.createElement('style'), { id: 'test-look' }));
        style.textContent = text;
        const frame = () => new Promise((ok) => requestAnimationFrame(ok));
        // The theme's colours fade in: every transition the change started has ended first.
        await frame();
        await Promise.all(document.getAnimations().filter((a) => a instanceof CSSTransition).map((a) => a.finished.catch(() => {})));
        // Then three frames: by then the last picture has been painted into the window.
        await frame(); await frame(); await frame();
        const r = document.querySelector('.well').getBoundingClientRect();
        return {
          x: Math.round(r.x * devicePixelRatio), y: Math.round(r.y * devicePixelRatio), width: Math.round(r.width), height: Math.round(r.height),
        };
      }, theme, css);
      const whole = join(tmpdir(), `tavlo-well-${process.pid}-${files.length}.png`);
      const file = whole.replace(/\.png$/, '-well.png');
      files.push(whole, file);
      await x(display, 'import', ['-window', String(tavlo.id), whole]);
      const sides = rimSides(box).map(([w, h, dx, dy]) => ['(', whole, '-crop', `${w * scale}x${h * scale}+${box.x + dx * scale}+${box.y + dy * scale}`, '+repage', ')']);
      await run('convert', [...sides.slice(0, 2).flat(), '-append', ...sides.slice(2).flat(), '+append', file]);
      return file;
    }

    for (const theme of ['light', 'dark']) {
      test(`${theme}: the picture matches the painted shadow`, async () => {
        const baked = await wellPicture(theme, '');
        const painted = await wellPicture(theme, PAINTED);
        const none = await wellPicture(theme, NONE);
        const shadow = await difference(painted, none);
        const off = await difference(baked, painted);
        assert.ok(shadow.peak >= 4 && shadow.pixels > 500, `the shadow is there to be matched: ${JSON.stringify(shadow)}`);
        // At 200 % the antialiasing of the curved corners differs by a few levels at a few pixels.
        assert.ok(off.peak <= 8 && off.pixels <= 16, `the picture differs from the painted shadow: ${JSON.stringify(off)}`);
      });
    }
  });
}
