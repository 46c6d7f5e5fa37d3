// Kill probe: how often a roll-call draw survives Tavlo being killed shortly after the draw's
// commit, measured in the real build/tavlo under Xvfb + openbox. Each trial starts Tavlo in a
// fresh home, draws by Ctrl+Enter, kills it the case's way, starts it again and looks for the
// draw in the stored record. Prints figures; asserts nothing.
//   node bench/kill-probe.mjs [--trials N] [--case NAME]
// The commit is the end of the draw animation (1.12 s at the default speed) after the key press
// that visibly started it.
import { spawn, execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import {
  findWindow, freshHome, readLocalStorage, sendKeys, sleep, startDisplay, stopDisplay, tavloBin, waitForRender,
} from '../tests/shell/support.mjs';

const run = promisify(execFile);
const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const TRIALS = Number(argAfter('--trials')) || 20;
const ONLY = argAfter('--case');
const ANIMATION_MS = 1120;
const STORE_KEY = 'tavlo_web_v41_state';

const killUi = (signal) => (t) => t.child.kill(signal);
const killGroup = (signal) => (t) => { try { process.kill(-t.child.pid, signal); } catch { /* already gone */ } };

const CASES = [
  { name: 'SIGKILL of the UI process, 0.2 s after the commit', afterMs: 200, kill: killUi('SIGKILL') },
  { name: 'SIGTERM of the process group, 0.2 s after', afterMs: 200, kill: killGroup('SIGTERM') },
  { name: 'SIGTERM of the process group, 1 s after', afterMs: 1000, kill: killGroup('SIGTERM') },
  { name: 'SIGKILL of the process group, 0.2 s after', afterMs: 200, kill: killGroup('SIGKILL') },
  { name: 'SIGKILL of the process group, 1 s after', afterMs: 1000, kill: killGroup('SIGKILL') },
  {
    name: 'normal close (SIGTERM to the UI) 0.2 s after, then SIGKILL of the group',
    afterMs: 200,
    kill: async (t) => {
      t.child.kill('SIGTERM');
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

async function shot(display, id) {
  const { stdout } = await run('import', ['-window', id, 'rgb:-'], { env: { ...process.env, DISPLAY: display.name }, encoding: 'buffer', maxBuffer: 64 << 20 });
  return stdout;
}

/** Presses Ctrl+Enter until the deck visibly moves; returns when that press happened. */
async function startDraw(display, id) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const before = await shot(display, id);
    const pressedAt = Date.now();
    await sendKeys(display, id, 'ctrl+Return');
    await sleep(250);
    if (!before.equals(await shot(display, id))) return pressedAt;
    await sleep(2000);  // not wired yet, or ignored: the animation would have shown by now
  }
  throw new Error('the draw never started');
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
  const pressedAt = await startDraw(display, id);
  await sleep(Math.max(0, pressedAt + ANIMATION_MS + kase.afterMs - Date.now()));
  await kase.kill(first);
  await Promise.race([first.exited, sleep(15000)]);
  killGroup('SIGKILL')(first);  // whatever a case left running
  await sleep(300);

  const second = start(display, home);
  const again = await findWindow(display, 'Tavlo');
  await waitForRender(display, again);
  await sleep(2500);  // start-up settles and saves what it took
  second.child.kill('SIGTERM');
  await Promise.race([second.exited, sleep(15000)]);
  killGroup('SIGKILL')(second);
  const text = await readLocalStorage(home, STORE_KEY).catch(() => null);
  return drawStored(text && JSON.parse(text));
}

const display = await startDisplay({ width: 1600, height: 1000 });
try {
  console.log(`kill probe: ${TRIALS} trials per case, build/tavlo under Xvfb + openbox`);
  for (const kase of CASES.filter((c) => !ONLY || c.name.includes(ONLY))) {
    let lost = 0, failed = 0;
    for (let i = 0; i < TRIALS; i++) {
      try {
        if (!(await trial(display, kase))) lost += 1;
      } catch (err) {
        failed += 1;
        console.log(`  trial ${i + 1}: ${err.message}`);
      }
    }
    console.log(`${kase.name}: lost ${lost} of ${TRIALS - failed}${failed ? ` (${failed} trials did not run)` : ''}`);
  }
} finally {
  await stopDisplay(display);
}
