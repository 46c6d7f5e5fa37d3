// Shell test support: a private X display with a window manager, the real Tavlo binary in a
// throw-away home, and the X tools that look at its windows from outside.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const tavloBin = resolve(repoRoot, process.env.TAVLO_BIN ?? 'build/tavlo');

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

/** Polls until `probe` returns a truthy value; throws with `what` after `timeoutMs`. */
export async function waitFor(what, probe, { timeoutMs = 15000, everyMs = 100 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (err) {
      lastError = err;
    }
    await sleep(everyMs);
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ''}`);
}

export function exited(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve(child.exitCode);
  return new Promise((ok) => child.once('exit', (code) => ok(code)));
}

/** Ends `child` with `signal`, or SIGKILL after `graceMs`; resolves to its exit code. */
export async function stopProcess(child, { signal = 'SIGTERM', graceMs = 5000 } = {}) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return child?.exitCode ?? null;
  child.kill(signal);
  // The grace timer is cleared: a pending one would keep the test's process alive that long.
  let timer;
  const code = await Promise.race([exited(child), new Promise((ok) => { timer = setTimeout(ok, graceMs, 'timeout'); })]);
  clearTimeout(timer);
  if (code !== 'timeout') return code;
  child.kill('SIGKILL');
  return exited(child);
}

/** Runs an X tool against the display and returns its standard output. */
export async function x(display, tool, args) {
  // A server that stops answering must fail the test, not hang the whole run.
  const { stdout } = await run(tool, args, {
    env: { ...process.env, DISPLAY: display.name }, maxBuffer: 64 << 20, timeout: 60000, killSignal: 'SIGKILL',
  });
  return stdout;
}

// xdotool sends a key's press and release apart: on a busy machine the server can take a stalled
// sender for a held key and repeat its press. A test that holds a key turns repeats on itself.
const keyRepeatOff = (display) => x(display, 'xset', ['r', 'off']);

async function startWindowManager(display) {
  display.wm = spawn('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: display.name }, stdio: 'ignore' });
  await waitFor('openbox', async () => /_NET_SUPPORTING_WM_CHECK\(WINDOW\)/.test(
    await x(display, 'xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'])), { timeoutMs: 60000 });  // slow when the machine is busy
}

// Seen on a loaded machine: an X server that closed its -displayfd pipe without naming a display
// and kept running, which left a test waiting for ever. Give up on such a server after a while.
function readDisplayNumber(server, what, timeoutMs = 30000) {
  return new Promise((ok, fail) => {
    let text = '';
    const giveUp = (why) => {
      clearTimeout(timer);
      server.kill('SIGKILL');
      fail(new Error(`${what} ${why} before naming its display`));
    };
    const timer = setTimeout(() => giveUp(`took over ${timeoutMs / 1000} s`), timeoutMs);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = text.match(/^(\d+)\n/);
      if (match) {
        clearTimeout(timer);
        ok(`:${match[1]}`);
      }
    });
    server.stdout.once('end', () => { if (!/^\d+\n/.test(text)) giveUp('closed its display pipe'); });
    server.once('exit', (code) => { clearTimeout(timer); fail(new Error(`${what} exited (${code}) before naming its display`)); });
  });
}

/** Xvfb on a free display (-displayfd) with openbox; one monitor of the given size. */
export async function startDisplay({ width = 1920, height = 1080 } = {}) {
  for (let attempt = 1; ; attempt++) {
    // -noreset: a server resets when its last client leaves (xset's, below) and drops whoever
    // connects meanwhile: openbox then ended with "Failed to open the display", and a reset would
    // also undo the key repeat turned off for the tests.
    const server = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    const display = { server, width, height };
    try {
      display.name = await readDisplayNumber(server, 'Xvfb');
      await keyRepeatOff(display);
      await startWindowManager(display);
      return display;
    } catch (error) {
      display.wm?.kill('SIGKILL');
      server.kill('SIGKILL');
      if (attempt === 3) throw error;
      console.error(`# display: ${error.message}; starting another server`);
    }
  }
}

/** A 60 Hz modeline for any size; the dummy outputs accept whatever timing they are given. */
function modeline(width, height) {
  const [ht, vt] = [width + 160, height + 45];
  const clock = ((ht * vt * 60) / 1e6).toFixed(2);
  return [clock, width, width + 48, width + 80, ht, height, height + 3, height + 8, vt, '+hsync', '+vsync'].map(String);
}

/**
 * Xorg with the dummy video driver and its outputs DUMMY0, DUMMY1... placed as `monitors`
 * ({ width, height, x, y }, the first one primary): what GDK sees on a desk with a projector.
 */
export async function startDualDisplay(monitors = [{ width: 1920, height: 1080, x: 0, y: 0 }, { width: 1920, height: 1080, x: 1920, y: 0 }]) {
  // Seen on a loaded machine: a fresh Xorg that never serves its first xrandr request. One more
  // server is cheaper than a failed run.
  try {
    return await startDualDisplayOnce(monitors);
  } catch (error) {
    console.error(`# dual display: ${error.message}; starting another server`);
    return startDualDisplayOnce(monitors);
  }
}

async function startDualDisplayOnce(monitors) {
  const dir = mkdtempSync(join(tmpdir(), 'tavlo-xorg-'));
  const width = Math.max(...monitors.map((m) => m.x + m.width)) - Math.min(...monitors.map((m) => m.x));
  const height = Math.max(...monitors.map((m) => m.y + m.height)) - Math.min(...monitors.map((m) => m.y));
  const config = join(dir, 'xorg.conf');
  writeFileSync(config, `Section "Device"\n  Identifier "dummy"\n  Driver "dummy"\n  VideoRam 512000\nEndSection\n`
    + `Section "Monitor"\n  Identifier "monitor"\n  HorizSync 5.0-1000.0\n  VertRefresh 5.0-200.0\nEndSection\n`
    + `Section "Screen"\n  Identifier "screen"\n  Device "dummy"\n  Monitor "monitor"\n  DefaultDepth 24\n`
    + `  SubSection "Display"\n    Depth 24\n    Virtual ${width} ${height}\n  EndSubSection\nEndSection\n`);
  const server = spawn('Xorg', ['-displayfd', '1', '-config', config, '-configdir', dir, '-noreset', '-nolisten', 'tcp',
    '-logfile', join(dir, 'xorg.log')], { stdio: ['ignore', 'pipe', 'ignore'] });
  const display = { server, name: await readDisplayNumber(server, 'Xorg'), width, height, dir };
  try {
    await configureOutputs(display, monitors, width, height);
  } catch (error) {
    server.kill('SIGKILL');
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
  await keyRepeatOff(display);
  await startWindowManager(display);
  return display;
}

async function configureOutputs(display, monitors, width, height) {
  const layout = ['--fb', `${width}x${height}`];
  for (const [i, m] of monitors.entries()) {
    const mode = `tavlo-${m.width}x${m.height}`;
    await x(display, 'xrandr', ['--newmode', mode, ...modeline(m.width, m.height)]).catch(() => {});  // shared by equal sizes
    await x(display, 'xrandr', ['--addmode', `DUMMY${i}`, mode]);
    layout.push('--output', `DUMMY${i}`, '--mode', mode, '--pos', `${m.x}x${m.y}`, ...(i === 0 ? ['--primary'] : []));
  }
  await x(display, 'xrandr', layout);
  // GDK reads the server's cached output state; until a client polls, the new outputs stay unseen.
  await x(display, 'xrandr', ['--query']);
}

export async function stopDisplay(display) {
  if (!display) return;
  await stopProcess(display.wm);
  await stopProcess(display.server);
  if (display.dir) rmSync(display.dir, { recursive: true, force: true });
}

// Homes live until the test process ends: a test may restart Tavlo on the same one.
const homes = [];
process.on('exit', () => { for (const home of homes) rmSync(home, { recursive: true, force: true }); });

/** A fresh home with its own XDG folders; pass it to startTavlo again to see the same data. */
export function freshHome() {
  const home = mkdtempSync(join(tmpdir(), 'tavlo-home-'));
  homes.push(home);
  for (const sub of ['data', 'cache', 'config', 'runtime', 'Downloads']) mkdirSync(join(home, sub), { recursive: true, mode: 0o700 });
  return home;
}

/** Waits until a window shows a rendered page, not one flat colour; slow when the machine is busy. */
export function waitForRender(display, id, what = 'the page to render') {
  return waitFor(what, async () => (await screenshotColours(display, id)) > 50, { timeoutMs: 60000 });
}

/**
 * Starts Tavlo and waits for its main window to show a page. That its page has run its start-up
 * is known only from the page (support-accessibility.mjs startTavlo).
 */
export async function startRenderedTavlo(display, { home, env } = {}) {
  const tavlo = startTavlo(display, home, env);
  const id = await findWindow(display, 'Tavlo');
  await waitForRender(display, id);
  return { tavlo, id };
}

/** The environment Tavlo runs in: the display, and `home` with its XDG folders. */
export function tavloEnv(display, home, extraEnv = {}) {
  const env = {
    ...process.env, DISPLAY: display.name, HOME: home, XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'runtime'),
    GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1', ...extraEnv,
  };
  delete env.WAYLAND_DISPLAY;
  return env;
}

/**
 * Starts build/tavlo (or $TAVLO_BIN) on the display; `extraEnv` adds to or overrides its
 * environment, `as` ({ uid, gid }) runs it as another user.
 */
export function startTavlo(display, home = freshHome(), extraEnv = {}, as = {}) {
  const child = spawn(tavloBin, [], { env: tavloEnv(display, home, extraEnv), stdio: ['ignore', 'ignore', 'pipe'], ...as });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return {
    child, home,
    get stderr() { return stderr; },
    exited: () => exited(child),
    /** Ends it the way a desktop does (SIGTERM) and returns its exit code. */
    stop: () => stopProcess(child, { graceMs: 10000 }),
  };
}

/** The id of the visible top-level window whose title is exactly `title`. */
export async function findWindow(display, title, { timeoutMs = 60000 } = {}) {
  const pattern = `^${title.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;
  return waitFor(`a window titled "${title}"`, async () => {
    const ids = (await x(display, 'xdotool', ['search', '--onlyvisible', '--name', pattern]).catch(() => ''))
      .split('\n').filter(Boolean);
    return ids[0];
  }, { timeoutMs });
}

/** Position (absolute, of the inner area) and inner size, as xwininfo reports them. */
export async function windowGeometry(display, id) {
  const info = await x(display, 'xwininfo', ['-id', id]);
  const num = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return { x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height') };
}

/** Left, right, top, bottom frame sizes from the window manager (0s without a frame). */
export async function frameExtents(display, id) {
  const text = await x(display, 'xprop', ['-id', id, '_NET_FRAME_EXTENTS']);
  const m = text.match(/=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)/);
  return m ? { left: +m[1], right: +m[2], top: +m[3], bottom: +m[4] } : { left: 0, right: 0, top: 0, bottom: 0 };
}

export async function xprop(display, id, property) {
  return x(display, 'xprop', ['-id', id, property]);
}

/** Gives the window the keyboard focus and sends a key chord (GTK ignores `key --window`). */
export async function sendKeys(display, id, chord) {
  await x(display, 'xdotool', ['windowactivate', '--sync', id]);
  await x(display, 'xdotool', ['key', chord]);
}

/** Number of distinct colours in a screenshot of the window: 1 means blank. */
export async function screenshotColours(display, id, file = join(tmpdir(), `tavlo-shot-${process.pid}-${id}.png`)) {
  await x(display, 'import', ['-window', id, file]);
  try {
    return Number((await run('convert', [file, '-format', '%k', 'info:'])).stdout.trim());
  } finally {
    rmSync(file, { force: true });
  }
}

// The directory entries' own types, not a stat of each: WebKit's storage process may still be
// closing and remove its journal (-wal, -shm) between the listing and a stat.
function findFiles(dir, suffix) {
  let found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) found = found.concat(findFiles(path, suffix));
    else if (entry.name.endsWith(suffix)) found.push(path);
  }
  return found;
}

/**
 * The value WebKit stored under `key` in the origin's local storage (read after Tavlo has
 * stopped), or null. WebKit keeps the values as UTF-16 blobs in an SQLite file under the data folder.
 */
export async function readLocalStorage(home, key) {
  const files = findFiles(join(home, 'data', 'tavlo'), '.localstorage').filter((f) => f.includes('tavlo.localhost'));
  for (const file of files) {
    const sql = `SELECT hex(value) FROM ItemTable WHERE key = '${key.replace(/'/g, "''")}'`;
    // WebKit may still be writing while a test reads: wait for its lock instead of failing.
    const hex = (await run('sqlite3', ['-cmd', '.timeout 10000', file, sql])).stdout.trim();
    if (hex) return Buffer.from(hex, 'hex').toString('utf16le');
  }
  return null;
}
