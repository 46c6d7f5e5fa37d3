// The history page of the real build/tavlo, driven with the mouse as the teacher does: the CSV
// export lands in the Downloads folder (never over an earlier one), and clearing the history
// asks first in Tavlo's own dialog, answered with the keys.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  freshHome, sendKeys, sleep, startDisplay, stopDisplay, waitFor, x, xprop, startRenderedTavlo,
} from './support.mjs';
import {
  answerScriptDialog, capture, runsAlong, scriptDialog, sidebarIconRows, storedState, waitForState, removeHome,
} from './support-page.mjs';
import { historyCsv, historyCsvFileName } from '../../web/control/core/history.js';

const PAGE_LEFT = 260;           // right of the sidebar

// The accent-filled primary key (#0071E3 light, with its gradient).
const isAccent = ([r, g, b]) => r < 60 && g > 80 && g < 160 && b > 190;

async function click(display, id, px, py) {
  await x(display, 'xdotool', ['windowactivate', '--sync', id]);
  await x(display, 'xdotool', ['mousemove', '--window', id, String(px), String(py), 'click', '1']);
}

/** The sidebar entry "历史记录": the second-to-last icon down the sidebar (the last is 设置). */
async function openHistory(display, id, home) {
  const icons = sidebarIconRows(await capture(display, id));
  assert.ok(icons.length >= 3, `sidebar icons at ${JSON.stringify(icons)}`);
  await click(display, id, 70, icons[icons.length - 2].centre);
  await waitForState(home, 'the history route stored', (s) => s.selected === 'history');
}

/** Centres of the history page's two keys, "导出 CSV" (accent) and "清空历史" beside it. */
async function historyKeys(display, id) {
  return waitFor('the history keys', async () => {
    const shot = await capture(display, id);
    // Just below the top bar, and wider than the roll-call page's draw key, which may still show.
    for (let row = 40; row < 120; row += 2) {
      if (!runsAlong(shot, { row, from: PAGE_LEFT, minLength: 180, matches: isAccent }).length) continue;
      const keyRow = row + 12;  // inside both keys, below their rounded corners
      const [exportKey] = runsAlong(shot, { row: keyRow, from: PAGE_LEFT, minLength: 180, matches: isAccent });
      // "清空历史" follows the export key after a small gap and is about 80 px wide.
      return exportKey && { exportAt: [exportKey.centre, keyRow], clearAt: [exportKey.end + 40, keyRow] };
    }
    return null;
  });
}

/** Asks to clear the history and answers the dialog with one key. */
async function answerClearing(display, main, clearAt, key) {
  await click(display, main, ...clearAt);
  const dialog = await scriptDialog(display, main);
  assert.match(await xprop(display, dialog, '_NET_WM_STATE'), /_NET_WM_STATE_MODAL/);
  await answerScriptDialog(display, dialog, key);
}

const downloads = (home) => readdirSync(join(home, 'Downloads')).sort();

describe('the history page under the shell', () => {
  let display, tavlo, main, keys;
  const home = freshHome();
  // What a desktop's xdg-user-dirs writes: the Downloads folder GLib reports.
  writeFileSync(join(home, 'config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    ({ tavlo, id: main } = await startRenderedTavlo(display, { home, settleMs: 1000 }));
    await sendKeys(display, main, 'ctrl+Return');
    await waitForState(home, 'a draw in the history', (s) => s.history?.length === 1);
    await openHistory(display, main, home);
    keys = await historyKeys(display, main);
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    removeHome(home);
  });

  test('the CSV export lands in Downloads under the page\'s name, byte for byte', async () => {
    const state = await storedState(home);
    const names = [historyCsvFileName(new Date())];
    await click(display, main, ...keys.exportAt);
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
    await click(display, main, ...keys.exportAt);
    const second = first.replace(/\.csv$/, ' (2).csv');
    await waitFor(`${second} in Downloads`, () => existsSync(join(home, 'Downloads', second)) &&
      readFileSync(join(home, 'Downloads', second)).length === firstBytes.length);
    assert.deepEqual(downloads(home), [first, second].sort());
    assert.deepEqual(readFileSync(join(home, 'Downloads', second)), firstBytes);
    assert.deepEqual(readFileSync(join(home, 'Downloads', first)), firstBytes);
  });

  test('清空历史 asks in a modal dialog of the window titled Tavlo; Escape keeps the history', async () => {
    await answerClearing(display, main, keys.clearAt, 'Escape');
    await sleep(1500);  // a wrongly cleared history would have been stored by now
    assert.equal((await storedState(home)).history.length, 1);
  });

  test('answering the dialog with Return clears the history', async () => {
    await answerClearing(display, main, keys.clearAt, 'Return');
    const state = await waitForState(home, 'the history cleared', (s) => s.history.length === 0);
    assert.deepEqual(state.pickCountsByClass, {});
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });
});

describe('a download where the desktop names no Downloads folder', () => {
  let display, tavlo, main;
  const home = freshHome();  // no user-dirs.dirs: GLib knows no Downloads folder

  before(async () => {
    display = await startDisplay({ width: 1920, height: 1080 });
    ({ tavlo, id: main } = await startRenderedTavlo(display, { home, settleMs: 1000 }));
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    removeHome(home);
  });

  test('goes into the home folder', async () => {
    await sendKeys(display, main, 'ctrl+Return');
    await waitForState(home, 'a draw in the history', (s) => s.history?.length === 1);
    await openHistory(display, main, home);
    const keys = await historyKeys(display, main);
    await click(display, main, ...keys.exportAt);
    const name = await waitFor('the CSV in the home folder', () => readdirSync(home).find((n) => n.endsWith('.csv')));
    assert.match(name, /^Tavlo-历史记录-\d{4}-\d{2}-\d{2}\.csv$/);
    assert.deepEqual(downloads(home), []);
  });
});
