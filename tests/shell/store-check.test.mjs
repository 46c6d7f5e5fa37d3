// The store is checked before the engine opens it, in the real build/tavlo: a full disk and a
// data folder the user cannot read stop the start with a dialog and change nothing; a damaged
// local-storage database is kept aside and the page starts from the newest backup, saying so.
// In each, once the program has ended and space, permissions or the file are back in order,
// the teacher's classes and history are all there.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import {
  closeSync, existsSync, mkdirSync, openSync, readFileSync, readdirSync, readlinkSync, rmSync, truncateSync, writeFileSync,
  writeSync,
} from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  findWindow, freshHome, sendKeys, sleep, startDisplay, startRenderedTavlo, startTavlo, stopDisplay, tavloBin,
  waitFor, waitForRender, x,
} from './support.mjs';
import { storedState, waitForState } from './support-page.mjs';

const run = promisify(execFile);
const draws = (state) => (state?.history ?? []).filter((entry) => entry.kind === '点名').length;
const STORE_FILE = 'tavlo_tavlo.localhost_0.localstorage';
const storeFolder = (home) => join(home, 'data', 'tavlo', 'localstorage');
const mount = (args) => run('mount', args).then(() => true, () => false);

async function draw(display, id) {
  await sendKeys(display, id, 'ctrl+Return');
  await sleep(2500);  // the animation, then the save
}

/** What the teacher had: classes and history as stored, after `count` draws and a normal close. */
async function teacherRecord(display, home, count = 2) {
  const { tavlo, id } = await startRenderedTavlo(display, { home });
  for (let i = 0; i < count; i++) await draw(display, id);
  const state = await waitForState(home, 'the draws stored', (s) => draws(s) === count);
  assert.equal(await tavlo.stop(), 0, tavlo.stderr);
  return state;
}

/** Whether any process still has a file of the store open: WebKit's storage process outlives the program a moment. */
function storeInUse(home) {
  const folder = storeFolder(home);
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let fds = [];
    try { fds = readdirSync(`/proc/${pid}/fd`); } catch { continue; }
    for (const fd of fds) {
      try { if (readlinkSync(`/proc/${pid}/fd/${fd}`).startsWith(folder)) return true; } catch { /* closed meanwhile */ }
    }
  }
  return false;
}

/** The store's files and their bytes, once nothing holds them open. */
async function storeFiles(home) {
  await waitFor('WebKit to let go of the store', () => !storeInUse(home), { timeoutMs: 30000, everyMs: 200 });
  const folder = storeFolder(home);
  return Object.fromEntries(readdirSync(folder).sort().map((name) => [name, readFileSync(join(folder, name))]));
}

function assertAllThere(state, before, what) {
  assert.equal(draws(state), draws(before), `${what}: the history`);
  assert.deepEqual(state.history, before.history, `${what}: the history`);
  assert.deepEqual(state.classes, before.classes, `${what}: the classes`);
}

/** Pixels of the warning's background: a warning notice is showing in the window. */
async function warningShown(display, id) {
  const file = `/tmp/tavlo-store-warn-${process.pid}.png`;
  await x(display, 'import', ['-window', id, file]);
  const { stdout } = await run('convert', [file, '-fill', 'black', '+opaque', '#FFF4E5', '-fill', 'white', '-opaque', '#FFF4E5',
    '-format', '%[fx:round(mean*w*h)]', 'info:']);
  rmSync(file, { force: true });
  return Number(stdout.trim()) > 2000;
}

/** A start that must not open the engine: its dialog shows, no main window, and it ends with 1 once closed. */
async function refusedStart(display, tavlo) {
  const dialog = await findWindow(display, 'Tavlo 无法启动');
  await waitForRender(display, dialog, 'the dialog to draw');
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^Tavlo$'],
    { env: { ...process.env, DISPLAY: display.name } }).catch(() => ({ stdout: '' }));
  assert.equal(stdout.trim(), '', 'no main window');
  await sendKeys(display, dialog, 'Escape');
  assert.equal(await Promise.race([tavlo.exited(), sleep(15000).then(() => 'still running')]), 1, tavlo.stderr);
  return tavlo.stderr;
}

describe('the store is checked before the engine opens it', () => {
  let display;
  const mounted = [];
  after(async () => {
    for (const at of mounted.reverse()) await run('umount', ['-l', at]).catch(() => {});
    await stopDisplay(display);
  });
  const ensureDisplay = async () => { display ??= await startDisplay({ width: 1400, height: 900 }); };

  test('on a full disk it does not start, says so and where, and deletes nothing', async (t) => {
    const home = freshHome();
    const dataDir = join(home, 'data', 'tavlo');
    mkdirSync(dataDir, { recursive: true });
    if (!(await mount(['-t', 'tmpfs', '-o', 'size=24m', 'tmpfs', dataDir]))) {
      t.skip('mounting a small file system needs root (mount -t tmpfs); skipped');
      return;
    }
    mounted.push(dataDir);
    await ensureDisplay();
    const before = await teacherRecord(display, home);
    const storeBefore = await storeFiles(home);

    // Full to the last byte: a start would find no room even for WebKit's journal.
    const fd = openSync(join(dataDir, 'filler'), 'w');
    for (const size of [1 << 20, 1 << 12, 1]) {
      const chunk = Buffer.alloc(size);
      try { for (;;) writeSync(fd, chunk); } catch { /* full at this size; go smaller */ }
    }
    closeSync(fd);
    const stderr = await refusedStart(display, startTavlo(display, home));
    assert.match(stderr, new RegExp(`free on the disk of ${dataDir}`));
    assert.deepEqual(await storeFiles(home), storeBefore, 'the store as it was, every file');

    rmSync(join(dataDir, 'filler'));
    const { tavlo } = await startRenderedTavlo(display, { home });
    await sleep(2000);  // start-up settles; it would save a demo roster now if it had lost the record
    assert.equal(await tavlo.stop(), 0, tavlo.stderr);
    assertAllThere(await storedState(home), before, 'after space is freed');
  });

  test('a damaged store is kept aside and the page starts from the newest backup, saying so until dismissed', async () => {
    await ensureDisplay();
    const overwrite = (file, at, count) => {
      const bytes = readFileSync(file);
      for (let i = 0; i < count; i++) bytes[at + i] = (0xa5 ^ (i * 37)) & 0xff;
      writeFileSync(file, bytes);
    };
    const cases = [
      ['header bytes', (file) => overwrite(file, 0, 16)],
      ['bytes inside (the table page)', (file) => overwrite(file, 4096, 24)],
      ['cut to half', (file) => truncateSync(file, Math.floor(readFileSync(file).length / 2))],
      ['cut to 0', (file) => truncateSync(file, 0)],
    ];
    for (const [damage, apply] of cases) {
      const home = freshHome();
      const before = await teacherRecord(display, home);
      const file = join(storeFolder(home), STORE_FILE);
      // Into the file itself, once WebKit has let go: pages still in its journal would cover the damage.
      await storeFiles(home);
      await run('sqlite3', [file, 'PRAGMA wal_checkpoint(TRUNCATE);']);
      assert.ok(!existsSync(`${file}-wal`), 'the journal is in the file');
      apply(file);
      const damaged = readFileSync(file);

      const { tavlo, id } = await startRenderedTavlo(display, { home });
      try {
        await waitFor(`${damage}: the warning`, () => warningShown(display, id), { timeoutMs: 30000 });
        await waitForState(home, `${damage}: the backup taken into the fresh store`, (s) => draws(s) === draws(before));
        await sleep(1500);
        assert.ok(await warningShown(display, id), `${damage}: the warning stays`);
      } finally {
        assert.equal(await tavlo.stop(), 0, tavlo.stderr);
      }
      assert.match(tavlo.stderr, /local-storage store was damaged/, damage);
      const kept = readdirSync(storeFolder(home)).filter((n) => n.startsWith(`${STORE_FILE}.damaged-`) && !/-(wal|shm)$/.test(n));
      assert.equal(kept.length, 1, `${damage}: kept aside, named by date: ${readdirSync(storeFolder(home))}`);
      assert.deepEqual(readFileSync(join(storeFolder(home), kept[0])), damaged, `${damage}: kept as it was`);
      assertAllThere(await storedState(home), before, damage);
    }
  });

  test('a data folder the user cannot read stops the start, and once given back everything is there', async (t) => {
    const NOBODY = 65534;
    const probe = spawn('/bin/sh', ['-c', `test -x '${tavloBin}'`], { uid: NOBODY, gid: NOBODY });
    if (await new Promise((ok) => probe.once('exit', ok)) !== 0) {
      t.skip('another user cannot run build/tavlo from this checkout; skipped');
      return;
    }
    await ensureDisplay();
    const home = freshHome();
    await run('chown', ['-R', `${NOBODY}:${NOBODY}`, home]);
    // Root reads any folder: the teacher here is another user, and the folder is taken from them.
    const asTeacher = () => startTavlo(display, home, {}, { uid: NOBODY, gid: NOBODY });
    const first = asTeacher();
    const firstId = await findWindow(display, 'Tavlo');
    await waitForRender(display, firstId);
    await sleep(500);
    await draw(display, firstId);
    await draw(display, firstId);
    const before = await waitForState(home, 'the draws stored', (s) => draws(s) === 2);
    assert.equal(await first.stop(), 0, first.stderr);

    const dataDir = join(home, 'data', 'tavlo');
    await run('chown', ['-R', 'root:root', dataDir]);
    await run('chmod', ['700', dataDir]);
    const stderr = await refusedStart(display, asTeacher());
    assert.match(stderr, new RegExp(`cannot read ${dataDir}`));

    await run('chown', ['-R', `${NOBODY}:${NOBODY}`, dataDir]);
    const again = asTeacher();
    const againId = await findWindow(display, 'Tavlo');
    await waitForRender(display, againId);
    await sleep(2000);
    assert.equal(await again.stop(), 0, again.stderr);
    assertAllThere(await storedState(home), before, 'after the folder is given back');
    assert.ok(existsSync(join(storeFolder(home), STORE_FILE)));
  });
});
