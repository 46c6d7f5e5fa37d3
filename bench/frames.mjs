// Frame times of the draw animation in the engine Tavlo ships beside Chromium, in one run, pinned
// to two cores, with the large record (100 classes × 60 students, 2000 history entries): the
// control page at 1120 × 780, and the stage page at 1920 × 1080 following the control page's draws.
// WebKitGTK is the real shell, build/tavlo_automation (the shipped program with WebDriver let in):
// its main window sized to 1120 × 780 and its own stage window, fullscreen on a second 1920 × 1080
// monitor, both painting as the shell ships them (on the CPU). Chromium shows the same built pages.
// Only frames of the draw count: from the press to the commit on the control page, from the
// reel's start to its landing on the stage.
// The result's reveal counts as well, apart: the frames its paper flies (with the pop under it),
// on the stage every frame from the reel's landing to the paper's end (the landed reel waiting,
// the count, the result and its pop, the paper), and the CPU the program used from the draw's end
// to the paper's end, on the stage also its page's alone (a web process of its own). In either window the frame that shows the result (the
// first after the draw's end) is printed apart too, judged against the longest frame's target,
// and in the main window the longest frame of the 300 ms after it.
// Prints per draw the median frame, the 95th percentile, the longest frame and frames per second,
// then the medians over the draws (min–max) beside the targets, the longest frame judged on the
// worst draw; asserts nothing. The raw frame gaps go to build/bench-results/.
//   node bench/frames.mjs [--draws N] [--cores 0,1] [--engines webkit,chromium] [--windows main,stage]
//                         [--style extra.css] [--damage]
// --style lays extra CSS over both pages, to find what the paint costs by taking a property away.
// --damage prints too, per WebKit draw, how much of the watched window was repainted as the X
// server saw it, and the largest rectangle (build/bench-native/damage_watch, built by
// `cmake -S bench/native -B build/bench-native && cmake --build build/bench-native`).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { startServer, launchBrowser, openPage, repoRoot } from '../e2e/support/harness.mjs';
import { startDualDisplay, stopDisplay } from '../tests/shell/support.mjs';
import { startAutomatedTavlo } from '../tests/shell/support-automation.mjs';
import {
  summary, withSpread, verdict, machineLoad, writeRawFigures, treeCpuMs, processCpuMs, newestInTree,
} from './figures.mjs';
import { largeState, loadLargeRecord } from './large-state.mjs';
import { watchDamage, monotonicMs, until } from './window-probes.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const DRAWS = Math.max(10, Number(argAfter('--draws')) || 10);
const CORES = argAfter('--cores') ?? '0,1';
const ENGINES = (argAfter('--engines') ?? 'webkit,chromium').split(',');
const WINDOWS = (argAfter('--windows') ?? 'main,stage').split(',');
const STYLE = argAfter('--style') ? readFileSync(argAfter('--style'), 'utf8') : '';
const DAMAGE = process.argv.includes('--damage');
const TARGET = { median: 16.7, p95: 25, longest: 33 };
// After the result's frame, the frames of this long are measured too: the page's lists and the
// sidebar follow the result there, while the result pops and the paper starts.
const SETTLE_MS = 300;
const WHERE = { main: 'main 1120×780', stage: 'stage 1920×1080' };

// Pinned from the start, so every process this run starts (browsers, the shell) inherits the two cores.
if (!process.env.TAVLO_BENCH_PINNED) {
  execFileSync('taskset', ['-c', CORES, process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit', env: { ...process.env, TAVLO_BENCH_PINNED: CORES } });
  process.exit(0);
}

// The page's own sign that a draw is under way: the deck's busy light on the control page, the
// card rolling and not yet landed on the stage.
const DRAWING = {
  control: "!!document.getElementById('deckLed')?.classList.contains('busy')",
  stage: "(c => !!c && c.classList.contains('rolling') && !c.classList.contains('landed'))(document.getElementById('card'))",
};
// The result's paper under way: the stage's burst flying, the canvas over the deck's well sized
// for a burst (neither a canvas's default 300 × 150, which a freshly drawn deck has, nor freed to 0).
const REVEALING = {
  control: "(c => !!c && c.width > 0 && !(c.width === 300 && c.height === 150))(document.getElementById('confettiCanvas'))",
  stage: "!!document.querySelector('#confetti.flying')",
};

// In-page scripts, as function sources the engines run as they are (the pages' content policy
// refuses eval, so nothing is compiled in the page).
/**
 * Records frame gaps, counting a gap only when a draw (or the reveal, apart) is under way at
 * the frame that ends it.
 */
const startFrames = (drawing, revealing = 'false', fromLanding = false) => `() => {
  const rec = window.__frameGaps = { gaps: [], reveal: [], on: true, last: 0, was: false, result: null, after: [], endedAt: 0, flew: false, flown: false };
  const tick = (t) => {
    const now = ${drawing};
    const paper = ${revealing};
    if (paper) rec.flew = true;
    else if (rec.flew) rec.flown = true;
    if (rec.last && now) rec.gaps.push(t - rec.last);
    else if (rec.last && (paper || (${fromLanding} && rec.result !== null && !rec.flown))) rec.reveal.push(t - rec.last);
    if (rec.last && rec.was && !now && rec.result !== null && t - rec.endedAt <= ${SETTLE_MS}) rec.after.push(t - rec.last);
    if (rec.last && rec.was && !now && rec.result === null) { rec.result = t - rec.last; rec.endedAt = t; }
    rec.was = rec.was || now;
    rec.last = t;
    if (rec.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}`;
const stopFrames = '() => { const r = window.__frameGaps; r.on = false; return { gaps: r.gaps, reveal: r.reveal, result: r.result, after: r.after }; }';
const press = "() => document.getElementById('btnPick').click()";
const addStyle = (css) => `() => {
  const style = document.createElement('style');
  style.textContent = ${JSON.stringify(css)};
  document.head.append(style);
}`;

/** One draw pressed on the control page; the frame gaps of the watched page meanwhile. */
async function oneDraw(win) {
  const stage = win.kind === 'stage';
  const revealing = stage ? REVEALING.stage : REVEALING.control;
  await win.watched(startFrames(stage ? DRAWING.stage : DRAWING.control, revealing, stage));
  const t0 = Date.now();
  const m0 = monotonicMs();
  const cpu0 = win.cpuMs?.();
  const page0 = win.pageCpuMs?.();
  await win.control(press);
  await until(win.control, DRAWING.control, 10_000);
  await until(win.control, `!${DRAWING.control}`, 30_000);
  if (stage) await until(win.watched, `!${DRAWING.stage}`, 10_000);
  const cpu1 = win.cpuMs?.();
  const page1 = win.pageCpuMs?.();
  const wallMs = Date.now() - t0;
  const m1 = monotonicMs();
  await until(win.watched, revealing, 3_000);
  await until(win.watched, `!${revealing}`, 5_000);
  // The frames after the draw's end have to come before they are read.
  if (!stage) await new Promise((ok) => setTimeout(ok, SETTLE_MS + 100));
  const { gaps, reveal, result, after } = await win.watched(stopFrames);
  return {
    gaps, result, settle: !stage && after.length ? Math.max(...after) : null, wallMs, cpuMs: win.cpuMs ? cpu1 - cpu0 : null,
    pageCpuMs: win.pageCpuMs ? page1 - page0 : null, damage: win.damage?.between(m0, m1),
    reveal: {
      gaps: reveal, cpuMs: win.cpuMs ? win.cpuMs() - cpu1 : null, pageCpuMs: win.pageCpuMs ? win.pageCpuMs() - page1 : null,
      damage: win.damage?.between(m1, monotonicMs()),
    },
  };
}

function drawFigures(gaps) {
  const total = gaps.reduce((a, b) => a + b, 0);
  const { median, p95, max } = summary(gaps);
  return { frames: gaps.length, median, p95, longest: max, fps: gaps.length / (total / 1000) };
}

/** The draws in one window: a warm-up (first-use costs are start-up's), then DRAWS measured. */
async function drawsIn(win) {
  if (STYLE) for (const run of new Set([win.control, win.watched])) await run(addStyle(STYLE));
  await oneDraw(win);
  const draws = [];
  for (let i = 0; i < DRAWS; i++) {
    const { gaps, reveal, result, settle, wallMs, cpuMs, pageCpuMs, damage } = await oneDraw(win);
    draws.push({
      ...drawFigures(gaps), result, settle, wallMs, cpuMs, pageCpuMs, gaps, ...(damage ? { damage } : {}),
      ...(reveal.gaps.length ? { reveal: { ...drawFigures(reveal.gaps), ...reveal } } : {}),
    });
    await new Promise((ok) => setTimeout(ok, 300));
  }
  return draws;
}

const chromiumRun = (page) => (source) => page.evaluate(`(${source})()`);

async function measureChromium(server) {
  const browser = await launchBrowser('chromium');
  const results = {};
  try {
    for (const kind of WINDOWS) {
      const { page: control, context, close } = await openPage(browser, server, { state: largeState(), viewport: { width: 1120, height: 780 }, serviceWorkers: 'allow' });
      await control.waitForFunction(() => document.getElementById('btnPick'), null, { timeout: 30_000 });
      let watched = control;
      if (kind === 'stage') {
        watched = await context.newPage();
        await watched.setViewportSize({ width: 1920, height: 1080 });
        await watched.goto(`${server.url}/stage.html`);
        await watched.waitForLoadState('load');
      }
      results[WHERE[kind]] = await drawsIn({ kind, control: chromiumRun(control), watched: chromiumRun(watched) });
      await close();
    }
  } finally {
    await browser.close();
  }
  return results;
}

/** The real shell on a desk with a projector: the main window on the first monitor, the stage on the second. */
async function measureWebKit() {
  const display = await startDualDisplay();
  let tavlo;
  let damage = null;
  const results = {};
  try {
    tavlo = await startAutomatedTavlo({ display, width: 1120, height: 780 });
    await loadLargeRecord(tavlo);
    // Each script runs in the window the session is in; switching costs the pages nothing.
    const inMain = async (source) => { await tavlo.main(); return tavlo.script(`return (${source})()`); };
    for (const kind of WINDOWS) {
      let watched = inMain;
      let id = tavlo.id;
      let pageCpuMs;
      if (kind === 'stage') {
        await tavlo.main();
        await tavlo.click(await tavlo.find('#stageBtn'));
        const stage = await tavlo.stage();
        id = stage.id;
        watched = async (source) => { await tavlo.switchTo(stage.handle); return tavlo.script(`return (${source})()`); };
        // The stage's page has a web process of its own, the newest: its share is the stage's alone.
        const stagePid = newestInTree(tavlo.child.pid, 'WebKitWebProcess');
        pageCpuMs = () => processCpuMs(stagePid);
        await tavlo.waitForPage('the stage to follow the class', () => document.querySelector('#clsTitle')?.textContent !== '等待主控台同步');
      }
      // The program's own processes only (the shell, WebKit's web and network processes): a
      // figure less at the mercy of other load on the machine than the frame gaps are.
      if (DAMAGE) damage = await watchDamage(display, id);
      results[WHERE[kind]] = await drawsIn({ kind, control: inMain, watched, cpuMs: () => treeCpuMs(tavlo.child.pid), pageCpuMs, damage });
      damage?.stop();
      damage = null;
    }
  } finally {
    damage?.stop();
    await tavlo?.stop();
    await stopDisplay(display);
  }
  return results;
}

const server = await startServer();
const raw = { cores: CORES, draws: DRAWS, load: machineLoad(), engines: {} };
try {
  for (const engine of ENGINES) raw.engines[engine] = engine === 'webkit' ? await measureWebKit() : await measureChromium(server);
} finally {
  await server.close();
}

const f1 = (x) => x.toFixed(1);
// WebKit's frame clock ticks in whole milliseconds, so a frame at the display's 16.7 ms reads
// 16 or 17 there: the median is held to the target at that clock's resolution, and says so.
const wholeMs = (draws) => draws.every((d) => d.gaps.every(Number.isInteger));

/** The figures over the draws beside the targets; `label` heads the first line. */
function overDraws(label, draws) {
  const pick = (k) => draws.map((d) => d[k]);
  // Judged as printed, to 0.1 ms: Chromium's frame times carry float noise (16.7000000007).
  const mid = (k) => Math.round(summary(pick(k)).median * 10) / 10;
  const coarse = wholeMs(draws);
  const medianTarget = coarse ? Math.ceil(TARGET.median) : TARGET.median;
  const indent = ' '.repeat(label.length + 2);
  console.log(`  ${label}: median ${withSpread(pick('median'), { digits: 1, unit: ' ms' })} ${verdict(mid('median'), medianTarget)}${coarse ? ` = ${TARGET.median} at a 1 ms clock` : ''}`);
  console.log(`${indent}  p95 ${withSpread(pick('p95'), { digits: 1, unit: ' ms' })} ${verdict(mid('p95'), TARGET.p95)}`);
  // The longest frame is held to its target in every draw: one stutter is what a class sees.
  const worst = Math.round(Math.max(...pick('longest')) * 10) / 10;
  console.log(`${indent}  longest ${withSpread(pick('longest'), { digits: 1, unit: ' ms' })} ${verdict(worst, TARGET.longest)} in the worst draw`);
  console.log(`${indent}  ${withSpread(pick('fps'), { digits: 1 })} fps`);
  const results = pick('result').filter(Number.isFinite);
  if (results.length > 0) {
    console.log(`${indent}  the result's frame ${withSpread(results, { digits: 1, unit: ' ms' })} ${verdict(Math.round(Math.max(...results) * 10) / 10, TARGET.longest)} in the worst draw`);
  }
  const settles = pick('settle').filter(Number.isFinite);
  if (settles.length > 0) {
    console.log(`${indent}  then the longest of ${SETTLE_MS} ms ${withSpread(settles, { digits: 1, unit: ' ms' })} ${verdict(Math.round(Math.max(...settles) * 10) / 10, TARGET.longest)} in the worst draw`);
  }
  if (draws.every((d) => Number.isFinite(d.cpuMs))) {
    const page = draws.every((d) => Number.isFinite(d.pageCpuMs))
      ? `, of which the stage's page ${withSpread(draws.map((d) => d.pageCpuMs / d.frames), { digits: 1, unit: ' ms' })}` : '';
    console.log(`${indent}  CPU of the program ${withSpread(draws.map((d) => d.cpuMs / d.frames), { digits: 1, unit: ' ms' })} per frame${page}`);
  }
}

function damageLine({ damage: r, frames }) {
  if (r) console.log(`           repainted ${r.rects} rectangles, ${(r.pixels / Math.max(1, frames) / 1000).toFixed(0)} kpx a frame, largest ${r.largest.w}×${r.largest.h}+${r.largest.x}+${r.largest.y}`);
}

const frameLine = (d) => `${d.frames} frames, median ${f1(d.median)} ms, p95 ${f1(d.p95)} ms, longest ${f1(d.longest)} ms, ${f1(d.fps)} fps`;

console.log(`Draw animation frames, pinned to cores ${CORES}, ${DRAWS} draws each (large record); ${raw.load}`);
for (const [engine, byWhere] of Object.entries(raw.engines)) {
  for (const [where, draws] of Object.entries(byWhere)) {
    console.log(`\n${engine === 'webkit' ? 'WebKitGTK (tavlo_automation)' : 'Chromium'} · ${where}`);
    draws.forEach((d, i) => {
      const settle = Number.isFinite(d.settle) ? `, then at most ${f1(d.settle)} ms` : '';
      console.log(`  draw ${String(i + 1).padStart(2)}: ${frameLine(d)}${Number.isFinite(d.result) ? `; the result's frame ${f1(d.result)} ms${settle}` : ''}`);
      damageLine(d);
      if (d.reveal) {
        console.log(`   reveal: ${frameLine(d.reveal)}`);
        damageLine(d.reveal);
      }
    });
    overDraws('over draws', draws);
    if (draws.every((d) => d.reveal)) overDraws('over reveals', draws.map((d) => d.reveal));
  }
}
console.log(`\nraw frame gaps: ${writeRawFigures(repoRoot, 'frames', raw)}`);
