// The real build/tavlo on a private X display: the main window as the teacher first sees it,
// and a draw by Ctrl+Enter that survives a restart.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findWindow, frameExtents, freshHome, readLocalStorage, screenshotColours, sendKeys, startDisplay, startTavlo,
  stopDisplay, waitFor, windowGeometry, x, xprop, sleep,
} from './support.mjs';

const APP_ID = 'io.github.tavlo.Tavlo';
const STORE_KEY = 'tavlo_web_v41_state';

describe('main window', () => {
  let display, tavlo, id;

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    tavlo = startTavlo(display);
    id = await findWindow(display, 'Tavlo');
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
  });

  test('opens at 1120 × 780, centred on the screen', async () => {
    const geometry = await waitFor('the start size', async () => {
      const g = await windowGeometry(display, id);
      return g.width === 1120 && g.height === 780 && g;
    });
    const frame = await frameExtents(display, id);
    const outer = { x: geometry.x - frame.left, y: geometry.y - frame.top,
      width: geometry.width + frame.left + frame.right, height: geometry.height + frame.top + frame.bottom };
    // GTK centres before the window manager adds its frame: allow the frame's size.
    const slack = Math.max(frame.top + frame.bottom, frame.left + frame.right, 2);
    assert.ok(Math.abs(outer.x + outer.width / 2 - display.width / 2) <= slack, `x ${JSON.stringify(outer)}`);
    assert.ok(Math.abs(outer.y + outer.height / 2 - display.height / 2) <= slack, `y ${JSON.stringify(outer)}`);
  });

  test('declares the minimum size 760 × 560 and no maximum', async () => {
    const hints = await xprop(display, id, 'WM_NORMAL_HINTS');
    assert.match(hints, /minimum size: 760 by 560/);
    assert.doesNotMatch(hints, /maximum size/);
  });

  test('refuses to become smaller than its minimum', async () => {
    await x(display, 'xdotool', ['windowsize', '--sync', id, '900', '300']);
    await sleep(300);
    const g = await windowGeometry(display, id);
    assert.equal(g.width, 900, 'the width above the minimum is taken');
    assert.equal(g.height, 560, 'the height stops at the minimum');
    await x(display, 'xdotool', ['windowsize', '--sync', id, '1120', '780']);
  });

  test('names the desktop entry in WM_CLASS and carries the icon', async () => {
    assert.match(await xprop(display, id, 'WM_CLASS'), new RegExp(`= "${APP_ID}", "${APP_ID}"`));
    assert.match(await xprop(display, id, '_NET_WM_ICON'), /Icon \(\d+ x \d+\)/);
  });

  test('shows the control page', async () => {
    // A blank or failed page is one flat colour; the rendered page has text, icons and the deck.
    const colours = await waitFor('the page to render', async () => {
      const n = await screenshotColours(display, id);
      return n > 50 && n;
    });
    assert.ok(colours > 50);
  });
});

describe('a draw by Ctrl+Enter', () => {
  let display;
  before(async () => { display = await startDisplay(); });
  after(async () => { await stopDisplay(display); });

  test('is in the stored record after SIGTERM and a restart', async () => {
    const home = freshHome();
    const first = startTavlo(display, home);
    const id = await findWindow(display, 'Tavlo');
    await waitFor('the page to render', async () => (await screenshotColours(display, id)) > 50);
    await sleep(500); // the page's start-up script has wired its shortcuts by now
    await sendKeys(display, id, 'ctrl+Return');
    await sleep(1120 * 2 + 1000); // the longest draw animation, then WebKit's delayed storage write
    assert.equal(await first.stop(), 0, `first run: ${first.stderr}`);

    const second = startTavlo(display, home);
    await findWindow(display, 'Tavlo');
    await sleep(1500); // the page loads and saves what it loaded
    assert.equal(await second.stop(), 0, `second run: ${second.stderr}`);

    const state = JSON.parse(await readLocalStorage(home, STORE_KEY));
    const rounds = Object.values(state.drawnByClass ?? {});
    assert.ok(rounds.some((round) => Array.isArray(round) && round.length > 0), JSON.stringify(state.drawnByClass));
    assert.ok(state.history.some((entry) => entry.kind === '点名'), JSON.stringify(state.history));
  });
});
