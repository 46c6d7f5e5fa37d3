// A presenter remote on the real shell: its PageDown draws and its PageUp undoes in the
// focused main window; the capsule, while it still has the keyboard, draws on Space.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { sendKeys, startDisplay, stopDisplay, waitFor, windowGeometry, x } from './support.mjs';
import { removeHome } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';

describe('presenter remote keys', () => {
  let display, tavlo, id;

  before(async () => {
    display = await startDisplay({ width: 1280, height: 1024 });
    tavlo = await startAutomatedTavlo({ display });
    ({ id } = tavlo);
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
  });

  const roundOf = (s) => s.drawnByClass?.[s.activeClassId] ?? [];

  test('PageDown draws and PageUp undoes the draw', async () => {
    await sendKeys(display, id, 'Next');
    const drawn = await tavlo.waitForState('the draw stored', (s) => s.history.length === 1 && roundOf(s).length === 1);
    await x(display, 'xdotool', ['key', 'Prior']);
    const undone = await tavlo.waitForState('the undo stored', (s) => roundOf(s).length === 0);
    assert.equal(undone.history.length, drawn.history.length);
  });

  test('the capsule draws on Space while it has the keyboard', async () => {
    const before = (await tavlo.storedState()).history.length;
    await sendKeys(display, id, 'ctrl+shift+f');
    await waitFor('the capsule', async () => (await windowGeometry(display, id)).width === 352);
    await x(display, 'xdotool', ['key', 'space']);
    await tavlo.waitForState('the capsule draw stored', (s) => s.history.length === before + 1);
  });
});
