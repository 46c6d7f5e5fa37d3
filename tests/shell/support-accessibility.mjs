// Shell test support for reading the shipped build/tavlo from outside, as a screen reader does:
// a private session bus whose accessibility bus carries the program's windows, its page and its
// GTK dialogs (roles, names, texts, places on the screen). For the tests that must run the
// shipped program, where WebDriver is not let in: they wait on what the program shows, not on time.
//
//   const a11y = await startAccessibility();
//   const { tavlo, id } = await a11y.startTavlo(display, { home });  // its page is up and wired
//   await a11y.waitFor('the history count', (o) => o.role === 'push button' && o.name === '历史记录 2');
//   a11y.stop();
import { execFile, spawn } from 'node:child_process';
import { chmodSync, chownSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { buildTestProgram } from './support-page.mjs';
import { findWindow, startTavlo, waitFor } from './support.mjs';

const run = promisify(execFile);
export const APP_NAME = 'io.github.tavlo.Tavlo';
/** The control page's draw button: once it is there, the page has run its start-up and wired its keys. */
export const DRAW_BUTTON = '▶ 点名';

/**
 * A private session bus, as dbus-run-session makes one: its address and a stop function.
 * `as` ({ uid, gid }) runs it as another user, for a program run as that user.
 */
export async function startSessionBus(as = {}) {
  // The accessibility bus it starts puts its socket in the runtime folder (else in ~/.cache, one
  // for all the buses of the user): a folder of its own keeps test runs side by side apart.
  const runtime = mkdtempSync(join(tmpdir(), 'tavlo-bus-'));
  if (as.uid !== undefined) chownSync(runtime, as.uid, as.gid);
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime };
  delete env.DISPLAY;
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'], env, ...as });
  let text = '';
  const address = await new Promise((ok, fail) => {
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) ok(text.split('\n')[0].trim());
    });
    daemon.once('exit', (code) => fail(new Error(`dbus-daemon exited (${code})`)));
  });
  return {
    address,
    stop: () => {
      daemon.kill('SIGTERM');
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}

/** Parses the reader's lines: depth, role, name, text, screen box, states. */
function parse(output) {
  return output.split('\n').filter(Boolean).map((line) => {
    const [depth, role, name, text, box, states] = line.split('\t');
    const [x, y, width, height] = (box ?? '').split(',').map(Number);
    return { depth: Number(depth), role, name, text, box: box ? { x, y, width, height } : null,
      states: new Set((states ?? '').split(',').filter(Boolean)) };
  });
}

/** The objects below `objects[index]` in the depth-first list, itself first. */
export function subtree(objects, index) {
  const end = objects.findIndex((o, i) => i > index && o.depth <= objects[index].depth);
  return objects.slice(index, end < 0 ? objects.length : end);
}

/** Starts a session bus with its accessibility bus, and builds the reader of tests/shell/accessible-tree.c. */
export async function startAccessibility({ as = {} } = {}) {
  const [bus, reader] = await Promise.all([startSessionBus(as), buildTestProgram('accessible-tree', ['atspi-2', 'gobject-2.0'])]);
  chmodSync(dirname(reader.bin), 0o755);  // for a reader run as that user
  return new Accessibility(bus, reader, as);
}

class Accessibility {
  constructor(bus, reader, as) {
    // The accessibility bus lets in only its own user: the reader runs as the bus does.
    Object.assign(this, { bus, reader, as });
    // GTK's bridge to the bus is off in the other tests' environment.
    this.env = { DBUS_SESSION_BUS_ADDRESS: bus.address, NO_AT_BRIDGE: '0' };
  }

  /** Every accessible object of the program named `app`, depth-first (its windows at depth 1). */
  async objects(app = APP_NAME) {
    const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: this.bus.address };
    delete env.DISPLAY;  // the bus's address comes from the session bus, not from an X display
    const { stdout } = await run(this.reader.bin, [app], { env, maxBuffer: 64 << 20, timeout: 20000, killSignal: 'SIGKILL', ...this.as });
    return parse(stdout);
  }

  /** Waits for an object that `match` accepts and returns it. */
  waitFor(what, match, { app, timeoutMs = 60000 } = {}) {
    return waitFor(what, async () => (await this.objects(app)).find(match), { timeoutMs });
  }

  /** Whether an object `match` accepts is there now. */
  async has(match, app) {
    return (await this.objects(app)).some(match);
  }

  /**
   * Waits for a window holding an object `match` accepts and returns the window's objects (the
   * window first). A GTK message dialog is named by its kind ("Warning"), not by its title.
   */
  windowWith(what, match, { app, timeoutMs = 60000 } = {}) {
    return waitFor(what, async () => {
      const objects = await this.objects(app);
      const found = objects.findIndex(match);
      if (found < 0) return null;
      const window = objects.findLastIndex((o, i) => i <= found && o.depth === 1);
      return subtree(objects, window);
    }, { timeoutMs });
  }

  /**
   * Starts build/tavlo (support.mjs startTavlo) on this bus and waits for its main window and
   * for the page's draw button: the page has loaded its record, rendered and wired its shortcuts.
   */
  async startTavlo(display, { home, env = {}, as } = {}) {
    const tavlo = startTavlo(display, home, { ...this.env, ...env }, as);
    const id = await findWindow(display, 'Tavlo');
    await this.waitFor('the control page', (o) => o.role === 'push button' && o.name === DRAW_BUTTON && o.states.has('showing'))
      .catch((error) => { throw new Error(`${error.message}\n${tavlo.stderr}`); });
    return { tavlo, id };
  }

  stop() {
    this.bus.stop();
    this.reader.remove();
  }
}
