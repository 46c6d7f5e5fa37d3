// The real build/tavlo on a private X display: the main window as the teacher first sees it,
// and a draw by Ctrl+Enter that survives a restart.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  findWindow, frameExtents, freshHome, readLocalStorage, screenshotColours, sendKeys, startDisplay, startTavlo, stopDisplay, waitFor, windowGeometry, x, xprop,
} from './support.mjs';
import { waitForState } from './support-page.mjs';
import { startAccessibility } from './support-accessibility.mjs';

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
    // GTK and the window manager settle the size in their own time on a busy machine.
    const g = await waitFor('the new size', async () => {
      const now = await windowGeometry(display, id);
      return now.width === 900 && now.height === 560 && now;
    }, { timeoutMs: 10000 }).catch(() => windowGeometry(display, id));
    assert.equal(g.width, 900, 'the width above the minimum is taken');
    assert.equal(g.height, 560, 'the height stops at the minimum');
    await x(display, 'xdotool', ['windowsize', '--sync', id, '1120', '780']);
  });

  test('names the desktop entry in WM_CLASS and carries the icon', async () => {
    assert.match(await xprop(display, id, 'WM_CLASS'), new RegExp(`= "${APP_ID}", "${APP_ID}"`));
    // The icon is decoded off the UI thread and arrives once the window is up.
    const icon = await waitFor('the window icon', async () => {
      const text = await xprop(display, id, '_NET_WM_ICON');
      return /Icon \(\d+ x \d+\)/.test(text) && text;
    }).catch(() => xprop(display, id, '_NET_WM_ICON'));
    assert.match(icon, /Icon \(\d+ x \d+\)/);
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
  let display, a11y;
  before(async () => {
    display = await startDisplay();
    a11y = await startAccessibility();
  });
  after(async () => {
    a11y?.stop();
    await stopDisplay(display);
  });

  test('is in the stored record after SIGTERM and a restart', async () => {
    const home = freshHome();
    // Its page is up and has wired its shortcuts; WebKit writes the draw about 0.5 s after the page saves it.
    const { tavlo: first, id } = await a11y.startTavlo(display, { home });
    await sendKeys(display, id, 'ctrl+Return');
    await waitForState(home, 'the draw in storage', drawStored, { timeoutMs: 60000 });
    assert.equal(await first.stop(), 0, `first run: ${first.stderr}`);

    const { tavlo: second } = await a11y.startTavlo(display, { home });
    await a11y.waitFor('the page showing the draw again', (o) => o.role === 'push button' && o.name === '历史记录 1');
    assert.equal(await second.stop(), 0, `second run: ${second.stderr}`);

    const state = JSON.parse(await readLocalStorage(home, STORE_KEY));
    const rounds = Object.values(state.drawnByClass ?? {});
    assert.ok(rounds.some((round) => Array.isArray(round) && round.length > 0), JSON.stringify(state.drawnByClass));
    assert.ok(state.history.some((entry) => entry.kind === '点名'), JSON.stringify(state.history));
  });
});

/** A roll-call draw is in the record: a round with someone in it and its history entry. */
function drawStored(state) {
  return Object.values(state.drawnByClass ?? {}).some((round) => Array.isArray(round) && round.length > 0)
    && (state.history ?? []).some((entry) => entry.kind === '点名');
}
