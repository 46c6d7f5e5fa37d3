// Native cold start: build/tavlo against the floor of its engine — a bare WebKitGTK window that
// paints on the CPU the way the shell does, the same window on WebKit's default GL compositing —
// and against Tavlo's own pages in Chromium app mode, side by side in one run on a private
// Xvfb + openbox. Every program is started by frame_watch, which sees the window's pixels from
// outside and reports when its final picture first showed, with the CPU time and the memory
// (PSS, USS) of its whole process tree at that moment. Prints figures beside their targets and
// writes the raw figures to build/bench-results/; asserts nothing.
//   node bench/native/cold_start.mjs [--runs N] [--settle-ms N] [--cores LIST] [--shots DIR] [--against BIN] [--only A,B]
// --cores LIST (e.g. 2,3) pins each measured program with all its processes to those cores, the
// way an old two-core classroom PC runs them. The watcher and the X server run where the
// benchmark itself runs: on other, idle cores its screen grabs every few milliseconds take nothing
// from the programs (`taskset -c 4,5 node … --cores 2,3`); on a busy machine, pinning the
// benchmark to the same cores keeps the grabs frequent at the cost of a share of those cores.
// --shots DIR keeps each program's final picture of the last run as DIR/NAME.ppm; --against BIN
// adds another build's program as "before", measured in turns with the others; --only keeps
// the named rows.
// TAVLO_BIN picks another build's program; the helpers are built beside it, so parallel builds do not share them.
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { freshHome, repoRoot, startDisplay, stopDisplay, tavloBin, x } from '../../tests/shell/support.mjs';
import { startServer } from '../../e2e/support/harness.mjs';
import { machineLoad, median, mib, verdict, withSpread, writeRawFigures } from '../figures.mjs';

const run = promisify(execFile);
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const RUNS = Number(option('--runs', 7));
const SETTLE_MS = Number(option('--settle-ms', 2000));
const SHOTS = option('--shots', null);
const AGAINST = option('--against', null);
const ONLY = option('--only', null)?.split(',');
const CORES = option('--cores', null);

// Tavlo's start against its engine's floor painted the same way, against Chromium app mode on
// the same pages, and its memory against Chromium's.
const TARGET = { overBare: 1.2, overChromium: 1.0, pssOverChromium: 0.6 };
const helperDir = join(dirname(tavloBin), 'bench-native');
const CHROMIUM = '/usr/lib/chromium/chromium';

async function buildHelpers() {
  await run('cmake', ['-S', join(repoRoot, 'bench', 'native'), '-B', helperDir, '-DCMAKE_BUILD_TYPE=RelWithDebInfo']);
  await run('cmake', ['--build', helperDir, '-j8']);
}

// Each program's command line in a given fresh home.
function programs(pageUrl) {
  const bare = join(helperDir, 'bare_webview');
  const list = {
    tavlo: () => [tavloBin],
    ...(AGAINST ? { before: () => [AGAINST] } : {}),
    'bare-cpu': () => [bare, '--cpu-painting'],
    'bare-gl': () => [bare],
  };
  if (existsSync(CHROMIUM)) {
    // Chromium's own binary, not the Debian wrapper script, so the watched process is the browser.
    // Root may run Chromium only without its sandbox.
    list.chromium = (home) => [CHROMIUM, `--app=${pageUrl}`, `--user-data-dir=${join(home, 'chromium')}`,
      '--window-size=1120,780', '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--password-store=basic', '--lang=zh-CN',
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])];
  }
  return ONLY ? Object.fromEntries(Object.entries(list).filter(([name]) => name === 'tavlo' || ONLY.includes(name))) : list;
}

// One cold start: a fresh home and XDG folders, so no profile, cache or local storage is reused.
async function coldStart(display, command, shot) {
  const home = freshHome();
  const env = {
    ...process.env, DISPLAY: display.name, HOME: home, XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'runtime'),
    GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1',
  };
  delete env.WAYLAND_DISPLAY;
  try {
    // The program's processes inherit the pinning from taskset, which becomes the program itself.
    const pinned = CORES ? ['taskset', '-c', CORES] : [];
    const { stdout } = await run(join(helperDir, 'frame_watch'),
      ['--settle-ms', String(SETTLE_MS), '--timeout-ms', '90000', '--min-size', '700x500',
        ...(shot ? ['--save-final', shot] : []), '--', ...pinned, ...command(home)],
      { env, maxBuffer: 1 << 20 }).catch((err) => ({ stdout: err.stdout ?? '' }));
    const result = JSON.parse(stdout.trim().split('\n').pop() || '{"error":"no output"}');
    if (result.error) throw new Error(`${command(home)[0]}: ${result.error}`);
    return result;
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

const ms = (value) => value.toFixed(0).padStart(6);
const share = (result, pattern) => result.processes.filter((p) => pattern.test(p.name)).reduce((n, p) => n + p.pss_kib, 0);

async function strippedSize(file) {
  const dir = mkdtempSync(join(tmpdir(), 'tavlo-strip-'));
  try {
    await run('strip', ['-o', join(dir, 'tavlo'), file]);
    return statSync(join(dir, 'tavlo')).size;
  } catch {
    return null;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function main() {
  if (!existsSync(tavloBin)) throw new Error(`${tavloBin} is missing: build first (scripts/build.sh)`);
  await buildHelpers();
  if (SHOTS) mkdirSync(SHOTS, { recursive: true });
  // Chromium loads the pages built beside the program; without them it would time an error page.
  const webDir = join(dirname(tavloBin), 'web');
  const timesChromium = existsSync(CHROMIUM) && (!ONLY || ONLY.includes('chromium'));
  if (timesChromium && !existsSync(join(webDir, 'index.html'))) throw new Error(`${webDir}/index.html is missing: Chromium app mode needs the pages built beside ${tavloBin}`);
  const server = await startServer(webDir);
  const commands = programs(`${server.url}/index.html`);
  const names = Object.keys(commands);
  const results = Object.fromEntries(names.map((name) => [name, []]));
  const loadBefore = machineLoad();
  const display = await startDisplay();
  try {
    // The pointer rests in a corner, off every window, so no hover state changes a picture.
    await x(display, 'xdotool', ['mousemove', '0', '0']);
    // One discarded start of each, so none pays alone for loading its libraries from disk.
    for (const name of names) await coldStart(display, commands[name]);
    console.log(`native cold start: ${RUNS} runs each, interleaved; picture settled for ${SETTLE_MS} ms;`
      + ` ${CORES ? `programs pinned to cores ${CORES}` : 'on every core'}; ${loadBefore}`);
    console.log('run  program    window ms  first content ms  first render ms  CPU ms  PSS MiB (UI + web + network + other)  USS MiB');
    for (let i = 0; i < RUNS; i++) {
      // Rotate who goes first so a drift in machine load falls on all of them.
      for (let k = 0; k < names.length; k++) {
        const name = names[(i + k) % names.length];
        const shot = SHOTS && i === RUNS - 1 ? join(SHOTS, `${name}.ppm`) : null;
        const r = await coldStart(display, commands[name], shot);
        results[name].push(r);
        const ui = r.processes[0]?.pss_kib ?? 0;
        const web = share(r, /WebProcess|type=renderer/);
        const net = share(r, /NetworkProcess|NetworkService/);
        console.log(`${String(i + 1).padStart(3)}  ${name.padEnd(9)}  ${ms(r.window_ms).padStart(9)}`
          + `  ${ms(r.first_content_ms).padStart(16)}  ${ms(r.first_render_ms).padStart(15)}  ${ms(r.cpu_ms)}`
          + `  ${mib(r.pss_kib).padStart(7)} (${mib(ui)} + ${mib(web)} + ${mib(net)} + ${mib(r.pss_kib - ui - web - net)})`
          + `  ${mib(r.uss_kib).padStart(7)}   ${r.colours} colours, ${r.frames} grabs of ${r.grab_ms.toFixed(1)} ms`);
      }
    }
  } finally {
    await stopDisplay(display);
    await server.close();
  }

  const series = (name, key) => results[name].map((r) => r[key]);
  const figure = (name, key) => median(series(name, key));
  console.log('');
  console.log(`medians (min–max) of ${RUNS}      first render ms      CPU ms           PSS MiB              USS MiB`);
  for (const name of names) {
    const mibs = (key) => series(name, key).map((kib) => kib / 1024);
    console.log(`  ${name.padEnd(26)} ${withSpread(series(name, 'first_render_ms')).padEnd(20)} ${withSpread(series(name, 'cpu_ms')).padEnd(16)}`
      + ` ${withSpread(mibs('pss_kib'), { digits: 1 }).padEnd(20)} ${withSpread(mibs('uss_kib'), { digits: 1 })}`);
  }
  const tavloStart = figure('tavlo', 'first_render_ms');
  const ratioLine = (label, other, target) => {
    if (!results[other]) return;
    const ratio = tavloStart / figure(other, 'first_render_ms');
    const cpu = figure('tavlo', 'cpu_ms') / figure(other, 'cpu_ms');
    console.log(`tavlo / ${label.padEnd(22)} first render ${ratio.toFixed(2)} ${target ? verdict(ratio, target, { unit: '' }) : '(for comparison)'}`
      + `   CPU ${cpu.toFixed(2)}`);
  };
  console.log('');
  ratioLine('bare window, CPU paint', 'bare-cpu', TARGET.overBare);
  ratioLine('bare window, GL', 'bare-gl', null);
  ratioLine('before (--against)', 'before', null);
  ratioLine('Chromium app mode', 'chromium', TARGET.overChromium);
  if (results.chromium) {
    const pss = figure('tavlo', 'pss_kib') / figure('chromium', 'pss_kib');
    console.log(`tavlo / Chromium app mode        PSS ${pss.toFixed(2)} ${verdict(pss, TARGET.pssOverChromium, { unit: '' })}`
      + `   (${mib(figure('tavlo', 'pss_kib'))} vs ${mib(figure('chromium', 'pss_kib'))} MiB)`);
  } else if (!existsSync(CHROMIUM)) {
    console.log(`Chromium app mode not measured: ${CHROMIUM} is missing`);
  }
  const size = statSync(tavloBin).size;
  const stripped = await strippedSize(tavloBin);
  console.log(`binary size                   build/tavlo ${(size / 1048576).toFixed(2)} MiB (${size} bytes)`
    + (stripped ? `, stripped ${(stripped / 1048576).toFixed(2)} MiB (${stripped} bytes)` : ''));
  console.log(`machine                       before: ${loadBefore}; after: ${machineLoad()}`);
  console.log(`raw figures                   ${writeRawFigures(repoRoot, 'cold-start', { runs: RUNS, settleMs: SETTLE_MS, cores: CORES, results })}`);
}

main().catch((err) => {
  console.error(`native cold-start benchmark failed: ${err.message}`);
  process.exitCode = 1;
});
