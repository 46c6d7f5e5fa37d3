// The stage's reveal frame by frame, in the real shell (build/tavlo_automation, or
// $TAVLO_AUTOMATION_BIN), to find which of its frames cost what: for each frame from the reel's
// last ones to the paper's end, over the draws, its gap, the X server's repaint of the stage
// window in it (rectangles, pixels, the largest) and the CPU each of the program's busy threads
// spent in it (the stage's page, the main window's page, the shell; from their schedstat, in
// ns). Frame 0 is the one that shows the result. Same desk as bench/frames.mjs: main window at
// 1120 × 780, the stage fullscreen on a second 1920 × 1080 monitor, the large record, two cores.
// Prints figures, asserts nothing; the raw figures go to build/bench-results/.
//   node bench/reveal-frames.mjs [--draws N] [--cores 4,5] [--style extra.css] [--frames N]
// --style lays extra CSS over the stage page (to price a property by taking it away).
// Needs build/bench-native/damage_watch (`cmake -S bench/native -B build/bench-native && cmake --build build/bench-native`).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { repoRoot } from '../e2e/support/harness.mjs';
import { startDualDisplay, stopDisplay } from '../tests/shell/support.mjs';
import { startAutomatedTavlo } from '../tests/shell/support-automation.mjs';
import { summary, machineLoad, writeRawFigures, newestInTree } from './figures.mjs';
import { loadLargeRecord } from './large-state.mjs';
import { watchDamage, monotonicMs, until } from './window-probes.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const DRAWS = Math.max(1, Number(argAfter('--draws')) || 10);
const CORES = argAfter('--cores') ?? '4,5';
const SHOWN = Number(argAfter('--frames')) || 24;
const STYLE = argAfter('--style') ? readFileSync(argAfter('--style'), 'utf8') : '';
const TRACE = process.argv.includes('--trace');
const BEFORE = 3; // reel frames shown before the result's

if (!process.env.TAVLO_BENCH_PINNED) {
  execFileSync('taskset', ['-c', CORES, process.execPath, ...process.argv.slice(1)],
    { stdio: 'inherit', env: { ...process.env, TAVLO_BENCH_PINNED: CORES } });
  process.exit(0);
}

// The page's frame times are on its own clock from the epoch; this maps them onto the monotonic one.
const epochToMonotonic = () => monotonicMs() - (performance.timeOrigin + performance.now());

/** A thread's time on a CPU so far, in ms (schedstat's first field is ns); 0 when gone. */
function threadRunMs(pid, tid) {
  try {
    return Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]) / 1e6;
  } catch {
    return 0;
  }
}

/** All threads of `pid` together, in ms. */
function processRunMs(pid) {
  let sum = 0;
  try {
    for (const tid of readdirSync(`/proc/${pid}/task`)) sum += threadRunMs(pid, tid);
  } catch { /* gone */ }
  return sum;
}

/** Samples the processes' CPU every few ms into a timeline: [{ t, ms: { name: runMs } }]. */
function sampleCpu(processes) {
  const samples = [];
  let on = true;
  const tick = () => {
    if (!on) return;
    const ms = {};
    for (const [name, pid] of Object.entries(processes)) ms[name] = processRunMs(pid);
    samples.push({ t: monotonicMs(), ms });
    setTimeout(tick, 3);
  };
  tick();
  return {
    stop() { on = false; },
    /** CPU each process used between t0 and t1 (interpolated between samples). */
    between(t0, t1) {
      const at = (t, name) => {
        const i = samples.findIndex((s) => s.t >= t);
        if (i <= 0) return samples[Math.max(0, i === -1 ? samples.length - 1 : 0)].ms[name];
        const a = samples[i - 1];
        const b = samples[i];
        return a.ms[name] + ((b.ms[name] - a.ms[name]) * (t - a.t)) / Math.max(1e-6, b.t - a.t);
      };
      return Object.fromEntries(Object.keys(processes).map((name) => [name, at(t1, name) - at(t0, name)]));
    },
  };
}

// Every frame of the stage page from the reel's start to the paper's end, with what showed.
const startRecording = `() => {
  const rec = window.__revealFrames = { frames: [], on: true };
  const card = document.getElementById('card');
  rec.events = [];
  const note = (what) => rec.events.push({ t: performance.timeOrigin + performance.now(), what });
  new MutationObserver((list) => list.forEach((m) => note(m.type + ':' + (m.target.id || m.target.className) + (m.attributeName ? '.' + m.attributeName + '=' + m.target.getAttribute(m.attributeName) : ''))))
    .observe(document.getElementById('stage'), { subtree: true, childList: true, attributes: true, characterData: true });
  const tick = (t) => {
    rec.frames.push({
      t: performance.timeOrigin + t,
      rolling: card.classList.contains('rolling'),
      pop: !!document.querySelector('#card .reveal'),
      paper: !!document.querySelector('#confetti.flying'),
    });
    if (rec.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}`;
const stopRecording = '() => { window.__revealFrames.on = false; return window.__revealFrames; }';

const display = await startDualDisplay();
let tavlo;
let damage;
let cpu;
const draws = [];
try {
  tavlo = await startAutomatedTavlo({ display, width: 1120, height: 780 });
  await loadLargeRecord(tavlo);
  const mainPage = newestInTree(tavlo.child.pid, 'WebKitWebProcess');
  await tavlo.click(await tavlo.find('#stageBtn'));
  const stage = await tavlo.stage();
  const stagePage = newestInTree(tavlo.child.pid, 'WebKitWebProcess');
  await tavlo.waitForPage('the stage to follow the class', () => document.querySelector('#clsTitle')?.textContent !== '等待主控台同步');
  if (STYLE) {
    await tavlo.script((css) => { const s = document.createElement('style'); s.textContent = css; document.head.append(s); }, STYLE);
  }
  const inMain = async (source) => { await tavlo.main(); return tavlo.script(`return (${source})()`); };
  const inStage = async (source) => { await tavlo.switchTo(stage.handle); return tavlo.script(`return (${source})()`); };
  damage = await watchDamage(display, stage.id);
  const xorg = display.server.pid;
  cpu = sampleCpu({ stage: stagePage, main: mainPage, shell: tavlo.child.pid, xorg });
  const rolling = "(c => !!c && c.classList.contains('rolling'))(document.getElementById('card'))";
  for (let i = 0; i <= DRAWS; i++) {
    await inStage(startRecording);
    await inMain("() => document.getElementById('btnPick').click()");
    await until(inStage, rolling, 10_000);
    await until(inStage, `!${rolling}`, 30_000);
    await until(inStage, "!!document.querySelector('#confetti.flying')", 3_000);
    await until(inStage, "!document.querySelector('#confetti.flying')", 5_000);
    const { frames, events } = await inStage(stopRecording);
    const offset = epochToMonotonic();
    const first = frames.findIndex((f, k) => k > 0 && f.pop && !frames[k - 1].pop);
    if (i === 0 || first < 0) continue; // the first draw warms up
    const rows = [];
    for (let k = Math.max(1, first - BEFORE); k < frames.length - 1; k++) {
      const t0 = frames[k].t + offset;
      const t1 = frames[k + 1].t + offset;
      rows.push({
        index: k - first, gap: frames[k].t - frames[k - 1].t, rolling: frames[k].rolling, pop: frames[k].pop, paper: frames[k].paper,
        damage: damage.between(t0, t1), cpu: cpu.between(t0, t1),
      });
    }
    draws.push(rows);
    if (TRACE) {
      const from = frames[Math.max(0, first - 6)].t;
      const lines = [
        ...frames.slice(Math.max(0, first - 6), first + 8).map((f) => ({ t: f.t, text: `frame${f.pop ? ' pop' : ''}${f.rolling ? ' reel' : ''}${f.paper ? ' paper' : ''}` })),
        ...events.filter((e) => e.t >= from && e.t < frames[first + 8].t).map((e) => ({ t: e.t, text: `  ${e.what.slice(0, 80)}` })),
        ...damage.between(from + offset, frames[first + 8].t + offset).list.map((r) => ({ t: r.t - offset, text: `    X ${r.w}×${r.h}+${r.x}+${r.y}` })),
      ].sort((a, b) => a.t - b.t);
      for (const l of lines) console.log(`${(l.t - from).toFixed(1).padStart(7)} ${l.text}`);
    }
    await new Promise((ok) => setTimeout(ok, 300));
  }
} finally {
  cpu?.stop();
  damage?.stop();
  await tavlo?.stop();
  await stopDisplay(display);
}

const f0 = (x) => x.toFixed(0);
const f1 = (x) => x.toFixed(1);
console.log(`Stage reveal per frame (WebKitGTK, real shell), cores ${CORES}, ${draws.length} draws; ${machineLoad()}`);
console.log('frame   gap med/max   repainted kpx (largest, median draw)   CPU ms med: stage page / main page / shell / X');
const names = ['stage', 'main', 'shell', 'xorg'];
for (let index = -BEFORE; index < SHOWN; index++) {
  const rows = draws.map((d) => d.find((r) => r.index === index)).filter(Boolean);
  if (!rows.length) continue;
  const gaps = summary(rows.map((r) => r.gap));
  const px = summary(rows.map((r) => r.damage.pixels / 1000));
  const mid = rows.slice().sort((a, b) => a.damage.pixels - b.damage.pixels)[rows.length >> 1].damage.largest;
  const cpus = names.map((n) => f1(summary(rows.map((r) => r.cpu[n])).median)).join(' / ');
  const what = `${rows.some((r) => r.rolling) ? 'reel ' : ''}${rows.some((r) => r.pop) ? 'pop ' : ''}${rows.some((r) => r.paper) ? 'paper' : ''}`;
  console.log(`${String(index).padStart(4)}  ${f0(gaps.median).padStart(4)} / ${f0(gaps.max).padStart(3)}   ${f0(px.median).padStart(5)} (${mid.w}×${mid.h}+${mid.x}+${mid.y})`.padEnd(58)
    + `${cpus}  ${what}`);
}
const later = draws.flatMap((d) => d.filter((r) => r.index >= SHOWN));
if (later.length) {
  const gaps = summary(later.map((r) => r.gap));
  const cpus = names.map((n) => f1(summary(later.map((r) => r.cpu[n])).median)).join(' / ');
  console.log(`${SHOWN}+    ${f0(gaps.median).padStart(4)} / ${f0(gaps.max).padStart(3)} p95 ${f0(gaps.p95)}   ${f0(summary(later.map((r) => r.damage.pixels / 1000)).median).padStart(5)}`.padEnd(58) + cpus);
}
const all = draws.flat().filter((r) => r.index >= 0);
const total = (n) => all.reduce((s, r) => s + r.cpu[n], 0) / all.length;
console.log(`reveal, per frame on average: ${names.map((n) => `${n} ${f1(total(n))}`).join(', ')} ms; gap p95 ${f1(summary(all.map((r) => r.gap)).p95)}, longest ${f1(summary(all.map((r) => r.gap)).max)}`);
console.log(`raw: ${writeRawFigures(repoRoot, 'reveal-frames', { cores: CORES, draws })}`);
