// The benchmarks' shared figures: a wrong median or a memory total that counts shared pages
// per process would make every printed verdict wrong.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { percentile, summary, treeMemory } from '../../bench/figures.mjs';

test('percentiles interpolate between ranks and ignore failed samples', () => {
  const cases = [
    { values: [5, 1, 3], p: 50, want: 3 },
    { values: [4, 1, 3, 2], p: 50, want: 2.5 },
    { values: [10, 20], p: 95, want: 19.5 },
    { values: [1, NaN, 9, undefined], p: 100, want: 9 },
    { values: [7], p: 95, want: 7 },
  ];
  for (const { values, p, want } of cases) assert.equal(percentile(values, p), want, `${values} p${p}`);
  assert.ok(Number.isNaN(percentile([], 50)));
  assert.deepEqual(summary([3, 9, 1, 5, 7]), { count: 5, median: 5, min: 1, max: 9, p95: 8.6 });
});

test('tree memory takes in the children and counts shared pages by share', async () => {
  const child = spawn(process.execPath, ['-e', 'setTimeout(() => {}, 30000)'], { stdio: 'ignore' });
  try {
    await new Promise((ok) => child.once('spawn', ok));
    const tree = treeMemory(process.pid);
    assert.ok(tree.processes.some((p) => p.pid === child.pid), 'the child is part of the tree');
    for (const p of tree.processes) {
      assert.ok(p.uss_kib <= p.pss_kib && p.pss_kib <= p.rss_kib, `${p.name}: USS ≤ PSS ≤ RSS`);
    }
    // Two node processes share the runtime's pages, so their PSS sums to less than their RSS.
    assert.ok(tree.pss_kib < tree.rss_kib);
  } finally {
    child.kill();
  }
});
