// Frame times of the draw animation in the engine Tavlo ships beside Chromium, in one run, pinned
// to two cores: the control page at 1120 × 780 and the stage page at 1920 × 1080 following the
// control page's draws, both with the large record (100 classes × 60 students, 2000 history
// entries). WebKitGTK runs in build/tavlo_test_browser, which paints with the shell's own view
// settings (on the CPU, no compositing); the pages are the built ones, unchanged.
// Prints per draw the median frame, the 95th percentile, the longest frame and frames per second,
// then the medians over the draws (min–max) beside the targets; asserts nothing. Raw frame gaps
// go to build/bench-frames.json.
//   node bench/frames.mjs [--draws N] [--cores 0,1] [--engines webkit,chromium] [--windows main,stage] [--style extra.css]
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { startServer, launchBrowser, openPage, repoRoot } from '../e2e/support/harness.mjs';
import { largeState } from './large-state.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const DRAWS = Math.max(10, Number(argAfter('--draws')) || 10);
const CORES = argAfter('--cores') ?? '0,1';
const ENGINES = (argAfter('--engines') ?? 'webkit,chromium').split(',');
const WINDOWS = (argAfter('--windows') ?? 'main,stage').split(',');
const TARGET = { median: 16.7, p95: 25, longest: 33 };
// Extra CSS laid over both pages, to find what the paint costs by taking a property away.
const STYLE = argAfter('--style') ? readFileSync(argAfter('--style'), 'utf8') : '';
const addStyle = (page, css) => page.evaluate((text) => {
  const style = document.createElement('style');
  style.textContent = text;
  document.head.append(style);
}, css);

// Pinned from the start, so every browser process this run starts inherits the two cores.
if (!process.env.TAVLO_BENCH_PINNED) {
  execFileSync('taskset', ['-c', CORES, process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit', env: { ...process.env, TAVLO_BENCH_PINNED: CORES } });
  process.exit(0);
}

// The page's own sign that a draw is under way: the deck's busy light on the control page, the
// card rolling and not yet landed on the stage.
const DRAWING = {
  control: "document.getElementById('deckLed')?.classList.contains('busy')",
  stage: "(c => !!c && c.classList.contains('rolling') && !c.classList.contains('landed'))(document.getElementById('card'))",
};

/**
 * Records animation-frame gaps in a page, counting a gap only when the draw is under way at the
 * frame that ends it: idle frames before and the commit's frame after stay out.
 */
const startFrames = (page, drawing) => page.evaluate(`(() => {
  const rec = window.__frameGaps = { gaps: [], on: true, last: 0 };
  const tick = (t) => {
    if (rec.last && ${drawing}) rec.gaps.push(t - rec.last);
    rec.last = t;
    if (rec.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})()`);
const stopFrames = (page) => page.evaluate(() => { window.__frameGaps.on = false; return window.__frameGaps.gaps; });

/** One draw on the control page, from the key to the commit; the gaps of `watched` meanwhile. */
async function oneDraw(control, watched) {
  await startFrames(watched.page, DRAWING[watched.kind]);
  const t0 = Date.now();
  await control.evaluate(() => document.getElementById('btnPick').click());
  await control.waitForFunction(() => document.getElementById('deckLed')?.classList.contains('busy'), null, { timeout: 10_000 }).catch(() => {});
  await control.waitForFunction(() => !document.getElementById('deckLed')?.classList.contains('busy'), null, { timeout: 30_000 });
  if (watched.kind === 'stage') await watched.page.waitForFunction(`!(${DRAWING.stage})`, null, { timeout: 10_000 });
  const gaps = await stopFrames(watched.page);
  return { gaps, wallMs: Date.now() - t0 };
}

function stats(gaps) {
  const sorted = [...gaps].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const total = gaps.reduce((a, b) => a + b, 0);
  return { frames: gaps.length, median: at(0.5), p95: at(0.95), longest: sorted.at(-1), fps: gaps.length / (total / 1000) };
}

const f1 = (x) => x.toFixed(1);
const spread = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return `${f1(s[Math.floor(s.length / 2)])} (${f1(s[0])}–${f1(s.at(-1))})`;
};
// WebKit's frame clock ticks in whole milliseconds, so a frame at the display's 16.7 ms reads
// 16 or 17 there: a target is met when the figure is within it at the clock's resolution.
const wholeMs = (draws) => draws.every((d) => d.gaps.every(Number.isInteger));
const verdict = (xs, target, coarse) => {
  const med = [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  return med <= (coarse ? Math.ceil(target) : target) ? 'meets' : 'MISSES';
};

async function measure(engine, server) {
  const browser = await launchBrowser(engine);
  const results = {};
  try {
    for (const where of ['main 1120×780', 'stage 1920×1080'].filter((w) => WINDOWS.includes(w.split(' ')[0]))) {
      const { page: control, context, close } = await openPage(browser, server, { state: largeState(), viewport: { width: 1120, height: 780 } });
      await control.waitForFunction(() => document.getElementById('btnPick'), null, { timeout: 30_000 });
      let watched = { page: control, kind: 'control' };
      if (where.startsWith('stage')) {
        const stage = await context.newPage();
        await stage.setViewportSize({ width: 1920, height: 1080 });
        await stage.goto(`${server.url}/stage.html`);
        await stage.waitForLoadState('load');
        watched = { page: stage, kind: 'stage' };
      }
      if (STYLE) for (const page of new Set([control, watched.page])) await addStyle(page, STYLE);
      await oneDraw(control, watched);  // warm-up: first-use costs are start-up's, not the frames'
      const draws = [];
      for (let i = 0; i < DRAWS; i++) {
        const { gaps, wallMs } = await oneDraw(control, watched);
        draws.push({ ...stats(gaps), wallMs, gaps });
        await new Promise((ok) => setTimeout(ok, 300));
      }
      results[where] = draws;
      await close();
    }
  } finally {
    await browser.close();
  }
  return results;
}

const server = await startServer();
const raw = { cores: CORES, draws: DRAWS, engines: {} };
try {
  for (const engine of ENGINES) raw.engines[engine] = await measure(engine, server);
} finally {
  await server.close();
}

console.log(`Draw animation frames, pinned to cores ${CORES}, ${DRAWS} draws each (large record); load average ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
for (const [engine, byWhere] of Object.entries(raw.engines)) {
  for (const [where, draws] of Object.entries(byWhere)) {
    console.log(`\n${engine} · ${where}`);
    draws.forEach((d, i) => console.log(`  draw ${String(i + 1).padStart(2)}: ${d.frames} frames, median ${f1(d.median)} ms, p95 ${f1(d.p95)} ms, longest ${f1(d.longest)} ms, ${f1(d.fps)} fps`));
    const pick = (k) => draws.map((d) => d[k]);
    const coarse = wholeMs(draws);
    const clock = coarse ? ' at a 1 ms clock' : '';
    console.log(`  over draws: median ${spread(pick('median'))} ms [${verdict(pick('median'), TARGET.median, coarse)} ≤ ${TARGET.median}${clock}]`
      + `, p95 ${spread(pick('p95'))} ms [${verdict(pick('p95'), TARGET.p95, coarse)} ≤ ${TARGET.p95}]`
      + `, longest ${spread(pick('longest'))} ms [${verdict(pick('longest'), TARGET.longest, coarse)} ≤ ${TARGET.longest}]`
      + `, ${spread(pick('fps'))} fps`);
  }
}
const out = join(repoRoot, 'build', 'bench-frames.json');
writeFileSync(out, JSON.stringify(raw));
console.log(`\nraw frame gaps: ${out}`);
