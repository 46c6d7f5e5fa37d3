// Shell test support for driving the control page from outside: what the teacher does with
// the mouse (a file dragged in from another program), the page's script dialogs, and what the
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

/** Builds one of the tests' small programs (tests/shell/NAME.c, GTK by default) into a temporary folder. */
export async function buildTestProgram(name, libraries = ['gtk+-3.0']) {
  const dir = mkdtempSync(join(tmpdir(), `tavlo-${name}-`));
  const bin = join(dir, name);
  const flags = (await run('pkg-config', ['--cflags', '--libs', ...libraries])).stdout.trim().split(/\s+/);
  await run('cc', ['-o', bin, join(repoRoot, 'tests', 'shell', `${name}.c`), ...flags]);
  return { bin, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

let doubleClicker;

/** A double click with the primary button where the pointer is, its two clicks never apart (double-click.c). */
export async function doubleClick(display) {
  doubleClicker ??= buildTestProgram('double-click', ['x11', 'xtst']).then((program) => {
    process.on('exit', program.remove);
    return program;
  });
  const { bin } = await doubleClicker;
  await x(display, bin, []);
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

/** Removes a test's home; best effort, as WebKit's helper processes may outlive Tavlo briefly. */
export function removeHome(home) {
  try {
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch {
    // a leftover folder in /tmp is harmless
  }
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
