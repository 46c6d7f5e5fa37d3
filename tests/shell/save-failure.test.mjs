// A save that cannot reach the disk is said, in the real build/tavlo: the data folder on a
// small file system that fills up, and the data folder made read-only. The warning stays while
// the teacher works on; once space or writing is back, the next change keeps everything.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { closeSync, mkdirSync, openSync, readFileSync, readdirSync, rmSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { freshHome, sendKeys, sleep, startDisplay, startRenderedTavlo, stopDisplay, waitFor, x } from './support.mjs';
import { storedState, waitForState } from './support-page.mjs';

const run = promisify(execFile);
const draws = (state) => (state?.history ?? []).filter((entry) => entry.kind === '点名').length;

/** Pixels of the warning's background in a screenshot of the window: the notice is showing. */
async function warningPixels(display, id) {
  const file = `/tmp/tavlo-warn-${process.pid}.png`;
  await x(display, 'import', ['-window', id, file]);
  const { stdout } = await run('convert', [file, '-fill', 'black', '+opaque', '#FFF4E5', '-fill', 'white', '-opaque', '#FFF4E5',
    '-format', '%[fx:round(mean*w*h)]', 'info:']);
  rmSync(file, { force: true });
  return Number(stdout.trim());
}
const warningShown = async (display, id) => (await warningPixels(display, id)) > 2000;

const mount = (args) => run('mount', args).then(() => true, () => false);

/** Fills the file system under `dir` to the last byte. */
function fill(dir) {
  const fd = openSync(join(dir, 'filler'), 'w');
  for (const size of [1 << 20, 1 << 12, 1]) {
    const chunk = Buffer.alloc(size);
    try { for (;;) writeSync(fd, chunk); } catch { /* full at this size; go smaller */ }
  }
  closeSync(fd);
}

async function draw(display, id) {
  await sendKeys(display, id, 'ctrl+Return');
  await sleep(2500);  // the animation, then the save
}

describe('a save that does not reach the disk', () => {
  let display;
  const mounted = [];
  after(async () => {
    for (const at of mounted.reverse()) await run('umount', ['-l', at]).catch(() => {});
    await stopDisplay(display);
  });

  /** A home whose data folder is a small file system of its own; null where mounting is refused. */
  async function smallDataFolder() {
    const home = freshHome();
    const dataDir = join(home, 'data', 'tavlo');
    mkdirSync(dataDir, { recursive: true });
    if (!(await mount(['-t', 'tmpfs', '-o', 'size=24m', 'tmpfs', dataDir]))) return null;
    mounted.push(dataDir);
    display ??= await startDisplay({ width: 1400, height: 900 });
    return { home, dataDir };
  }

  test('on a full file system the warning shows and stays, and the next change after space is freed saves', async (t) => {
    const folder = await smallDataFolder();
    if (!folder) { t.skip('mounting a small file system needs root (mount -t tmpfs); skipped'); return; }
    const { home, dataDir } = folder;
    const { tavlo, id } = await startRenderedTavlo(display, { home });
    try {
      await draw(display, id);
      await waitForState(home, 'the first draw stored', (s) => draws(s) === 1);
      assert.equal(await warningShown(display, id), false, 'no warning while saves land');
      fill(dataDir);
      await draw(display, id);
      await waitFor('the warning', () => warningShown(display, id), { timeoutMs: 30000 });
      await draw(display, id);  // the program works on
      assert.equal(draws(await storedState(home)), 1, 'nothing after the failure reached the store');
      assert.ok(await warningShown(display, id), 'the warning stays');
      rmSync(join(dataDir, 'filler'));
      await draw(display, id);
      await waitForState(home, 'every draw stored', (s) => draws(s) === 4);
      await waitFor('the warning to go', async () => !(await warningShown(display, id)), { timeoutMs: 30000 });
    } finally {
      assert.equal(await tavlo.stop(), 0, tavlo.stderr);
    }
  });

  test('in a read-only data folder the warning shows, and after writing is back nothing is lost', async (t) => {
    const folder = await smallDataFolder();
    if (!folder) { t.skip('mounting a small file system needs root (mount -t tmpfs); skipped'); return; }
    const { home, dataDir } = folder;
    const first = await startRenderedTavlo(display, { home });
    await draw(display, first.id);
    await waitForState(home, 'the first draw stored', (s) => draws(s) === 1);
    assert.equal(await first.tavlo.stop(), 0, first.tavlo.stderr);

    if (!(await mount(['--bind', dataDir, dataDir]))) { t.skip('bind mounts are refused here; skipped'); return; }
    mounted.push(dataDir);
    assert.ok(await mount(['-o', 'remount,bind,ro', dataDir]), 'the folder made read-only');
    const second = await startRenderedTavlo(display, { home });
    try {
      await draw(display, second.id);
      await waitFor('the warning', () => warningShown(display, second.id), { timeoutMs: 30000 });
      await draw(display, second.id);  // the program works on
      assert.ok(await mount(['-o', 'remount,bind,rw', dataDir]), 'writing back');
      await draw(display, second.id);
      await sleep(6000);  // the shell looks at the store after the save
    } finally {
      assert.equal(await second.tavlo.stop(), 0, second.tavlo.stderr);
    }
    // Whichever kept the last change, local storage or the backup written while saves failed,
    // the next start has all four draws.
    const third = await startRenderedTavlo(display, { home });
    await sleep(2000);
    assert.equal(await third.tavlo.stop(), 0, third.tavlo.stderr);
    const backups = join(dataDir, 'backups');
    const seen = readdirSync(backups).map((n) => `${n}: ${draws(JSON.parse(readFileSync(join(backups, n), 'utf8')))}`);
    assert.equal(draws(await storedState(home)), 4, seen.join('\n'));
  });
});
