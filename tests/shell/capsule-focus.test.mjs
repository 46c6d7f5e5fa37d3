// The mini capsule of the real shell floats over another program (a tiny GTK window
// standing in for the slide show) without ever taking its keyboard: clicks on the capsule act,
// the presenter remote's next key still reaches the slides.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { sendKeys, startDisplay, stopDisplay, waitFor, windowGeometry, x } from './support.mjs';
import { buildTestProgram, removeHome, startTestProgram } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

const SCREEN = { width: 1280, height: 1024 };

describe('the capsule over another program', () => {
  let display, tavlo, id, program, holder;

  before(async () => {
    program = await buildTestProgram('focus-holder');
    display = await startDisplay(SCREEN);
    tavlo = await startAutomatedTavlo({ display });
    ({ id } = tavlo);
    await sendKeys(display, id, 'ctrl+shift+f');
    await waitFor('the capsule in its corner', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 352 && g.height === 60 && g.x === SCREEN.width - 352 - 24 && g;
    });
    await tavlo.waitForPage('the capsule laid out', () => innerWidth === 352 && !!document.querySelector('#miniPickBtn')?.getClientRects().length);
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

  /** A real click on one of the capsule's elements, found in its page; the pointer rests first. */
  async function click(css) {
    const at = await tavlo.screenPoint(await tavlo.waitForElement(css));
    await x(display, 'xdotool', ['mousemove', String(at.x), String(at.y)]);
    await waitFor('the pointer over it', async () => (await x(display, 'xdotool', ['getmouselocation'])).startsWith(`x:${at.x} y:${at.y} `));
    await x(display, 'xdotool', ['click', '1']);
  }

  /** The override-redirect windows on screen: the menus GTK pops up, an open class list among them. */
  async function popups() {
    const tree = await x(display, 'xwininfo', ['-root', '-children']);
    const shown = [];
    for (const [, id] of tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)) {
      const info = await x(display, 'xwininfo', ['-id', id]).catch(() => '');
      if (/Map State: IsViewable/.test(info) && /Override Redirect State: yes/.test(info)) shown.push(id);
    }
    return shown;
  }

  /** Sends a key (xdotool's name) and waits for the holder to report it (GDK's name). */
  async function pressReachesHolder(key, gdkName) {
    const seen = holder.output.split(`key ${gdkName}\n`).length;
    await x(display, 'xdotool', ['key', key]);
    await waitFor(`${key} at the holder`, () => holder.output.split(`key ${gdkName}\n`).length > seen, { timeoutMs: 5000 })
      .catch((err) => assert.fail(`${err.message}; it saw ${JSON.stringify(holder.output)}`));
  }

  test('a click on the draw key draws and the other program keeps the keyboard', async () => {
    await click('#miniPickBtn');
    await tavlo.waitForState('the draw stored', (s) => s.history.length === 1);
    await assertHolderHasFocus();
    await pressReachesHolder('Next', 'Page_Down');
  });

  test('the redraw key redraws the same way', async () => {
    await click('#miniAbsentBtn');  // shown with the result
    await tavlo.waitForState('the redraw stored', (s) => s.history.length === 2);
    await assertHolderHasFocus();
    await pressReachesHolder('Next', 'Page_Down');
  });

  test('the class list takes the keyboard while open and gives it back', async () => {
    const before = (await tavlo.storedState()).activeClassId;
    const menus = new Set(await popups());
    await click('#miniClsSel');
    // GTK shows the open list as a menu window of its own, which takes the keyboard.
    await waitFor('the list open', async () => (await popups()).some((id) => !menus.has(id)));
    await x(display, 'xdotool', ['key', 'Down']);
    await x(display, 'xdotool', ['key', 'Return']);
    const after = await tavlo.waitForState('the other class chosen', (s) => s.activeClassId !== before);
    assert.ok(after.classes.some((c) => c.id === after.activeClassId));
    await assertHolderHasFocus();
    await pressReachesHolder('Prior', 'Page_Up');
  });

  test('the expand key brings the main window back, with the keyboard', async () => {
    await click('#miniExpandBtn');
    await waitFor('the normal window', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 1120 && g.height === 780;
    });
    await waitFor('the main window focused', async () => (await x(display, 'xdotool', ['getwindowfocus'])).trim() === id);
  });
});
