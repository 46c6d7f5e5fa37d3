// The 导入名单 picker of the real build/tavlo: Tavlo's own dialog lists a .tavloroster file in
// the folder it shows (WebKit's own would hide it: no system knows its MIME type), leaves out
// what Tavlo cannot import, and the file chosen there with the keyboard is imported.
// It stays on the shipped build: under WebDriver, WebKit answers file pickers itself and the
// shell's own dialog never shows.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  freshHome, sleep, startDisplay, stopDisplay, waitFor, x, startRenderedTavlo, findWindow, windowGeometry,
} from './support.mjs';
import { removeHome, waitForState } from './support-page.mjs';
import { DEMO_ROSTER } from '../../web/control/core/state.js';

// The top bar's 导入名单 button, measured from the window's top-right corner.
const IMPORT_FROM_RIGHT = 437;
const IMPORT_FROM_TOP = 24;

describe('the roster picker', () => {
  let display, tavlo, main, home;

  before(async () => {
    home = freshHome();
    // The Documents folder, where the dialog opens at first, holds the roster and, sorted
    // before it, a file that must not be listed.
    const documents = join(home, 'Documents');
    mkdirSync(documents);
    writeFileSync(join(home, 'config', 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
    writeFileSync(join(documents, 'a-notes.pdf'), '%PDF-1.4\n');
    // The demonstration classes under another name: nothing is removed, so nothing is asked.
    writeFileSync(join(documents, '班级名单.tavloroster'), JSON.stringify({ ...DEMO_ROSTER, name: '对话框里选的名单' }));
    display = await startDisplay({ width: 1920, height: 1080 });
    ({ tavlo, id: main } = await startRenderedTavlo(display, { home, settleMs: 1000 }));
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (home) removeHome(home);
  });

  test('a .tavloroster in the shown folder is listed and imports when chosen in the dialog', async () => {
    const { width } = await windowGeometry(display, main);
    await x(display, 'xdotool', ['windowactivate', '--sync', main]);
    await x(display, 'xdotool', ['mousemove', '--window', main, String(width - IMPORT_FROM_RIGHT), String(IMPORT_FROM_TOP), 'click', '1']);
    const dialog = await findWindow(display, '导入名单', { timeoutMs: 20000 });
    await x(display, 'xdotool', ['windowactivate', '--sync', dialog]);
    await sleep(1500);  // the folder is read in the background
    // The first row of the list, then 打开: the pdf before it must not be there to take its place.
    await x(display, 'xdotool', ['key', 'Down']);
    await sleep(300);
    await x(display, 'xdotool', ['key', 'Return']);
    const state = await waitForState(home, 'the chosen roster in storage', (s) => s.rosterName === '对话框里选的名单');
    assert.deepEqual(state.classes.map((c) => c.id), DEMO_ROSTER.classes.map((c) => c.id));
    await waitFor('the dialog to close', async () =>
      !(await x(display, 'xdotool', ['search', '--onlyvisible', '--name', '^导入名单$']).catch(() => '')).trim());
  });
});
