// One running copy per account: a second start of the real build/tavlo hands over to the first
// (through the session bus) or, with no bus, finds the first's lock and stops without opening.
import { spawn } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findWindow, freshHome, sendKeys, sleep, startDisplay, startRenderedTavlo, startTavlo, stopDisplay, waitFor,
  windowGeometry, x, xprop,
} from './support.mjs';
import { startAccessibility } from './support-accessibility.mjs';
import { buildTestProgram } from './support-page.mjs';

const withTimeout = (promise, ms, what) =>
  Promise.race([promise, sleep(ms).then(() => { throw new Error(`${what} did not happen within ${ms} ms`); })]);

const visibleMainWindows = async (display) =>
  (await x(display, 'xdotool', ['search', '--onlyvisible', '--name', '^Tavlo$']).catch(() => '')).split('\n').filter(Boolean);

describe('a second start with a session bus', () => {
  let display, a11y, first, id;

  before(async () => {
    display = await startDisplay({ width: 1600, height: 1000 });
    a11y = await startAccessibility();  // a session bus, and the page read from it: up and its keys wired
    ({ tavlo: first, id } = await a11y.startTavlo(display));
  });
  after(async () => {
    await first?.stop();
    a11y?.stop();
    await stopDisplay(display);
  });

  test('brings the minimised mini capsule back as the whole focused window and exits with 0', async () => {
    await sendKeys(display, id, 'ctrl+shift+f');
    await waitFor('the capsule', async () => (await windowGeometry(display, id)).width === 352);
    await x(display, 'xdotool', ['windowminimize', '--sync', id]);
    await waitFor('the minimised state', async () => /_NET_WM_STATE_HIDDEN/.test(await xprop(display, id, '_NET_WM_STATE')));

    const second = startTavlo(display, first.home, a11y.env);
    assert.equal(await withTimeout(second.exited(), 20000, 'the second copy ending'), 0, second.stderr);

    await waitFor('the window shown again', async () => !/_NET_WM_STATE_HIDDEN/.test(await xprop(display, id, '_NET_WM_STATE')));
    await waitFor('the whole window', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 1120 && g.height === 780;
    });
    await waitFor('the focus', async () => (await x(display, 'xdotool', ['getactivewindow'])).trim() === id);
    assert.deepEqual(await visibleMainWindows(display), [id], 'no second main window');
  });

  test('ends the startup notification the launcher began for the second start', async () => {
    const program = await buildTestProgram('startup-notices', ['x11']);
    const notices = spawn(program.bin, [], { env: { ...process.env, DISPLAY: display.name }, stdio: ['ignore', 'pipe', 'ignore'] });
    try {
      let seen = '';
      notices.stdout.on('data', (chunk) => { seen += chunk; });
      await waitFor('the notice watcher', () => seen.includes('ready'));
      const startupId = 'tavlo-second-start_TIME4242';
      const second = startTavlo(display, first.home, { ...a11y.env, DESKTOP_STARTUP_ID: startupId });
      assert.equal(await withTimeout(second.exited(), 20000, 'the second copy ending'), 0, second.stderr);
      await waitFor(`the notification ${startupId} ended`, () => seen.split('\n').includes(`remove: ID="${startupId}"`))
        .catch((error) => { throw new Error(`${error.message}; the display saw: ${seen}`); });
    } finally {
      notices.kill();
      program.remove();
    }
  });
});

describe('a second start without a session bus', () => {
  let display, first;
  const noBus = { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/tavlo-test-bus' };

  before(async () => {
    display = await startDisplay();
    ({ tavlo: first } = await startRenderedTavlo(display, { home: freshHome(), env: noBus }));
  });
  after(async () => {
    await first?.stop();
    await stopDisplay(display);
  });

  test('finds the lock held, says so on stderr and in a dialog, and ends without opening', async () => {
    const second = startTavlo(display, first.home, noBus);
    const dialog = await findWindow(display, 'Tavlo 已经在运行', { timeoutMs: 30000 });
    assert.match(second.stderr, /already running/);
    assert.equal((await visibleMainWindows(display)).length, 1, 'the second copy opened no main window');
    await sendKeys(display, dialog, 'Return');
    const code = await withTimeout(second.exited(), 15000, 'the second copy ending');
    assert.notEqual(code, 0);
    assert.equal(first.child.exitCode, null, 'the first copy runs on');
  });

  test('a start after the first copy ended opens normally', async () => {
    assert.equal(await first.stop(), 0);
    const { tavlo: next } = await startRenderedTavlo(display, { home: first.home, env: noBus });
    first = next;
    assert.equal((await visibleMainWindows(display)).length, 1);
  });
});
