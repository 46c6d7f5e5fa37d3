import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodeRosterBytes, NOT_TEXT } from '../control/core/text-decoding.js';
import { parseDelimited } from '../control/core/delimited-text.js';
import {
  fileKind, fileStem, checkWorkbookBytes, NOT_SPREADSHEET, draftsFromSheets, draftsFromText, classesFromDrafts,
  TEMPLATE_CSV, TEMPLATE_FILE_NAME, sizeRefusal, TOO_LARGE, TEXT_TOO_LARGE,
} from '../control/core/roster-sources.js';
import { removedClasses, installClasses } from '../control/core/roster-merge.js';
import { safeFileName } from '../control/core/file-names.js';

const utf8 = (text) => new TextEncoder().encode(text);
// "学号,姓名\r\n1,张三\r\n" as GBK (iconv -t gbk).
const GBK = Uint8Array.from([0xd1, 0xa7, 0xba, 0xc5, 0x2c, 0xd0, 0xd5, 0xc3, 0xfb, 0x0d, 0x0a, 0x31, 0x2c, 0xd5, 0xc5, 0xc8, 0xfd, 0x0d, 0x0a]);

test('text decodes as UTF-8 with or without its mark, else as GB18030, else is refused', () => {
  assert.equal(decodeRosterBytes(utf8('学号,姓名')), '学号,姓名');
  assert.equal(decodeRosterBytes(utf8('\uFEFF学号,姓名')), '学号,姓名');
  assert.equal(decodeRosterBytes(GBK), '学号,姓名\r\n1,张三\r\n');
  for (const bad of [Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 0x00, 0x00]), Uint8Array.from([0xff, 0xff, 0xff])]) {
    assert.throws(() => decodeRosterBytes(bad), { message: NOT_TEXT });
  }
});

test('CSV, semicolon and tab files split as spreadsheet programs write them', () => {
  const cases = [
    ['a,b\r\nc,d\r\n', [['a', 'b'], ['c', 'd']]],
    ['a;b\n"c;1";d', [['a', 'b'], ['c;1', 'd']]],
    ['学号\t姓名\n1\t"张,三"', [['学号', '姓名'], ['1', '张,三']]],
    ['"第一行\r\n第二行",x\n"say ""hi""",y', [['第一行\r\n第二行', 'x'], ['say "hi"', 'y']]],
    ['a,,b\n\nc', [['a', '', 'b'], [''], ['c']]],
    ['a\rb', [['a'], ['b']]],
    ['', []],
  ];
  for (const [text, rows] of cases) assert.deepEqual(parseDelimited(text), rows, JSON.stringify(text));
});

test('files are told apart by extension and workbooks by their container', () => {
  const kinds = [['a.xlsx', 'sheet'], ['A.XLS', 'sheet'], ['a.csv', 'text'], ['a.txt', 'text'],
    ['a.tavloroster', 'roster'], ['a.json', 'roster'], ['noext', 'roster']];
  for (const [name, kind] of kinds) assert.equal(fileKind(name), kind, name);
  assert.equal(fileStem('初一(3)班.csv'), '初一(3)班');
  assert.equal(fileStem('.csv'), '.csv');
  checkWorkbookBytes(Uint8Array.from([0x50, 0x4b, 0x03, 0x04, 1]));
  checkWorkbookBytes(Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0]));
  for (const bad of [utf8('<html><table>'), utf8('学号,姓名'), new Uint8Array(0)]) {
    assert.throws(() => checkWorkbookBytes(bad), { message: NOT_SPREADSHEET });
  }
});

test('a workbook gives a class per sheet with students and says why other sheets were left out', () => {
  const { drafts, skipped } = draftsFromSheets([
    { name: '高一1班', rows: [['学号', '姓名'], ['1', '甲']] },
    { name: 'Sheet2', rows: [] },
    { name: 'Sheet3', rows: [['学号', '姓名']] },
    { name: '高一1班', rows: [['乙'], ['丙']] },
  ]);
  assert.deepEqual(drafts.map((d) => d.title), ['高一1班', '高一1班']);
  assert.deepEqual(skipped, [{ title: 'Sheet2', reason: '空表' }, { title: 'Sheet3', reason: '只有表头' }]);
  const classes = classesFromDrafts(drafts);
  assert.deepEqual(classes.map((c) => c.id), ['高一1班', '高一1班-2']);
  assert.deepEqual(classes[1].students, [{ no: 1, name: '乙' }, { no: 2, name: '丙' }]);
  assert.deepEqual(classesFromDrafts([{ ...drafts[0], dropped: true }, drafts[1]]).map((c) => c.id), ['高一1班']);
  assert.throws(() => classesFromDrafts([{ ...drafts[0], error: '没有学生' }]), { message: '高一1班：没有学生' });
});

test('a text file is one class titled by its name; the template imports as one', () => {
  const { drafts } = draftsFromText('初一(2)班.txt', '1 甲\n2 乙\n');
  assert.deepEqual(classesFromDrafts(drafts), [{ id: '初一(2)班', title: '初一(2)班', students: [{ no: 1, name: '甲' }, { no: 2, name: '乙' }] }]);
  assert.ok(TEMPLATE_CSV.startsWith('\uFEFF学号,姓名\r\n'));
  const template = classesFromDrafts(draftsFromText(TEMPLATE_FILE_NAME, decodeRosterBytes(utf8(TEMPLATE_CSV))).drafts);
  assert.equal(template.length, 1);
  assert.equal(template[0].students.length, 2);
});

test('replace and merge: which classes go, and a merged class keeps its round by seat number', () => {
  const current = [{ id: 'a', title: 'A', students: [{ no: 1, name: '甲' }, { no: 2, name: '乙' }] },
    { id: 'b', title: 'B', students: [{ no: 1, name: '丙' }] }];
  const incoming = [{ id: 'a', title: 'A', students: [{ no: 1, name: '甲' }, { no: 3, name: '丁' }] },
    { id: 'c', title: 'C', students: [{ no: 1, name: '戊' }] }];
  assert.deepEqual(removedClasses(current, incoming).map((c) => c.id), ['b']);
  assert.deepEqual(removedClasses(current, [...current]), []);

  const state = { classes: current, drawnByClass: { a: [1, 2], b: [1] }, pickCountsByClass: { a: { 1: 4 } } };
  installClasses(state, incoming, 'merge');
  assert.deepEqual(state.classes.map((c) => c.id), ['a', 'b', 'c']);
  assert.equal(state.classes[0], incoming[0]);
  assert.deepEqual(state.drawnByClass, { a: [1], b: [1] });
  assert.deepEqual(state.pickCountsByClass, { a: { 1: 4 } });

  const replaced = { classes: current, drawnByClass: { a: [2] }, pickCountsByClass: {} };
  installClasses(replaced, incoming, 'replace');
  assert.deepEqual(replaced.classes.map((c) => c.id), ['a', 'c']);
  assert.deepEqual(replaced.drawnByClass, { a: [] });
});

test('a roster name becomes a file name by replacing what a file name cannot hold, never by cutting', () => {
  const cases = [
    ['初一/初二 名单', '初一-初二 名单.tavloroster'],
    ['名单/', '名单-.tavloroster'],
    ['高二\n名单', '高二-名单.tavloroster'],
    ['a\\b:c*d?"e"<f>|g', 'a-b-c-d--e--f--g.tavloroster'],
    ['tab\there\u0007', 'tab-here-.tavloroster'],
    ['  . 名单 .  ', '名单.tavloroster'],
    ['', 'Tavlo.tavloroster'],
    ['/', '-.tavloroster'],
  ];
  for (const [name, file] of cases) assert.equal(safeFileName(name, '.tavloroster'), file, JSON.stringify(name));
  assert.equal(safeFileName('长'.repeat(500), '.csv'), '长'.repeat(120) + '.csv');
});

test('a text roster over what the store could ever hold is refused by its size; a workbook only past 20 MB', () => {
  const MB = 1024 * 1024;
  const cases = [
    ['名单.tavloroster', 8 * MB, null],
    ['名单.tavloroster', 8 * MB + 1, TEXT_TOO_LARGE],
    ['名单.csv', 8 * MB + 1, TEXT_TOO_LARGE],
    ['名单.TXT', 9 * MB, TEXT_TOO_LARGE],
    ['带照片的名单.xlsx', 19 * MB, null],  // pictures and compression: the record decides
    ['名单.xls', 20 * MB + 1, TOO_LARGE],
    ['名单.csv', 20 * MB + 1, TOO_LARGE],
  ];
  for (const [name, bytes, refusal] of cases) assert.equal(sizeRefusal(name, bytes), refusal, `${name} of ${bytes} bytes`);
});
