// The 导入名单 picker of the real build/tavlo: Tavlo's own dialog lists a .tavloroster file in
// the folder it shows (WebKit's own would hide it: no system knows its MIME type), leaves out
// what Tavlo cannot import, and the file chosen there with the keyboard is imported.
// It stays on the shipped build: under WebDriver, WebKit answers file pickers itself and the
// shell's own dialog never shows.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, startDisplay, stopDisplay, waitFor, x, findWindow } from './support.mjs';
import { removeHome, waitForState } from './support-page.mjs';
import { startAccessibility } from './support-accessibility.mjs';
import { DEMO_ROSTER } from '../../web/control/core/state.js';

const ROSTER_FILE = '班级名单.tavloroster';

describe('the roster picker', () => {
  let display, a11y, tavlo, main, home;

  before(async () => {
    home = freshHome();
    // The Documents folder, where the dialog opens at first, holds the roster and, sorted
    // before it, a file that must not be listed.
    const documents = join(home, 'Documents');
    mkdirSync(documents);
    writeFileSync(join(home, 'config', 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
    writeFileSync(join(documents, 'a-notes.pdf'), '%PDF-1.4\n');
    // The demonstration classes under another name: nothing is removed, so nothing is asked.
    writeFileSync(join(documents, ROSTER_FILE), JSON.stringify({ ...DEMO_ROSTER, name: '对话框里选的名单' }));
    display = await startDisplay({ width: 1920, height: 1080 });
    a11y = await startAccessibility();
    ({ tavlo, id: main } = await a11y.startTavlo(display, { home }));
  });
  after(async () => {
    await tavlo?.stop();
    a11y?.stop();
    await stopDisplay(display);
    if (home) removeHome(home);
  });

  test('a .tavloroster in the shown folder is listed and imports when chosen in the dialog', async () => {
    const button = await a11y.waitFor('the 导入名单 button', (o) => o.role === 'push button' && o.name === '导入名单' && o.box);
    await x(display, 'xdotool', ['windowactivate', '--sync', main]);
    await x(display, 'xdotool', ['mousemove', String(button.box.x + (button.box.width >> 1)),
      String(button.box.y + (button.box.height >> 1)), 'click', '1']);
    const dialog = await findWindow(display, '导入名单', { timeoutMs: 20000 });
    await x(display, 'xdotool', ['windowactivate', '--sync', dialog]);
    // The folder is read in the background: until the roster is listed.
    const listed = (o) => o.role === 'table cell' && o.name === ROSTER_FILE;
    const names = (await a11y.windowWith(`${ROSTER_FILE} listed`, listed)).map((o) => o.name);
    assert.ok(!names.includes('a-notes.pdf'), `what Tavlo cannot import is not listed: ${names.filter(Boolean)}`);
    // The first row of the list, then 打开: the pdf before it must not be there to take its place.
    await x(display, 'xdotool', ['key', 'Down']);
    await a11y.waitFor('the first row chosen', (o) => listed(o) && o.states.has('selected'));
    await x(display, 'xdotool', ['key', 'Return']);
    const state = await waitForState(home, 'the chosen roster in storage', (s) => s.rosterName === '对话框里选的名单');
    assert.deepEqual(state.classes.map((c) => c.id), DEMO_ROSTER.classes.map((c) => c.id));
    await waitFor('the dialog to close', async () =>
      !(await x(display, 'xdotool', ['search', '--onlyvisible', '--name', '^导入名单$']).catch(() => '')).trim());
  });
});
