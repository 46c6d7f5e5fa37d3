// The real window with a picture the page bakes in place of a painted shadow, and comparing
// pictures of it (ImageMagick) with what the engine paints.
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

/** How two pictures of the same box differ: the largest difference of a channel (0–255), and
 * how many pixels differ by more than 1 % (antialiasing and rounding stay below it). */
export async function pictureDifference(a, b) {
  // compare prints its figure on stderr, and exits 1 when the pictures differ.
  const metric = async (...args) => (await run('compare', [...args, a, b, 'null:']).catch((err) => err)).stderr;
  const peak = /\(([\d.e-]+)\)/.exec(await metric('-metric', 'PAE'));
  const pixels = /^\s*(\d+)/.exec(await metric('-metric', 'AE', '-fuzz', '1%'));
  assert.ok(peak && pixels, 'compare gave no figure');
  return { peak: Math.round(Number(peak[1]) * 255), pixels: Number(pixels[1]) };
}

/** The painted shadow (the picture with the `painted` rules against the one with `none`) and how
 * far the baked picture (no rules) is from it, each as `pictureDifference` gives it; `picture(css)`
 * takes the part of the window compared. */
export async function bakedAgainstPainted(picture, painted, none) {
  const baked = await picture('');
  const withShadow = await picture(painted);
  const without = await picture(none);
  return { shadow: await pictureDifference(withShadow, without), off: await pictureDifference(baked, withShadow) };
}

/** Writes the parts [[width, height, x, y], …] (physical pixels) of a picture to `file`: the first
 * two one above the other, beside the rest laid side by side. */
export async function joinParts(whole, parts, file) {
  const crops = parts.map(([w, h, left, top]) => ['(', whole, '-crop', `${w}x${h}+${left}+${top}`, '+repage', ')']);
  await run('convert', [...crops.slice(0, 2).flat(), '-append', ...crops.slice(2).flat(), '+append', file]);
}

/**
 * The real window at `scale` (100 % or 200 %) as it starts, once its page shows `selector`: the
 * baked pictures are the page's from its first picture.
 */
export async function bakedWindow(scale, selector) {
  const display = await startDisplay({ width: 1280 * scale, height: 900 * scale });
  const files = [];
  let tavlo;
  try {
    tavlo = await startAutomatedTavlo({ display, env: scale === 1 ? {} : { GDK_SCALE: String(scale) } });
    await tavlo.waitForPage('the page shown', (s) => !!document.querySelector(s), { timeoutMs: 30_000, args: [selector] });
  } catch (err) {
    await tavlo?.stop();
    await stopDisplay(display);
    throw err;
  }
  return {
    /**
     * The window in `theme` with `css` laid over the page, once painted: the file, and the box of
     * `selector` and the window's size in CSS pixels.
     */
    async picture(theme, css) {
      const seen = await tavlo.script(async (t, text, s) => {
        document.documentElement.dataset.theme = t;
        const style = document.getElementById('test-look') ?? document.head.appendChild(Object.assign(document.createElement('style'), { id: 'test-look' }));
        style.textContent = text;
        const frame = () => new Promise((ok) => requestAnimationFrame(ok));
        // The theme's colours fade in: every transition the change started has ended first.
        await frame();
        await Promise.all(document.getAnimations().filter((a) => a instanceof CSSTransition).map((a) => a.finished.catch(() => {})));
        // Then three frames: by then the last picture has been painted into the window.
        await frame(); await frame(); await frame();
        const r = document.querySelector(s).getBoundingClientRect();
        return { box: { x: r.x, y: r.y, width: r.width, height: r.height }, width: innerWidth, height: innerHeight };
      }, theme, css, selector);
      const file = join(tmpdir(), `tavlo-baked-${process.pid}-${files.length}.png`);
      files.push(file);
      await x(display, 'import', ['-window', String(tavlo.id), file]);
      return { file, ...seen };
    },
    /** A fresh file name for a part of a picture, removed with the window. */
    partFile() {
      const file = join(tmpdir(), `tavlo-baked-${process.pid}-${files.length}-part.png`);
      files.push(file);
      return file;
    },
    async stop() {
      for (const f of files) rmSync(f, { force: true });
      await tavlo.stop();
      await stopDisplay(display);
      removeHome(tavlo.home);
    },
  };
}
