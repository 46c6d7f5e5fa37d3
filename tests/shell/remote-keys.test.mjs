// A presenter remote on the real build/tavlo: its PageDown draws and its PageUp undoes in the
// focused main window; the capsule, while it still has the keyboard, draws on Space.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { sendKeys, startDisplay, stopDisplay, waitFor, windowGeometry, x, startRenderedTavlo } from './support.mjs';
import { removeHome, storedState, waitForState } from './support-page.mjs';

describe('presenter remote keys', () => {
  let display, tavlo, id;

  before(async () => {
    display = await startDisplay({ width: 1280, height: 1024 });
    ({ tavlo, id } = await startRenderedTavlo(display, { settleMs: 1000 }));
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
  });

  const roundOf = (s) => s.drawnByClass?.[s.activeClassId] ?? [];

  test('PageDown draws and PageUp undoes the draw', async () => {
    await sendKeys(display, id, 'Next');
    const drawn = await waitForState(tavlo.home, 'the draw stored', (s) => s.history.length === 1 && roundOf(s).length === 1);
    await x(display, 'xdotool', ['key', 'Prior']);
    const undone = await waitForState(tavlo.home, 'the undo stored', (s) => roundOf(s).length === 0);
    assert.equal(undone.history.length, drawn.history.length);
  });

  test('the capsule draws on Space while it has the keyboard', async () => {
    const before = (await storedState(tavlo.home)).history.length;
    await sendKeys(display, id, 'ctrl+shift+f');
    await waitFor('the capsule', async () => (await windowGeometry(display, id)).width === 352);
    await x(display, 'xdotool', ['key', 'space']);
    await waitForState(tavlo.home, 'the capsule draw stored', (s) => s.history.length === before + 1);
  });
});
