// The history page of the real shell, driven with the mouse as the teacher does: the CSV
// export lands in the Downloads folder (never over an earlier one), and clearing the history
// asks first in Tavlo's own dialog, answered with the keys.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, sendKeys, startDisplay, stopDisplay, waitFor, xprop } from './support.mjs';
import { removeHome } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';
import { historyCsv, historyCsvFileName } from '../../web/control/core/history.js';

/** The sidebar entry "历史记录", clicked with the real pointer. */
async function openHistory(tavlo) {
  await tavlo.click(await tavlo.waitForElement('[data-action="side-nav"][data-route="history"]'));
  await tavlo.waitForState('the history route stored', (s) => s.selected === 'history');
}

/** One of the history page's keys, once the page shows it and it can be pressed. */
const historyKey = (tavlo, action) => tavlo.waitForPage(`the ${action} key`, (css) => {
  const key = document.querySelector(css);
  return key && !key.disabled && key.getClientRects().length > 0 && key;
}, { args: [`[data-action="${action}"]`] });

/** Asks to clear the history and answers the dialog with one key; returns its message. */
async function answerClearing(tavlo, key) {
  await tavlo.click(await historyKey(tavlo, 'history-clear'));
  const dialog = await tavlo.dialog();
  assert.match(await xprop(tavlo.display, dialog.id, '_NET_WM_STATE'), /_NET_WM_STATE_MODAL/);
  await tavlo.answerDialog(dialog, key);
  return dialog.text;
}

const downloads = (home) => readdirSync(join(home, 'Downloads')).sort();

describe('the history page under the shell', () => {
  let display, tavlo;
  const home = freshHome();
  // What a desktop's xdg-user-dirs writes: the Downloads folder GLib reports.
  writeFileSync(join(home, 'config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    tavlo = await startAutomatedTavlo({ display, home });
    await sendKeys(display, tavlo.id, 'ctrl+Return');
    await tavlo.waitForState('a draw in the history', (s) => s.history?.length === 1);
    await openHistory(tavlo);
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    removeHome(home);
  });

  test('the CSV export lands in Downloads under the page\'s name, byte for byte', async () => {
    const state = await tavlo.storedState();
    const names = [historyCsvFileName(new Date())];
    await tavlo.click(await historyKey(tavlo, 'history-export'));
    const [name] = await waitFor('the CSV in Downloads', () => {
      const found = downloads(home).filter((n) => n.endsWith('.csv'));
      return found.length === 1 && found;
    });
    names.push(historyCsvFileName(new Date()));  // in case the date turned meanwhile
    assert.ok(names.includes(name), `${name} is not one of ${names}`);
    const expected = Buffer.from(historyCsv(state.history), 'utf8');
    const bytes = await waitFor('the download to finish', () => {
      const got = readFileSync(join(home, 'Downloads', name));
      return got.length === expected.length && got;
    });
    assert.deepEqual(bytes, expected);
    assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  });

  test('a second export of the same name gets " (2)" and leaves the first alone', async () => {
    const [first] = downloads(home);
    const firstBytes = readFileSync(join(home, 'Downloads', first));
    await tavlo.click(await historyKey(tavlo, 'history-export'));
    const second = first.replace(/\.csv$/, ' (2).csv');
    await waitFor(`${second} in Downloads`, () => existsSync(join(home, 'Downloads', second)) &&
      readFileSync(join(home, 'Downloads', second)).length === firstBytes.length);
    assert.deepEqual(downloads(home), [first, second].sort());
    assert.deepEqual(readFileSync(join(home, 'Downloads', second)), firstBytes);
    assert.deepEqual(readFileSync(join(home, 'Downloads', first)), firstBytes);
  });

  test('清空历史 asks in a modal dialog of the window titled Tavlo; Escape keeps the history', async () => {
    assert.equal(await answerClearing(tavlo, 'Escape'), '确定清空全部历史记录与点名次数统计吗？');
    // The page saves in the same task that got the answer, and a script runs in the page after
    // it: a wrongly cleared history would be in the record by now.
    assert.equal((await tavlo.storedState()).history.length, 1);
  });

  test('answering the dialog with Return clears the history', async () => {
    await answerClearing(tavlo, 'Return');
    const state = await tavlo.waitForState('the history cleared', (s) => s.history.length === 0);
    assert.deepEqual(state.pickCountsByClass, {});
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });
});

describe('a download where the desktop names no Downloads folder', () => {
  let display, tavlo;
  const home = freshHome();  // no user-dirs.dirs: GLib knows no Downloads folder

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    tavlo = await startAutomatedTavlo({ display, home });
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    removeHome(home);
  });

  test('goes into the home folder', async () => {
    await sendKeys(display, tavlo.id, 'ctrl+Return');
    await tavlo.waitForState('a draw in the history', (s) => s.history?.length === 1);
    await openHistory(tavlo);
    await tavlo.click(await historyKey(tavlo, 'history-export'));
    const name = await waitFor('the CSV in the home folder', () => readdirSync(home).find((n) => n.endsWith('.csv')));
    assert.match(name, /^Tavlo-历史记录-\d{4}-\d{2}-\d{2}\.csv$/);
    assert.deepEqual(downloads(home), []);
  });
});
