// Files dropped on the real shell from another X11 program (a tiny GTK drag source
// standing in for the file manager): a roster imports, after the question when it would remove
// classes; a file the shell or the page refuses changes nothing and the page says why in a
// blocking alert (the shell's own dialog of the window).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { sendKeys, startDisplay, stopDisplay, waitFor } from './support.mjs';
import { buildTestProgram, dragBetween, removeHome, startTestProgram } from './support-page.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';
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
    tavlo = await startAutomatedTavlo({ display });  // its page is up, subscribed to the shell's events
    main = tavlo.id;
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
   * when Return answers it. Returns the alert's message.
   */
  async function dropRefused(file) {
    const before = await tavlo.storedState();
    await drop(file);
    const dialog = await tavlo.dialog();
    await tavlo.answerDialog(dialog, 'Return');
    // Scripts run in the page after the task that raised the alert: a wrongly applied import is stored by now.
    assert.deepEqual(await tavlo.storedState(), before, 'nothing changed');
    return dialog.text;
  }

  test('a .tavloroster imports after the question whether to replace the demonstration classes or merge', async () => {
    const file = join(files, '三年级名单.tavloroster');
    writeFileSync(file, '\uFEFF' + JSON.stringify(ROSTER));  // a byte-order mark as some editors write it
    assert.match(await drop(file), /dropped/);
    // The roster lacks the demonstration classes: the page asks, 合并 holding the focus.
    const asked = await tavlo.waitForPage('the question over the page', () => document.activeElement?.id === 'importMerge'
      && document.querySelector('#importChoiceTitle')?.textContent, { timeoutMs: 60000 });
    assert.equal(asked, `导入会移除 ${DEMO_ROSTER.classes.length} 个班级`);
    await sendKeys(display, main, 'Return');
    const state = await tavlo.waitForState('the dropped roster in storage', (s) => s.classes.length === 4);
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
    await tavlo.waitForState('the GBK roster in storage', (s) => s.rosterName === '三年级 GBK 名单');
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
    for (const text of alerts) assert.match(text, /^导入失败：.+/);
    assert.equal(new Set(alerts).size, alerts.length, JSON.stringify(alerts));
  });

  test('Tavlo is still running', () => {
    assert.equal(tavlo.child.exitCode, null, `Tavlo ended: ${tavlo.stderr}`);
  });
});
