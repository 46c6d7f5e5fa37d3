import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  OTHER_GROUP, inferGradeFromId, resolveClassGroup, getClassGroups, getExistingGroupTitles,
} from '../control/core/categories.js';

test('grades follow the school year, which turns on 1 August local time', () => {
  const lastJuly2026 = new Date(2026, 6, 31, 23, 59, 59);
  const firstAugust2026 = new Date(2026, 7, 1, 0, 0, 0);
  const cases = [
    [new Date(2025, 6, 31, 23, 59, 59), '24', '初一年级'],
    [new Date(2025, 7, 1), '24', '初二年级'],
    [lastJuly2026, '24', '初二年级'],
    [firstAugust2026, '24', '初三年级'],
    [new Date(2027, 6, 31), '24', '初三年级'],
    [new Date(2027, 7, 1), '24', null],
    [lastJuly2026, '2501', '初一年级'],
    [lastJuly2026, '23届', '初三年级'],
    [lastJuly2026, '22', null],
    [lastJuly2026, '26', null],
    [firstAugust2026, '26', '初一年级'],
    [firstAugust2026, '25', '初二年级'],
    [firstAugust2026, '23', null],
    [lastJuly2026, 'C101', null],
    [lastJuly2026, '2', null],
    [lastJuly2026, '２５', null],
    [lastJuly2026, 2501, '初一年级'],
  ];
  for (const [now, id, grade] of cases) {
    assert.equal(inferGradeFromId(id, now), grade, `${id} on ${now.toDateString()}`);
  }
});

test('a class is in its chosen category, else its inferred grade, else the catch-all', () => {
  const now = new Date(2025, 8, 1);
  const cases = [
    [{ id: '2501', group: ' 社团 ' }, '社团'],
    [{ id: '2501', group: '   ' }, '初一年级'],
    [{ id: '2501' }, '初一年级'],
    [{ id: 'C101' }, OTHER_GROUP],
    [{ id: 'C101', group: '' }, OTHER_GROUP],
    [{ id: '2501', group: OTHER_GROUP }, OTHER_GROUP],
  ];
  for (const [cls, title] of cases) assert.equal(resolveClassGroup(cls, now), title, JSON.stringify(cls));
});

test('categories come in the order of first appearance, classes in catalogue order', () => {
  const now = new Date(2025, 8, 1);
  const b1 = { id: 'x1', group: 'B' };
  const other = { id: 'x2' };
  const a = { id: 'x3', group: 'A' };
  const b2 = { id: 'x4', group: ' B' };
  const explicitOther = { id: 'x5', group: OTHER_GROUP };
  const groups = getClassGroups([b1, other, a, b2, explicitOther], now);
  assert.deepEqual(groups.map((g) => [g.title, g.classes]), [
    ['B', [b1, b2]], [OTHER_GROUP, [other, explicitOther]], ['A', [a]],
  ]);
  assert.deepEqual(getExistingGroupTitles([b1, other, a, b2, explicitOther], now), ['B', 'A']);
  assert.deepEqual(getClassGroups([], now), []);
});
