// A save that cannot reach the disk is said, in the real shell: the data folder on a
// small file system that fills up, and the data folder made read-only. The warning stays while
// the teacher works on; once space or writing is back, the next change keeps everything.
// What the page shows and keeps is asked of the page; what reached the disk is read from the
// local-storage file itself.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { closeSync, mkdirSync, openSync, readFileSync, readdirSync, rmSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { freshHome, sendKeys, startDisplay, stopDisplay, waitFor } from './support.mjs';
import { storedState, waitForState } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const run = promisify(execFile);
const draws = (state) => (state?.history ?? []).filter((entry) => entry.kind === '点名').length;

/** The page's notice that a save did not reach the disk is showing. */
const warningShown = (tavlo) => tavlo.script(() => {
  const notice = document.querySelector('[data-notice="save-failed"]');
  return !!notice && notice.getClientRects().length > 0 && notice.textContent.includes('保存失败');
});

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

/** How many of the class are drawn, as its sidebar entry says ("3/20"). */
const drawnInClass = (tavlo) => tavlo.script(() =>
  Number.parseInt(document.querySelector('.side-item.active[data-class-id] .side-badge')?.textContent ?? '', 10));

/**
 * A draw by the keyboard, once the page shows it. (Its local storage is no witness: with the
 * folder read-only, WebKit keeps the database it could not write as it was.)
 */
async function draw(tavlo) {
  const before = await drawnInClass(tavlo);
  assert.ok(Number.isInteger(before), 'the class\'s entry shows its count');
  await sendKeys(tavlo.display, tavlo.id, 'ctrl+Return');
  await waitFor('the draw on the page', async () => (await drawnInClass(tavlo)) === before + 1);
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
    const tavlo = await startAutomatedTavlo({ display, home });
    try {
      await draw(tavlo);
      await waitForState(home, 'the first draw stored', (s) => draws(s) === 1);
      assert.equal(await warningShown(tavlo), false, 'no warning while saves land');
      fill(dataDir);
      await draw(tavlo);
      await waitFor('the warning', () => warningShown(tavlo), { timeoutMs: 30000 });
      await draw(tavlo);  // the program works on
      assert.equal(draws(await storedState(home)), 1, 'nothing after the failure reached the store');
      assert.ok(await warningShown(tavlo), 'the warning stays');
      rmSync(join(dataDir, 'filler'));
      await draw(tavlo);
      await waitForState(home, 'every draw stored', (s) => draws(s) === 4);
      await waitFor('the warning to go', async () => !(await warningShown(tavlo)), { timeoutMs: 30000 });
    } finally {
      assert.equal(await tavlo.stop(), 0, tavlo.stderr);
    }
  });

  test('in a read-only data folder the warning shows, and after writing is back nothing is lost', async (t) => {
    const folder = await smallDataFolder();
    if (!folder) { t.skip('mounting a small file system needs root (mount -t tmpfs); skipped'); return; }
    const { home, dataDir } = folder;
    const first = await startAutomatedTavlo({ display, home });
    await draw(first);
    await waitForState(home, 'the first draw stored', (s) => draws(s) === 1);
    assert.equal(await first.stop(), 0, first.stderr);

    if (!(await mount(['--bind', dataDir, dataDir]))) { t.skip('bind mounts are refused here; skipped'); return; }
    mounted.push(dataDir);
    assert.ok(await mount(['-o', 'remount,bind,ro', dataDir]), 'the folder made read-only');
    const second = await startAutomatedTavlo({ display, home });
    try {
      await draw(second);
      await waitFor('the warning', () => warningShown(second), { timeoutMs: 30000 });
      await draw(second);  // the program works on
      assert.ok(await mount(['-o', 'remount,bind,rw', dataDir]), 'writing back');
      await draw(second);
      // The last change is kept once the shell finds it on disk (the warning goes) or has it in
      // a backup; WebKit may keep the database it could not write closed until the next start.
      const inBackup = () => readdirSync(join(dataDir, 'backups'))
        .some((n) => draws(JSON.parse(readFileSync(join(dataDir, 'backups', n), 'utf8'))) === 4);
      await waitFor('the last change kept', async () => !(await warningShown(second)) || inBackup(), { timeoutMs: 30000 });
    } finally {
      assert.equal(await second.stop(), 0, second.stderr);
    }
    // Whichever kept the last change, local storage or the backup written while saves failed,
    // the next start has all four draws.
    const backups = join(dataDir, 'backups');
    const seen = () => readdirSync(backups).map((n) => `${n}: ${draws(JSON.parse(readFileSync(join(backups, n), 'utf8')))}`);
    const third = await startAutomatedTavlo({ display, home });
    try {
      await waitFor('the four draws on the started page', async () => (await drawnInClass(third)) === 4, { timeoutMs: 60000 })
        .catch(async (err) => assert.fail(`${err.message}: the page shows ${await drawnInClass(third)}, `
          + `${draws(await storedState(home))} stored; ${seen().join(', ')}`));
      // A record the page took from a backup reaches WebKit's store a moment after it shows.
      await waitForState(home, 'the four draws in local storage', (s) => draws(s) === 4, { timeoutMs: 30000 })
        .catch(async (err) => assert.fail(`${err.message}: ${draws(await storedState(home))} stored; ${seen().join(', ')}`));
    } finally {
      assert.equal(await third.stop(), 0, third.stderr);
    }
    assert.equal(draws(await storedState(home)), 4, seen().join('\n'));
  });
});
