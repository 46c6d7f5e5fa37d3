// Shell test support for driving the control page from outside: what the teacher does with
// the mouse (a file dragged in from another program, a button found on screen) and what the
// page keeps (its stored record, read while it runs).
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { readLocalStorage, repoRoot, sendKeys, sleep, waitFor, windowGeometry, x, xprop } from './support.mjs';

const run = promisify(execFile);
export const STORE_KEY = 'tavlo_web_v41_state';

/** The stored AppState, or null before the page first saved it. Safe while Tavlo runs. */
export async function storedState(home) {
  const text = await readLocalStorage(home, STORE_KEY).catch(() => null);
  return text ? JSON.parse(text) : null;
}

/** Waits until the stored state satisfies `check` (WebKit writes it about 0.5 s after a save). */
export async function waitForState(home, what, check, options = { timeoutMs: 20000 }) {
  return waitFor(what, async () => {
    const state = await storedState(home);
    return state && check(state) && state;
  }, options);
}

/** Builds one of the tests' small X11 programs (tests/shell/NAME.c, GTK) into a temporary folder. */
export async function buildTestProgram(name) {
  const dir = mkdtempSync(join(tmpdir(), `tavlo-${name}-`));
  const bin = join(dir, name);
  const flags = (await run('pkg-config', ['--cflags', '--libs', 'gtk+-3.0'])).stdout.trim().split(/\s+/);
  await run('cc', ['-o', bin, join(repoRoot, 'tests', 'shell', `${name}.c`), ...flags]);
  return { bin, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** Starts a test program; resolves once it printed "ready" and its window titled `title` is on screen. */
export async function startTestProgram(display, bin, args, title) {
  const child = spawn(bin, args, { env: { ...process.env, DISPLAY: display.name, GDK_BACKEND: 'x11' },
    stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.on('data', (chunk) => { out += chunk; });
  await waitFor(`the ${title} window`, () => out.includes('ready'));
  const id = await waitFor(`the ${title} id`, async () =>
    (await x(display, 'xdotool', ['search', '--onlyvisible', '--name', `^${title}$`]).catch(() => '')).split('\n')[0]);
  return {
    child, id,
    get output() { return out; },
    stop: () => { child.kill('SIGTERM'); },
  };
}

/**
 * Drags from the middle of `source` to the middle of window `target` with the primary button,
 * in small steps with pauses, so both sides of the XDND exchange have answered before the drop.
 */
export async function dragBetween(display, source, target) {
  const from = await windowGeometry(display, source);
  const to = await windowGeometry(display, target);
  const [sx, sy] = [from.x + (from.width >> 1), from.y + (from.height >> 1)];
  const [tx, ty] = [to.x + (to.width >> 1), to.y + (to.height >> 1)];
  await x(display, 'xdotool', ['mousemove', String(sx), String(sy)]);
  await sleep(200);
  await x(display, 'xdotool', ['mousedown', '1']);
  for (let step = 1; step <= 4; step++) {
    await x(display, 'xdotool', ['mousemove', String(sx + step * 8), String(sy + step * 8)]);
    await sleep(100);
  }
  for (let step = 1; step <= 10; step++) {
    const f = step / 10;
    await x(display, 'xdotool', ['mousemove', String(Math.round(sx + (tx - sx) * f)), String(Math.round(sy + (ty - sy) * f))]);
    await sleep(150);
  }
  for (let wiggle = 0; wiggle < 4; wiggle++) {
    await x(display, 'xdotool', ['mousemove', String(tx + (wiggle % 2) * 6), String(ty)]);
    await sleep(300);
  }
  await x(display, 'xdotool', ['mouseup', '1']);
}

/** A screenshot of the window as an RGB buffer with its size. */
export async function capture(display, id) {
  const file = join(tmpdir(), `tavlo-capture-${process.pid}-${id}.rgb`);
  await x(display, 'import', ['-window', id, '-depth', '8', `rgb:${file}`]);
  const g = await windowGeometry(display, id);
  try {
    const { readFileSync } = await import('node:fs');
    return { width: g.width, height: g.height, data: readFileSync(file) };
  } finally {
    rmSync(file, { force: true });
  }
}

/** Share of pixels (0..1) that differ noticeably between two captures of the same size. */
export function changedShare(a, b) {
  if (a.data.length !== b.data.length) return 1;
  let changed = 0;
  for (let i = 0; i < a.data.length; i += 3) {
    const d = Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
    if (d > 24) changed++;
  }
  return changed / (a.data.length / 3);
}

/** Centres of the runs along a row or column where the capture differs from `background`. */
export function runsAlong(shot, { row, column, from = 0, to, minLength = 8, matches }) {
  const length = row !== undefined ? shot.width : shot.height;
  const end = Math.min(to ?? length, length);
  const pixel = (i) => {
    const [px, py] = row !== undefined ? [i, row] : [column, i];
    const o = (py * shot.width + px) * 3;
    return [shot.data[o], shot.data[o + 1], shot.data[o + 2]];
  };
  const runs = [];
  let start = -1;
  for (let i = from; i <= end; i++) {
    const hit = i < end && matches(pixel(i));
    if (hit && start < 0) start = i;
    if (!hit && start >= 0) {
      if (i - start >= minLength) runs.push({ start, end: i - 1, centre: Math.round((start + i - 1) / 2) });
      start = -1;
    }
  }
  return runs;
}

/** Removes a test's home; best effort, as WebKit's helper processes may outlive Tavlo briefly. */
export function removeHome(home) {
  try {
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch {
    // a leftover folder in /tmp is harmless
  }
}

/** A capture once the view has stopped changing (animations, a re-render after a change). */
export async function stillCapture(display, id) {
  let previous = await capture(display, id);
  return waitFor('the view to be still', async () => {
    await sleep(500);
    const now = await capture(display, id);
    const still = changedShare(previous, now) < 0.002;
    previous = now;
    return still && now;
  }, { timeoutMs: 30000 });
}

/** The dialog the shell shows for the page's alert() or confirm(): titled "Tavlo", of the main window. */
export async function scriptDialog(display, main, { timeoutMs = 60000 } = {}) {
  return waitFor('the page\'s dialog', async () => {
    const ids = (await x(display, 'xdotool', ['search', '--onlyvisible', '--name', '^Tavlo$']).catch(() => ''))
      .split('\n').filter((id) => id && id !== main);
    for (const id of ids) {
      const transient = (await xprop(display, id, 'WM_TRANSIENT_FOR')).match(/window id # (0x[0-9a-f]+)/i);
      if (transient && Number(transient[1]) === Number(main)) return id;
    }
    return null;
  }, { timeoutMs });
}

/** Answers that dialog with one key (Return for 确定, Escape to cancel) and waits for it to go. */
export async function answerScriptDialog(display, dialog, key) {
  const open = async () =>
    (await x(display, 'xdotool', ['search', '--onlyvisible', '--name', '^Tavlo$']).catch(() => '')).split('\n').includes(dialog);
  // A key that lands before the dialog has the keyboard is lost: answer again while it stays.
  let answeredAt = 0;
  await waitFor('the dialog to go', async () => {
    if (!(await open())) return true;
    if (Date.now() - answeredAt > 5000) {
      await sendKeys(display, dialog, key);
      answeredAt = Date.now();
    }
    return false;
  }, { timeoutMs: 60000 });
}

const near = (a, b, slack) => a.every((v, i) => Math.abs(v - b[i]) <= slack);

/**
 * The rows (runs with their centres) of the sidebar entries' icons, top to bottom, in a capture
 * of the main window: along the icons' columns every row unlike the sidebar's background.
 */
export function sidebarIconRows(shot, columns = [18, 34]) {
  const o = (8 * shot.width + 4) * 3;
  const background = [shot.data[o], shot.data[o + 1], shot.data[o + 2]];
  const band = { ...shot, width: 1, data: Buffer.alloc(shot.height * 3) };
  for (let row = 0; row < shot.height; row++) {
    for (let col = columns[0]; col <= columns[1]; col++) {
      const i = (row * shot.width + col) * 3;
      if (!near([shot.data[i], shot.data[i + 1], shot.data[i + 2]], background, 30)) band.data[row * 3] = 255;
    }
  }
  return runsAlong(band, { column: 0, from: 50, minLength: 6, matches: ([r]) => r === 255 });
}
