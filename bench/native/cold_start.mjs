// Native cold start: build/tavlo against a bare WebKitGTK window on an empty page, side by side
// in one run on a private Xvfb + openbox. Both are started by frame_watch, which sees the
// window's pixels from outside and reports when its final picture first showed and the memory
// of its process tree at that moment. Prints figures; asserts nothing.
//   node bench/native/cold_start.mjs [--runs N] [--settle-ms N]
// TAVLO_BIN picks another build's program; the helpers are built beside it, so parallel builds do not share them.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { freshHome, repoRoot, startDisplay, stopDisplay, tavloBin } from '../../tests/shell/support.mjs';

const run = promisify(execFile);
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const RUNS = option('--runs', 5);
const SETTLE_MS = option('--settle-ms', 2000);
const TARGET_RATIO = 1.25;
const helperDir = join(dirname(tavloBin), 'bench-native');

async function buildHelpers() {
  await run('cmake', ['-S', join(repoRoot, 'bench', 'native'), '-B', helperDir, '-DCMAKE_BUILD_TYPE=RelWithDebInfo']);
  await run('cmake', ['--build', helperDir, '-j8']);
}

// One cold start: a fresh home and XDG folders, so no profile, cache or local storage is reused.
async function coldStart(display, program) {
  const home = freshHome();
  const env = {
    ...process.env, DISPLAY: display.name, HOME: home, XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'runtime'),
    GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1',
  };
  delete env.WAYLAND_DISPLAY;
  try {
    const { stdout } = await run(join(helperDir, 'frame_watch'),
      ['--settle-ms', String(SETTLE_MS), '--timeout-ms', '90000', '--min-size', '700x500', '--', program],
      { env, maxBuffer: 1 << 20 }).catch((err) => ({ stdout: err.stdout ?? '' }));
    const result = JSON.parse(stdout.trim().split('\n').pop() || '{"error":"no output"}');
    if (result.error) throw new Error(`${program}: ${result.error}`);
    return result;
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const mib = (kib) => (kib / 1024).toFixed(1);
const ms = (value) => value.toFixed(0).padStart(6);
const share = (result, pattern) => result.processes.filter((p) => pattern.test(p.name)).reduce((n, p) => n + p.rss_kib, 0);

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
  const bare = join(helperDir, 'bare_webview');
  const programs = { tavlo: tavloBin, bare };
  const results = { tavlo: [], bare: [] };
  const loadBefore = loadavg()[0];
  const display = await startDisplay();
  try {
    // One discarded start of each, so neither pays alone for loading its libraries from disk.
    for (const program of Object.values(programs)) await coldStart(display, program);
    console.log(`native cold start: ${RUNS} runs each, interleaved; picture settled for ${SETTLE_MS} ms`);
    console.log('run  program  window ms  first content ms  first render ms  CPU ms  RSS MiB (UI + web + network)');
    for (let i = 0; i < RUNS; i++) {
      // Alternate who goes first so a drift in machine load falls on both.
      for (const name of i % 2 ? ['bare', 'tavlo'] : ['tavlo', 'bare']) {
        const r = await coldStart(display, programs[name]);
        results[name].push(r);
        console.log(`${String(i + 1).padStart(3)}  ${name.padEnd(7)}  ${ms(r.window_ms).padStart(9)}`
          + `  ${ms(r.first_content_ms).padStart(16)}  ${ms(r.first_render_ms).padStart(15)}  ${ms(r.cpu_ms)}`
          + `  ${mib(r.rss_kib).padStart(7)} (${mib(share(r, /^(tavlo|bare_webview)$/))} + ${mib(share(r, /WebProcess/))}`
          + ` + ${mib(share(r, /NetworkProcess/))})  ${r.colours} colours, ${r.frames} grabs of ${r.grab_ms.toFixed(1)} ms`);
      }
    }
  } finally {
    await stopDisplay(display);
  }

  const figure = (name, key) => median(results[name].map((r) => r[key]));
  const [tavloStart, bareStart] = [figure('tavlo', 'first_render_ms'), figure('bare', 'first_render_ms')];
  const [tavloRss, bareRss] = [figure('tavlo', 'rss_kib'), figure('bare', 'rss_kib')];
  const ratio = tavloStart / bareStart;
  console.log('');
  console.log(`median first complete render  tavlo ${tavloStart.toFixed(0)} ms   bare window ${bareStart.toFixed(0)} ms`
    + `   ratio ${ratio.toFixed(2)} (target <= ${TARGET_RATIO}: ${ratio <= TARGET_RATIO ? 'met' : 'not met'})`);
  const [tavloCpu, bareCpu] = [figure('tavlo', 'cpu_ms'), figure('bare', 'cpu_ms')];
  console.log(`median CPU time by then       tavlo ${tavloCpu.toFixed(0)} ms   bare window ${bareCpu.toFixed(0)} ms`
    + `   ratio ${(tavloCpu / bareCpu).toFixed(2)} (UI + web + network processes, user + system)`);
  const [tavloContent, bareContent] = [figure('tavlo', 'first_content_ms'), figure('bare', 'first_content_ms')];
  console.log(`median first content          tavlo ${tavloContent.toFixed(0)} ms   bare window ${bareContent.toFixed(0)} ms`
    + `   ratio ${(tavloContent / bareContent).toFixed(2)} (first picture of more than one colour)`);
  console.log(`median window shown           tavlo ${figure('tavlo', 'window_ms').toFixed(0)} ms   bare window ${figure('bare', 'window_ms').toFixed(0)} ms`);
  console.log(`median RSS at that render     tavlo ${mib(tavloRss)} MiB   bare window ${mib(bareRss)} MiB   ratio ${(tavloRss / bareRss).toFixed(2)}`);
  const size = statSync(tavloBin).size;
  const stripped = await strippedSize(tavloBin);
  console.log(`binary size                   build/tavlo ${(size / 1048576).toFixed(2)} MiB (${size} bytes)`
    + (stripped ? `, stripped ${(stripped / 1048576).toFixed(2)} MiB (${stripped} bytes)` : ''));
  console.log(`machine load (1 min)          ${loadBefore.toFixed(1)} before, ${loadavg()[0].toFixed(1)} after, on ${cpus().length} cores`);
}

main().catch((err) => {
  console.error(`native cold-start benchmark failed: ${err.message}`);
  process.exitCode = 1;
});
