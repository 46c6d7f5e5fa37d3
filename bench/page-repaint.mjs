// What a repaint of the whole page area costs with the deck's outer shadow as its baked picture
// and as the painted shadow, A/B in one session: WebKit repaints the whole page area when the
// page's scroll height changes (a draw adds a row to the round's list) and on every frame of
// scrolling. The probe changes the page area's bottom padding by a pixel every frame, 60 frames a
// round, rounds of the two looks interleaved, in the real shell (build/tavlo_automation, its main
// window at 1120 × 780, the large record) beside Chromium on the same pages, pinned to two cores.
// Prints the median frame, the 95th percentile and the longest per look, and the program's CPU
// per frame in WebKit; asserts nothing. The raw frame gaps go to build/bench-results/.
//   node bench/page-repaint.mjs [--rounds N] [--cores 0,1] [--engines webkit,chromium]
import { execFileSync } from 'node:child_process';
import { startServer, launchBrowser, openPage, repoRoot } from '../e2e/support/harness.mjs';
import { startDisplay, stopDisplay } from '../tests/shell/support.mjs';
import { startAutomatedTavlo } from '../tests/shell/support-automation.mjs';
import { summary, withSpread, machineLoad, writeRawFigures, treeCpuMs } from './figures.mjs';
import { largeState, loadLargeRecord } from './large-state.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const ROUNDS = Math.max(1, Number(argAfter('--rounds')) || 5);
const CORES = argAfter('--cores') ?? '0,1';
const ENGINES = (argAfter('--engines') ?? 'webkit,chromium').split(',');
const FRAMES = 60;
const LOOKS = {
  baked: '',
  painted: '.deck { box-shadow: var(--shadow-deck), var(--deck-highlight); } .deck::before { display: none; }',
};

if (!process.env.TAVLO_BENCH_PINNED) {
  execFileSync('taskset', ['-c', CORES, process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit', env: { ...process.env, TAVLO_BENCH_PINNED: CORES } });
  process.exit(0);
}

// In-page scripts as function sources (the pages' content policy refuses eval). The probe runs
// on the page's own frames; the runner only asks whether it has ended: a script left waiting in
// a WebKit page under automation holds back that page's frames.
const setLook = (css) => `() => {
  const style = document.getElementById('bench-look') ?? document.head.appendChild(Object.assign(document.createElement('style'), { id: 'bench-look' }));
  style.textContent = ${JSON.stringify(css)};
}`;
const startProbe = `() => {
  const area = document.getElementById('pageArea');
  const rec = window.__repaint = { gaps: [], done: false };
  let last = 0, n = 0;
  const tick = (t) => {
    if (last) rec.gaps.push(t - last);
    last = t;
    if (n > ${FRAMES}) { area.style.paddingBottom = ''; rec.done = true; return; }
    area.style.paddingBottom = n++ % 2 ? '40px' : '41px';
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(() => requestAnimationFrame(tick));
}`;
const probeEnded = '() => window.__repaint?.done ? window.__repaint.gaps : null';

async function rounds(run, cpuMs) {
  const byLook = Object.fromEntries(Object.keys(LOOKS).map((k) => [k, { gaps: [], cpuPerFrame: [] }]));
  for (let r = 0; r < ROUNDS; r++) {
    for (const [look, css] of Object.entries(LOOKS)) {
      await run(setLook(css));
      await new Promise((ok) => setTimeout(ok, 300));
      const cpu0 = cpuMs?.();
      await run(startProbe);
      let gaps = null;
      while (!(gaps = await run(probeEnded))) await new Promise((ok) => setTimeout(ok, 50));
      if (cpuMs) byLook[look].cpuPerFrame.push((cpuMs() - cpu0) / gaps.length);
      byLook[look].gaps.push(...gaps.slice(1)); // the first is the frame that set the look
    }
  }
  return byLook;
}

async function measureWebKit() {
  const display = await startDisplay({ width: 1280, height: 900 });
  let tavlo;
  try {
    tavlo = await startAutomatedTavlo({ display, width: 1120, height: 780 });
    await loadLargeRecord(tavlo);
    await deckShown((source) => tavlo.script(`return (${source})()`));
    return await rounds((source) => tavlo.script(`return (${source})()`), () => treeCpuMs(tavlo.child.pid));
  } finally {
    await tavlo?.stop();
    await stopDisplay(display);
  }
}

/** The page once it shows the deck, which has its picture from the first frame. */
async function deckShown(run) {
  const until = async (condition) => {
    const end = Date.now() + 60_000;
    while (!(await run(`() => ${condition}`)) && Date.now() < end) await new Promise((ok) => setTimeout(ok, 100));
  };
  await until("!!document.querySelector('.deck')");
}

async function measureChromium(server) {
  const browser = await launchBrowser('chromium');
  try {
    const { page, close } = await openPage(browser, server, { state: largeState(), viewport: { width: 1120, height: 780 }, serviceWorkers: 'allow' });
    const run = (source) => page.evaluate(`(${source})()`);
    await deckShown(run);
    const result = await rounds(run);
    await close();
    return result;
  } finally {
    await browser.close();
  }
}

const server = await startServer();
const raw = { cores: CORES, rounds: ROUNDS, frames: FRAMES, load: machineLoad(), engines: {} };
try {
  for (const engine of ENGINES) raw.engines[engine] = engine === 'webkit' ? await measureWebKit() : await measureChromium(server);
} finally {
  await server.close();
}

const f1 = (x) => x.toFixed(1);
console.log(`Page-area repaints, ${ROUNDS} rounds of ${FRAMES} frames per look, pinned to cores ${CORES} (large record); ${raw.load}`);
for (const [engine, byLook] of Object.entries(raw.engines)) {
  console.log(`\n${engine === 'webkit' ? 'WebKitGTK (tavlo_automation)' : 'Chromium'} · main 1120×780`);
  for (const [look, { gaps, cpuPerFrame }] of Object.entries(byLook)) {
    const s = summary(gaps);
    const cpu = cpuPerFrame.length ? `; CPU of the program ${withSpread(cpuPerFrame, { digits: 1, unit: ' ms' })} per frame` : '';
    console.log(`  ${look.padEnd(7)} shadow: median ${f1(s.median)} ms, p95 ${f1(s.p95)} ms, longest ${f1(s.max)} ms over ${s.count} frames${cpu}`);
  }
}
console.log(`\nraw frame gaps: ${writeRawFigures(repoRoot, 'page-repaint', raw)}`);
