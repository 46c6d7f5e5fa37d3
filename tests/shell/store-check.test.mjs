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
import { findWindow, freshHome, sendKeys, startDisplay, startTavlo, stopDisplay, tavloBin, waitFor } from './support.mjs';
import { storedState, waitForState } from './support-page.mjs';
import { startAccessibility } from './support-accessibility.mjs';

const run = promisify(execFile);
const draws = (state) => (state?.history ?? []).filter((entry) => entry.kind === '点名').length;
const STORE_FILE = 'tavlo_tavlo.localhost_0.localstorage';
const storeFolder = (home) => join(home, 'data', 'tavlo', 'localstorage');
const mount = (args) => run('mount', args).then(() => true, () => false);

/** Draws `count` times by Ctrl+Enter; each draw's animation and save end before the next chord. */
async function drawTimes(display, id, home, count) {
  let state;
  for (let i = 1; i <= count; i++) {
    await sendKeys(display, id, 'ctrl+Return');
    state = await waitForState(home, `draw ${i} stored`, (s) => draws(s) === i, { timeoutMs: 60000 });
  }
  return state;
}

/** What the teacher had: classes and history as stored, after `count` draws and a normal close. */
async function teacherRecord(a11y, display, home, count = 2, as) {
  const { tavlo, id } = await a11y.startTavlo(display, { home, as });
  try {
    return await drawTimes(display, id, home, count);
  } finally {
    assert.equal(await tavlo.stop(), 0, tavlo.stderr);
  }
}

/** A start once the trouble is gone: the page shows the teacher's history, and after the close the store holds it all. */
async function startsWithRecord(a11y, display, home, before, what, as) {
  const { tavlo } = await a11y.startTavlo(display, { home, as });
  const shown = `历史记录 ${draws(before)}`;
  await a11y.waitFor(`${what}: the page showing "${shown}"`, (o) => o.role === 'push button' && o.name === shown)
    .catch(async (error) => { await tavlo.stop(); throw error; });
  assert.equal(await tavlo.stop(), 0, tavlo.stderr);
  assertAllThere(await storedState(home), before, what);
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

const isWarning = (o) => o.text?.includes('本机存储的数据文件已损坏');

/**
 * A start that must not open the engine: its dialog says why and names `folder`, no main window
 * opens, and it ends with 1 once the dialog is closed. Returns the program's stderr.
 */
async function refusedStart(a11y, display, tavlo, folder) {
  try {
    return await closeRefusal(a11y, display, tavlo, folder);
  } finally {
    await tavlo.stop();
  }
}

async function closeRefusal(a11y, display, tavlo, folder) {
  const dialog = await findWindow(display, 'Tavlo 无法启动');
  const said = (await a11y.windowWith('the dialog\'s text', (o) => o.role === 'label' && o.name.includes('Tavlo 没有启动')))
    .map((o) => o.name).join('\n');
  assert.ok(said.includes(folder), `the dialog says where: ${said}`);
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^Tavlo$'],
    { env: { ...process.env, DISPLAY: display.name } }).catch(() => ({ stdout: '' }));
  assert.equal(stdout.trim(), '', 'no main window');
  // A key that lands before the dialog has the keyboard is lost: close it again while it runs on.
  let sentAt = 0;
  await waitFor('the refused start to end', async () => {
    if (tavlo.child.exitCode !== null || tavlo.child.signalCode !== null) return true;
    if (Date.now() - sentAt > 5000) {
      sentAt = Date.now();
      await sendKeys(display, dialog, 'Escape').catch(() => {});
    }
    return false;
  }, { timeoutMs: 30000 });
  assert.equal(tavlo.child.exitCode, 1, tavlo.stderr);
  return tavlo.stderr;
}

describe('the store is checked before the engine opens it', () => {
  let display, a11y;
  const mounted = [];
  after(async () => {
    for (const at of mounted.reverse()) await run('umount', ['-l', at]).catch(() => {});
    a11y?.stop();
    await stopDisplay(display);
  });
  const ensureDisplay = async () => {
    display ??= await startDisplay({ width: 1400, height: 900 });
    a11y ??= await startAccessibility();
  };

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
    const before = await teacherRecord(a11y, display, home);
    const storeBefore = await storeFiles(home);

    // Full to the last byte: a start would find no room even for WebKit's journal.
    const fd = openSync(join(dataDir, 'filler'), 'w');
    for (const size of [1 << 20, 1 << 12, 1]) {
      const chunk = Buffer.alloc(size);
      try { for (;;) writeSync(fd, chunk); } catch { /* full at this size; go smaller */ }
    }
    closeSync(fd);
    const stderr = await refusedStart(a11y, display, startTavlo(display, home, a11y.env), dataDir);
    assert.match(stderr, new RegExp(`free on the disk of ${dataDir}`));
    assert.deepEqual(await storeFiles(home), storeBefore, 'the store as it was, every file');

    rmSync(join(dataDir, 'filler'));
    await startsWithRecord(a11y, display, home, before, 'after space is freed');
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
      const before = await teacherRecord(a11y, display, home);
      const file = join(storeFolder(home), STORE_FILE);
      // Into the file itself, once WebKit has let go: pages still in its journal would cover the damage.
      await storeFiles(home);
      // A storage process ending late may still hold its lock a moment: wait for it, as a reader does.
      await run('sqlite3', ['-cmd', '.timeout 10000', file, 'PRAGMA wal_checkpoint(TRUNCATE);']);
      assert.ok(!existsSync(`${file}-wal`), 'the journal is in the file');
      apply(file);
      const damaged = readFileSync(file);

      const { tavlo } = await a11y.startTavlo(display, { home });
      let warning;
      try {
        warning = await a11y.waitFor(`${damage}: the warning`, isWarning);
        await waitForState(home, `${damage}: the backup taken into the fresh store`, (s) => draws(s) === draws(before),
          { timeoutMs: 60000 });
        // The backup was saved and drawn before it reached the disk: a notice that went with a
        // save or a redraw would be gone by now.
        assert.ok(await a11y.has(isWarning), `${damage}: the warning stays`);
      } finally {
        assert.equal(await tavlo.stop(), 0, tavlo.stderr);
      }
      assert.match(tavlo.stderr, /local-storage store was damaged/, damage);
      const kept = readdirSync(storeFolder(home)).filter((n) => n.startsWith(`${STORE_FILE}.damaged-`) && !/-(wal|shm)$/.test(n));
      assert.equal(kept.length, 1, `${damage}: kept aside, named by date: ${readdirSync(storeFolder(home))}`);
      assert.deepEqual(readFileSync(join(storeFolder(home), kept[0])), damaged, `${damage}: kept as it was`);
      assert.ok(warning.text.includes(kept[0]), `${damage}: the warning names the kept file: ${warning.text}`);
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
    // Their program reaches only a session bus of their own.
    const teacher = { uid: NOBODY, gid: NOBODY };
    const theirs = await startAccessibility({ as: teacher });
    t.after(() => theirs.stop());
    const before = await teacherRecord(theirs, display, home, 2, teacher);

    const dataDir = join(home, 'data', 'tavlo');
    await run('chown', ['-R', 'root:root', dataDir]);
    await run('chmod', ['700', dataDir]);
    const stderr = await refusedStart(theirs, display, startTavlo(display, home, theirs.env, teacher), dataDir);
    assert.match(stderr, new RegExp(`cannot read ${dataDir}`));

    await run('chown', ['-R', `${NOBODY}:${NOBODY}`, dataDir]);
    await startsWithRecord(theirs, display, home, before, 'after the folder is given back', teacher);
    assert.ok(existsSync(join(storeFolder(home), STORE_FILE)));
  });
});
