import { test } from 'node:test';
import assert from 'node:assert/strict';
import { automaticBackupReason, backupIsNewer, recordCounts, PERIODIC_BACKUP_MS } from '../control/core/backup-record.js';

const at = (text) => new Date(text);

test('the first save of a local day is backed up, then at most every ten minutes while the record changes', () => {
  const now = at('2026-05-20T10:30:00');
  const nowMs = now.getTime();
  const cases = [
    ['no backup yet', null, 0, '{"a":1}', 'daily'],
    ['the last one is from yesterday', { time: at('2026-05-19T23:59:00'), text: '{"a":1}' }, nowMs, '{"a":1}', 'daily'],
    ['five minutes after the last', { time: at('2026-05-20T10:25:00'), text: '{"a":0}' }, nowMs - 5 * 60000, '{"a":1}', null],
    ['ten minutes after, changed', { time: at('2026-05-20T10:20:00'), text: '{"a":0}' }, nowMs - PERIODIC_BACKUP_MS, '{"a":1}', 'periodic'],
    ['ten minutes after, unchanged', { time: at('2026-05-20T10:20:00'), text: '{"a":1}' }, nowMs - PERIODIC_BACKUP_MS, '{"a":1}', null],
  ];
  for (const [what, last, lastWriteMs, text, expected] of cases) {
    assert.equal(automaticBackupReason(last, lastWriteMs, text, now, nowMs), expected, what);
  }
});

test('a backup counts its classes, students and history entries; damaged text counts nothing', () => {
  const text = JSON.stringify({ classes: [{ students: [{}, {}] }, { students: [{}] }, null], history: [{}, {}, {}], savedAt: 7 });
  assert.deepEqual(recordCounts(text), { classes: 2, students: 3, history: 3, savedAt: 7 });
  for (const damaged of ['{"classes":[', 'null', '[1]', '"text"']) assert.equal(recordCounts(damaged), null, damaged);
});

test('at start the backup replaces the stored record only when that was missing or saved earlier', () => {
  const backup = (savedAt) => ({ text: JSON.stringify({ classes: [], savedAt }), savedAt });
  const cases = [
    ['stored missing (the demo stood in)', backup(5), { seeded: true, savedAt: 0 }, true],
    ['stored older', backup(5), { seeded: false, savedAt: 4 }, true],
    ['stored without a save time', backup(5), { seeded: false, savedAt: undefined }, true],
    ['stored at the same time', backup(5), { seeded: false, savedAt: 5 }, false],
    ['stored newer', backup(5), { seeded: false, savedAt: 6 }, false],
    ['a backup without a save time is no newer', backup(undefined), { seeded: false, savedAt: 0 }, false],
    ['no backup', null, { seeded: true, savedAt: 0 }, false],
    ['a damaged backup', { text: '{"cl', savedAt: 9 }, { seeded: true, savedAt: 0 }, false],
  ];
  for (const [what, b, stored, expected] of cases) assert.equal(backupIsNewer(b, stored), expected, what);
});
