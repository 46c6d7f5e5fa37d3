// Kill probe: how often a roll-call draw survives Tavlo being killed shortly after the draw's
// commit, measured in the real build/tavlo under Xvfb + openbox. Each trial starts Tavlo in a
// fresh home, draws by Ctrl+Enter, kills it the case's way, starts it again and looks for the
// draw in the stored record. Prints figures; asserts nothing.
//   node bench/kill-probe.mjs [--trials N] [--case NAME]
// The commit is seen from outside: the sidebar's counts change in the task that saves the draw,
// while nothing reaches the disk until WebKit writes the store about half a second later. A
// small X client (bench/native/region_change) watches the sidebar and sends the signal itself,
// as a screenshot tool started per picture takes hundreds of milliseconds on a busy machine. A
// draw counts as kept when the next start shows it (the stored record after that start ended
// and all its processes were gone), whether local storage or a backup brought it back.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  findWindow, freshHome, readLocalStorage, repoRoot, sendKeys, sleep, startDisplay, stopDisplay, tavloBin, waitForRender,
} from '../tests/shell/support.mjs';

const run = promisify(execFile);
const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const TRIALS = Number(argAfter('--trials')) || 20;
const ONLY = argAfter('--case');
const STORE_KEY = 'tavlo_web_v41_state';

const killGroup = (signal) => (t) => { try { process.kill(-t.child.pid, signal); } catch { /* already gone */ } };

// The first signal goes from the watcher, `afterMs` after it saw the commit; `then` follows.
const CASES = [
  { name: 'SIGKILL of the UI process, 0.2 s after the commit', afterMs: 200, signal: 9, group: false },
  { name: 'SIGTERM of the process group, 0.2 s after', afterMs: 200, signal: 15, group: true },
  { name: 'SIGTERM of the process group, 1 s after', afterMs: 1000, signal: 15, group: true },
  { name: 'SIGKILL of the process group, 0.2 s after', afterMs: 200, signal: 9, group: true },
  { name: 'SIGKILL of the process group, 1 s after', afterMs: 1000, signal: 9, group: true },
  {
    name: 'normal close (SIGTERM to the UI) 0.2 s after, then SIGKILL of the group',
    afterMs: 200, signal: 15, group: false,
    then: async (t) => {
      await t.exited;
      killGroup('SIGKILL')(t);
    },
  },
];

function start(display, home) {
  const env = {
    ...process.env, DISPLAY: display.name, HOME: home, XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'runtime'),
    GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1',
  };
  delete env.WAYLAND_DISPLAY;
  // Its own process group, as a desktop session's programs are: the group kill reaches WebKit's processes too.
  const child = spawn(tavloBin, [], { env, stdio: 'ignore', detached: true });
  const exited = new Promise((ok) => child.once('exit', ok));
  return { child, exited };
}

const watcherBin = join(repoRoot, 'build', 'bench-native', 'region_change');

async function buildWatcher() {
  await run('cmake', ['-S', join(repoRoot, 'bench', 'native'), '-B', join(repoRoot, 'build', 'bench-native'), '-DCMAKE_BUILD_TYPE=RelWithDebInfo']);
  await run('cmake', ['--build', join(repoRoot, 'build', 'bench-native'), '-j4', '--target', 'region_change']);
}

// The sidebar: its class and history counts change only when a draw is committed.
const SIDEBAR = '220x1000+0+0';

/**
 * Draws by Ctrl+Enter with the watcher on the sidebar, which sends the case's signal `afterMs`
 * after the commit showed; a press that started nothing is tried again. Resolves with the
 * watcher's figures.
 */
async function drawAndKill(display, id, t, kase) {
  for (let attempt = 0; attempt < 4; attempt++) {
    const watcher = spawn(watcherBin, ['--window', id, '--region', SIDEBAR, '--after-ms', String(kase.afterMs),
      '--signal', String(kase.signal), '--target', String(kase.group ? -t.child.pid : t.child.pid), '--timeout-ms', '8000'],
    { env: { ...process.env, DISPLAY: display.name }, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    watcher.stdout.on('data', (chunk) => { out += chunk; });
    const ended = new Promise((ok) => watcher.once('exit', ok));
    while (!out.includes('ready') && watcher.exitCode === null) await sleep(10);
    await sendKeys(display, id, 'ctrl+Return');
    if (await ended === 0) return JSON.parse(out.slice(out.indexOf('{')));
  }
  throw new Error('no draw committed');
}

// A member of the group still running; the dead wait as zombies here, since nothing reaps them.
function groupAlive(t) {
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let stat;
    try { stat = readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch { continue; }
    const [state, , pgrp] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(pgrp) === t.child.pid && state !== 'Z') return true;
  }
  return false;
}

/** A normal close that waits for WebKit's processes to end by themselves, as at the end of a lesson. */
async function closeAndWait(t) {
  t.child.kill('SIGTERM');
  const deadline = Date.now() + 20000;
  while (groupAlive(t) && Date.now() < deadline) await sleep(100);
  killGroup('SIGKILL')(t);
}

const drawStored = (state) => (state?.history ?? []).some((entry) => entry.kind === '点名');

// Today's first save is backed up at once; a backup from earlier today makes the draw an
// ordinary save, so only the close path can keep it. It holds a record without classes, which
// start-up takes in place of the empty store (the demonstration roster then stands in).
function earlierBackupToday(home) {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  const name = `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}_00-00-01_close.json`;
  const dir = join(home, 'data', 'tavlo', 'backups');
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, name), JSON.stringify({ savedAt: 1 }));
}

async function trial(display, kase) {
  const home = freshHome();
  earlierBackupToday(home);
  const first = start(display, home);
  const id = await findWindow(display, 'Tavlo');
  await waitForRender(display, id);
  await sleep(1000);
  const seen = await drawAndKill(display, id, first, kase);
  if (kase.then) await kase.then(first);
  // What a case leaves running (WebKit's processes after the UI alone was killed) ends by itself,
  // as it would on the teacher's desktop; only what is still there after that is killed.
  for (const until = Date.now() + 15000; groupAlive(first) && Date.now() < until;) await sleep(50);
  killGroup('SIGKILL')(first);
  for (const until = Date.now() + 5000; groupAlive(first) && Date.now() < until;) await sleep(50);
  const storedAfterKill = drawStored(await storedState(home));
  const backedUp = backupsHoldingDraw(home);

  const second = start(display, home);
  const again = await findWindow(display, 'Tavlo');
  await waitForRender(display, again);
  await sleep(2500);  // start-up settles and saves what it took
  await closeAndWait(second);
  return { kept: drawStored(await storedState(home)), storedAfterKill, backedUp, seen };
}

async function storedState(home) {
  const text = await readLocalStorage(home, STORE_KEY).catch(() => null);
  return text && JSON.parse(text);
}

function backupsHoldingDraw(home) {
  const dir = join(home, 'data', 'tavlo', 'backups');
  return readdirSync(dir).filter((name) => {
    try { return drawStored(JSON.parse(readFileSync(join(dir, name), 'utf8'))); } catch { return false; }
  });
}

// Median and most of one of the watcher's figures.
function spread(list, key) {
  if (list.length === 0) return 'nothing';
  const sorted = list.map((item) => item[key]).sort((a, b) => a - b);
  return `${Math.round(sorted[Math.floor(sorted.length / 2)])} ms median, ${Math.round(sorted.at(-1))} at most`;
}

await buildWatcher();
const display = await startDisplay({ width: 1600, height: 1000 });
try {
  console.log(`kill probe: ${TRIALS} trials per case, build/tavlo under Xvfb + openbox`);
  for (const kase of CASES.filter((c) => !ONLY || c.name.includes(ONLY))) {
    let lost = 0, failed = 0, inStore = 0, inBackup = 0;
    const seen = [];
    for (let i = 0; i < TRIALS; i++) {
      try {
        const outcome = await trial(display, kase);
        seen.push(outcome.seen);
        if (outcome.storedAfterKill) inStore += 1;
        if (outcome.backedUp.length > 0) inBackup += 1;
        if (!outcome.kept) {
          lost += 1;
          console.log(`  trial ${i + 1} lost: in the store after the kill ${outcome.storedAfterKill}, backups holding it [${outcome.backedUp}]`);
        }
      } catch (err) {
        failed += 1;
        console.log(`  trial ${i + 1}: ${err.message}`);
      }
    }
    const ran = TRIALS - failed;
    console.log(`${kase.name}: lost ${lost} of ${ran}${failed ? ` (${failed} trials did not run)` : ''}; `
      + `right after the kill in local storage ${inStore}, in a backup ${inBackup}; key to commit ${spread(seen, 'changedAfterMs')}, `
      + `commit seen within ${spread(seen, 'withinMs')}, signal late by ${spread(seen, 'lateMs')}`);
  }
} finally {
  await stopDisplay(display);
}
