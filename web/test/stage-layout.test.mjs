import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chooseGrid, previewGap, reelElapsed, secondsLeft } from '../stage/layout.js';

test('a batch takes the column count that keeps its tiles largest, never more than fit', () => {
  const tile = { width: 210, height: 160 };
  const cases = [
    // 10 tiles in the 960 × 620 preview's card: five columns of two rows beat four of three.
    [10, { width: 880, height: 374 }, { columns: 5, scale: (880 - 4 * 20) / 5 / 210 }],
    [10, { width: 1000, height: 2000 }, { columns: 1, scale: 1 }],
    [2, { width: 880, height: 374 }, { columns: 1, scale: 1 }],
    [40, { width: 1000, height: 700 }, { columns: 7, scale: (1000 - 6 * 20) / 7 / 210 }],
    [0, { width: 100, height: 100 }, { columns: 1, scale: 1 }],
  ];
  for (const [count, box, expected] of cases) {
    const got = chooseGrid(count, box, tile, 20);
    assert.equal(got.columns, expected.columns, `${count} in ${JSON.stringify(box)}`);
    assert.ok(Math.abs(got.scale - expected.scale) < 1e-9, `${count}: scale ${got.scale}`);
    const rows = Math.ceil(count / got.columns);
    if (count > 0) {
      assert.ok(rows * tile.height * got.scale + (rows - 1) * 20 <= box.height + 1e-6, 'fits the height');
      assert.ok(got.columns * tile.width * got.scale + (got.columns - 1) * 20 <= box.width + 1e-6, 'fits the width');
    }
  }
});

test('the reel keeps the deck rhythm and counts a start from the sender\'s clock', () => {
  assert.equal(previewGap(0), 40);
  assert.equal(previewGap(1), 165);
  assert.ok(previewGap(0.5) > previewGap(0.25));
  assert.equal(reelElapsed(1000, 1300), 300);
  assert.equal(reelElapsed(2000, 1300), 0, 'a start in the future has just begun');
  assert.equal(reelElapsed('soon', 1300), 0);
});

test('the countdown counts whole seconds from its send', () => {
  assert.equal(secondsLeft(95, true, 10000, 10999), 95);
  assert.equal(secondsLeft(95, true, 10000, 11000), 94);
  assert.equal(secondsLeft(95, false, 10000, 50000), 95, 'a paused countdown stands still');
  assert.equal(secondsLeft(3, true, 10000, 99000), 0);
  assert.equal(secondsLeft(30, true, 10000, 9000), 30, 'a send stamped later than now has not ticked');
});
