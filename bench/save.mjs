// Saving the record at a large size (100 classes x 60 students, 2000 history entries) in the
// engine Tavlo ships, WebKitGTK, beside Chromium, in one run. Each step is timed as a mean over
// a batch of calls, the batches repeated; prints the median batch with the range and the 95th
// percentile beside the target, writes the raw figures to build/bench-results/; asserts nothing.
// The page runs as under the shell, with the shell's own page scripts, so the hand-over of each
// saved record is the page's real part of it (WebKit's copy of the message to the program, and
// the program's reading of it, come after and are not in it). A save's cost to the click is the
// save, and its hand-over too where that runs before the next frame.
//   node bench/save.mjs [--runs N] [--against REV]
// --against REV measures the page as it was at REV in the same run, printed as "before".
// Then, per engine, what a write of the record's size costs by what it is made of: the record's
// text; the same JSON value with its non-ASCII characters as \u escapes (one byte per character,
// longer); a one-byte text of the record's length; the value the key holds already; a key that
// holds nothing (no old value to replace); and what escaping the whole text costs.
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, repoRoot, startServer } from '../e2e/support/harness.mjs';
import { buildBaselinePage, buildBenchPage } from './bench-page.mjs';
import { largeState } from './large-state.mjs';
import { machineLoad, summary, verdict, writeRawFigures } from './figures.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const RUNS = Number(argAfter('--runs')) || 15;
const AGAINST = argAfter('--against');
const CALLS_PER_RUN = 20;
const TARGET_MS = 2;

// The steps, by the bench entry's names: a draw's save (its history entry and pick count, then
// the save), a save with only its time and a counter changed, and the parts of a save apart:
// the text put together, the same read whole (the engine copying its pieces into one string),
// its write to local storage just after, and that write alone ("local storage") of a text that is
// one string already.
// What the save costs beyond its text and its write (listeners, the hand-over's bookkeeping)
// is printed as the difference.
const STEPS = [
  { name: 'draw + save', fn: 'drawAndSave', target: TARGET_MS },
  { name: 'save', fn: 'save', target: TARGET_MS },
  { name: '  record text', fn: 'recordTextOnly' },
  { name: '  read whole', fn: 'recordTextWhole' },
  { name: '  text + write', fn: 'storeNewText' },
  { name: '  local storage', fn: 'setItemOnly' },
  { name: 'hand-over to shell', fn: 'handOverOnly' },
];

/** Per batch: the mean time of one call, in ms; null where the page has no such step. */
function timeStep(page, fn) {
  return page.evaluate(async ({ fn, runs, calls }) => {
    const bench = window.__tavloBench;
    if (typeof bench[fn] !== 'function') return null;
    const means = [];
    for (let r = 0; r < runs; r++) {
      const t0 = performance.now();
      for (let i = 0; i < calls; i++) bench[fn]();
      means.push((performance.now() - t0) / calls);
      // Let the engine write and collect between batches, as it would between a teacher's clicks.
      await new Promise((ok) => setTimeout(ok, 30));
    }
    return means;
  }, { fn, runs: RUNS, calls: CALLS_PER_RUN });
}

const show = (xs) => {
  if (!xs) return 'not in this page'.padEnd(34);
  const s = summary(xs);
  return `${s.median.toFixed(3)} ms (${s.min.toFixed(3)}–${s.max.toFixed(3)}) p95 ${s.p95.toFixed(3)}`.padEnd(34);
};

async function printWriteCosts(page, raw) {
  const costs = await page.evaluate((options) => window.__tavloBench.writeCosts?.(options), { runs: RUNS, calls: CALLS_PER_RUN });
  if (!costs) return;
  raw['write costs'] = costs;
  const { record, escaped, nonAscii } = costs.chars;
  console.log(`  local storage, one write by text (${record} characters, ${(100 * nonAscii / record).toFixed(1)} % non-ASCII; `
    + `escaped ${escaped}, ${costs.sameValue ? 'the same' : 'NOT the same'} value for JSON.parse):`);
  for (const { name, chars, means } of costs.variants) console.log(`    ${name.padEnd(24)} ${show(means)} ${chars} characters`);
  console.log(`    ${'escaping the text'.padEnd(24)} ${show(costs.escaping)} the whole text, once`);
}

async function main() {
  const server = await startServer(await buildBenchPage(undefined, join(repoRoot, 'build', 'bench-web-shell'), { underShell: true }));
  const baseServer = AGAINST ? await startServer(await buildBaselinePage(AGAINST, { underShell: true })) : null;
  const raw = {};
  console.log(`save at 100 classes x 60 students, 2000 history entries (record ${(JSON.stringify(largeState()).length / 1024).toFixed(0)} KiB); `
    + `${RUNS} batches of ${CALLS_PER_RUN} calls; ${machineLoad()}${AGAINST ? `; "before" is ${AGAINST}, in turns with it` : ''}`);
  try {
    for (const engine of ['webkit', 'chromium']) {
      const browser = await launchBrowser(engine);
      try {
        const pages = [];
        for (const s of baseServer ? [server, baseServer] : [server]) {
          const opened = await openPage(browser, s, { state: largeState(), serviceWorkers: 'allow' });
          await opened.page.waitForFunction(() => window.__tavloBench);
          pages.push(opened);
        }
        console.log(`\n${engine === 'webkit' ? 'WebKitGTK (shipped engine)' : 'Chromium'} — load average now ${loadavg()[0].toFixed(1)}`);
        raw[engine] = {};
        for (const step of STEPS) {
          // The pages in turns, step by step, so a change in the machine's load falls on both.
          const [now, before] = [await timeStep(pages[0].page, step.fn), pages[1] ? await timeStep(pages[1].page, step.fn) : undefined];
          raw[engine][step.name.trim()] = { now, before };
          const mid = now ? summary(now).median : NaN;
          console.log(`  ${step.name.padEnd(20)} ${show(now)}${pages[1] ? `  | before: ${show(before)}` : ''}`
            + (step.target && now ? `  ${verdict(mid, step.target)}` : ''));
        }
        const rest = (which) => {
          const { save, 'text + write': written } = raw[engine];
          return save[which] && written[which] ? summary(save[which]).median - summary(written[which]).median : NaN;
        };
        console.log(`  ${'  rest of save'.padEnd(20)} ${`${rest('now').toFixed(3)} ms (save − text + write, medians)`.padEnd(34)}`
          + `${pages[1] ? `  | before: ${rest('before').toFixed(3)} ms` : ''}`);
        // The click's cost: the save, and the hand-over where it comes before the next frame.
        const early = [];
        for (const { page } of pages) early.push(await page.evaluate(() => window.__tavloBench.handOverBeforeFrame()));
        const clickCost = (which, i) => {
          const { save, 'hand-over to shell': handOver } = raw[engine];
          const [saves, handOvers] = [save[which], handOver[which]];
          return saves && saves.map((ms, k) => ms + (early[i] ? handOvers?.[k] ?? NaN : 0));
        };
        const [clickNow, clickBefore] = [clickCost('now', 0), pages[1] ? clickCost('before', 1) : undefined];
        raw[engine]['click before the next frame'] = { now: clickNow, before: clickBefore, handOverBeforeFrame: early };
        const when = (i) => (early[i] ? 'save + hand-over' : 'save; hand-over after the frame');
        console.log(`  ${'click, to its frame'.padEnd(20)} ${show(clickNow)}${pages[1] ? `  | before: ${show(clickBefore)}` : ''}`
          + `  ${verdict(summary(clickNow).median, TARGET_MS)}`);
        console.log(`  ${''.padEnd(20)} now: ${when(0)}${pages[1] ? `; before: ${when(1)}` : ''}`);
        await printWriteCosts(pages[0].page, raw[engine]);
        for (const { errors, close } of pages) {
          if (errors.length) console.log(`  page errors: ${errors.map(String).join('; ')}`);
          await close();
        }
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
    await baseServer?.close();
  }
  console.log(`\nraw figures ${writeRawFigures(repoRoot, 'save', { runs: RUNS, calls: CALLS_PER_RUN, against: AGAINST ?? null, figures: raw })}`);
}

main().catch((err) => { console.error(err); process.exit(1); });
