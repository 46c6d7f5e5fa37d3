// The mini capsule of the real build/tavlo floats over another program (a tiny GTK window
// standing in for the slide show) without ever taking its keyboard: clicks on the capsule act,
// the presenter remote's next key still reaches the slides.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  sendKeys, sleep, startDisplay, stopDisplay, waitFor, windowGeometry, x, startRenderedTavlo,
} from './support.mjs';
import { buildTestProgram, removeHome, startTestProgram, storedState, waitForState } from './support-page.mjs';

const SCREEN = { width: 1280, height: 1024 };

describe('the capsule over another program', () => {
  let display, tavlo, id, program, holder, capsule;

  before(async () => {
    program = await buildTestProgram('focus-holder');
    display = await startDisplay(SCREEN);
    ({ tavlo, id } = await startRenderedTavlo(display, { settleMs: 1000 }));
    await sendKeys(display, id, 'ctrl+shift+f');
    capsule = await waitFor('the capsule in its corner', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 352 && g.height === 60 && g.x === SCREEN.width - 352 - 24 && g;
    });
    holder = await startTestProgram(display, program.bin, [], 'focus holder');
    await x(display, 'xdotool', ['windowactivate', '--sync', holder.id]);
    await waitFor('the holder to have the keyboard', () => holder.output.includes('focus in'));
  });
  after(async () => {
    holder?.stop();
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
    program?.remove();
  });

  /** Both the X server's focus and the window manager's active window name the holder. */
  async function assertHolderHasFocus() {
    assert.equal((await x(display, 'xdotool', ['getwindowfocus'])).trim(), holder.id);
    const active = (await x(display, 'xprop', ['-root', '_NET_ACTIVE_WINDOW'])).match(/0x[0-9a-f]+/)?.[0];
    assert.equal(Number(active), Number(holder.id));
  }

  // Offsets from the capsule's right edge to the centres of its keys (8 px padding, 5 px gaps).
  const KEYS = { expand: 22, draw: 58, redraw: 94 };
  async function click(fromRight) {
    await x(display, 'xdotool', ['mousemove', String(capsule.x + capsule.width - fromRight), String(capsule.y + 30)]);
    await sleep(150);
    await x(display, 'xdotool', ['click', '1']);
  }

  /** Sends a key (xdotool's name) and waits for the holder to report it (GDK's name). */
  async function pressReachesHolder(key, gdkName) {
    const seen = holder.output.split(`key ${gdkName}\n`).length;
    await x(display, 'xdotool', ['key', key]);
    await waitFor(`${key} at the holder`, () => holder.output.split(`key ${gdkName}\n`).length > seen, { timeoutMs: 5000 })
      .catch((err) => assert.fail(`${err.message}; it saw ${JSON.stringify(holder.output)}`));
  }

  test('a click on the draw key draws and the other program keeps the keyboard', async () => {
    await click(KEYS.draw);
    await waitForState(tavlo.home, 'the draw stored', (s) => s.history.length === 1);
    await assertHolderHasFocus();
    await pressReachesHolder('Next', 'Page_Down');
  });

  test('the redraw key redraws the same way', async () => {
    await sleep(500);  // the capsule shows the result and its redraw key
    await click(KEYS.redraw);
    await waitForState(tavlo.home, 'the redraw stored', (s) => s.history.length === 2);
    await assertHolderHasFocus();
    await pressReachesHolder('Next', 'Page_Down');
  });

  test('the class list takes the keyboard while open and gives it back', async () => {
    const before = (await storedState(tavlo.home)).activeClassId;
    await x(display, 'xdotool', ['mousemove', String(capsule.x + 50), String(capsule.y + 30)]);
    await sleep(150);
    await x(display, 'xdotool', ['click', '1']);
    await sleep(800);  // the list is open
    await x(display, 'xdotool', ['key', 'Down']);
    await sleep(200);
    await x(display, 'xdotool', ['key', 'Return']);
    const after = await waitForState(tavlo.home, 'the other class chosen', (s) => s.activeClassId !== before);
    assert.ok(after.classes.some((c) => c.id === after.activeClassId));
    await assertHolderHasFocus();
    await pressReachesHolder('Prior', 'Page_Up');
  });

  test('the expand key brings the main window back, with the keyboard', async () => {
    await click(KEYS.expand);
    await waitFor('the normal window', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 1120 && g.height === 780;
    });
    await waitFor('the main window focused', async () => (await x(display, 'xdotool', ['getwindowfocus'])).trim() === id);
  });
});
