// Files dropped on the real build/tavlo from another X11 program (a tiny GTK drag source
// standing in for the file manager): a roster imports, after the question when it would remove
// classes; a file the shell or the page refuses changes nothing and the page says why in a
// blocking alert (the shell's own dialog of the window).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  sendKeys, sleep, startDisplay, stopDisplay, waitFor, startRenderedTavlo,
} from './support.mjs';
import {
  answerScriptDialog, buildTestProgram, changedShare, dragBetween, removeHome, scriptDialog, startTestProgram,
  stillCapture, storedState, waitForState,
} from './support-page.mjs';
import { DEMO_ROSTER } from '../../web/control/core/state.js';

const ROSTER = {
  schemaVersion: '3.0',
  name: '拖放测试名单',
  classes: [
    { id: 'D301', title: '三年级 1 班', group: '三年级', students: [{ no: 1, name: '林一' }, { no: 2, name: '王二' }] },
    { id: 'D302', title: '三年级 2 班', group: '三年级', students: [{ no: 1, name: '张三' }] },
  ],
};

describe('files dropped from another program', () => {
  let display, tavlo, main, source, files;

  before(async () => {
    files = mkdtempSync(join(tmpdir(), 'tavlo-drop-files-'));
    source = await buildTestProgram('drag-source');
    display = await startDisplay({ width: 1920, height: 1080 });
    ({ tavlo, id: main } = await startRenderedTavlo(display, { settleMs: 1000 }));  // the page's start-up script has subscribed to the shell's events by now
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
    if (tavlo) removeHome(tavlo.home);
    source?.remove();
    if (files) rmSync(files, { recursive: true, force: true });
  });

  async function drop(file) {
    const drag = await startTestProgram(display, source.bin, [file], 'drag source');
    try {
      await dragBetween(display, drag.id, main);
      await waitFor('the drag to end', () => /dropped|cancelled|failed/.test(drag.output));
      return drag.output;
    } finally {
      drag.stop();
    }
  }

  /**
   * Drops `file` and expects the page's blocking alert, the shell's dialog of the window, gone
   * when Return answers it. Returns a capture of the alert.
   */
  async function dropRefused(file) {
    const before = await storedState(tavlo.home);
    await sleep(2500);  // the last import's toast has gone
    await drop(file);
    const dialog = await scriptDialog(display, main);
    const alert = await stillCapture(display, dialog);
    await answerScriptDialog(display, dialog, 'Return');
    await sleep(1000);  // a wrongly applied import would have been stored by now
    assert.deepEqual(await storedState(tavlo.home), before, 'nothing changed');
    return alert;
  }

  test('a .tavloroster imports after the question whether to replace the demonstration classes or merge', async () => {
    const file = join(files, '三年级名单.tavloroster');
    writeFileSync(file, '\uFEFF' + JSON.stringify(ROSTER));  // a byte-order mark as some editors write it
    await sleep(1000);
    const quiet = await stillCapture(display, main);
    assert.match(await drop(file), /dropped/);
    // The roster lacks the demonstration classes: the page asks, 合并 holding the focus.
    await waitFor('the question over the page', async () => changedShare(quiet, await stillCapture(display, main)) > 0.3,
      { timeoutMs: 60000 });
    await sendKeys(display, main, 'Return');
    const state = await waitForState(tavlo.home, 'the dropped roster in storage', (s) => s.classes.length === 4);
    assert.deepEqual(state.classes.map((c) => [c.id, c.students.length]),
      [...DEMO_ROSTER.classes.map((c) => [c.id, c.students.length]), ['D301', 2], ['D302', 1]]);
    assert.equal(state.selected, 'cls:D301');
  });

  test('a roster saved as GBK imports with its Chinese name, as one chosen in the picker does', async () => {
    const file = join(files, 'gbk.tavloroster');
    // All the classes there are now, so nothing is removed and nothing asked; iconv writes GBK
    // as Chinese Notepad does, and the page decodes what the shell passes on as bytes.
    const all = { ...ROSTER, name: '三年级 GBK 名单', classes: [...DEMO_ROSTER.classes, ...ROSTER.classes] };
    writeFileSync(file, execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: JSON.stringify(all) }));
    assert.match(await drop(file), /dropped/);
    await waitForState(tavlo.home, 'the GBK roster in storage', (s) => s.rosterName === '三年级 GBK 名单');
  });

  const refusals = [
    ['a folder', () => { const d = join(files, 'a-folder.tavloroster'); mkdirSync(d); return d; }],
    ['a file over 20 MB', () => {
      const f = join(files, 'huge.tavloroster');
      writeFileSync(f, Buffer.alloc(20 * 1024 * 1024 + 1, 0x20));
      return f;
    }],
    ['a file that is neither UTF-8 nor GBK text', () => {
      const f = join(files, 'binary.tavloroster');
      writeFileSync(f, Buffer.from([0x7b, 0xff, 0xfe, 0xff, 0x7d]));
      return f;
    }],
  ];
  const alerts = [];
  for (const [what, make] of refusals) {
    test(`${what} is refused with an alert and changes nothing`, async () => {
      alerts.push(await dropRefused(make()));
    });
  }

  test('each refusal gives its own reason', () => {
    assert.equal(alerts.length, refusals.length);
    for (let i = 1; i < alerts.length; i++)
      assert.ok(changedShare(alerts[0], alerts[i]) > 0, `alert ${i} looks like alert 0`);
  });

  test('Tavlo is still running', () => {
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });
});
