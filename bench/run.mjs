// Page benchmarks in Chromium: renderAll and save at large sizes (the statistics page over
// 2000 draws of its class), plain and under a 4x CPU throttle, the longest frame of a draw animation and the import of a 5 MB roster. Prints
// figures beside their targets; asserts nothing.
//   node bench/run.mjs [--runs N] [--against REV]
// --against REV measures the page as it was at REV in the same run, printed as "before".
// --split-save also times the record's JSON text and the storage write apart.
import { build } from 'esbuild';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { loadavg, cpus } from 'node:os';
import { startServer, launchBrowser, openPage, repoRoot } from '../e2e/support/harness.mjs';
import { largeState, SURNAMES, GIVEN } from './large-state.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const RUNS = Number(argAfter('--runs')) || 7;
const AGAINST = argAfter('--against');
const CALLS_PER_RUN = 20;
const outDir = join(repoRoot, 'build', 'bench-web');

async function bundle(entry) {
  const result = await build({
    entryPoints: [entry], bundle: true, write: false, minify: true,
    format: entry.endsWith('.js') ? 'iife' : undefined, charset: 'utf8', target: entry.endsWith('.js') ? ['es2020'] : undefined,
    legalComments: 'none', logLevel: 'error',
  });
  return new TextDecoder().decode(result.outputFiles[0].contents);
}

// The shipped template and style with the bench entry's script, from the working tree or from
// a copy of another revision's files.
async function buildBenchPage(srcRoot = repoRoot, dir = outDir) {
  mkdirSync(dir, { recursive: true });
  const from = (path) => join(srcRoot, path);
  const [script, style] = await Promise.all([bundle(from('bench/page-hooks.js')), bundle(from('web/control/styles/index.css'))]);
  const page = readFileSync(join(srcRoot, 'web', 'control', 'index.html'), 'utf8')
    .replace('<!--TAVLO_STYLE-->', () => `<style>${style}</style>`)
    .replace('<!--TAVLO_SCRIPT-->', () => `<script>${script}</script>`);
  writeFileSync(join(dir, 'index.html'), page);
  writeFileSync(join(dir, 'manifest.json'), readFileSync(join(srcRoot, 'web', 'manifest.json')));
}

// --against REV: the same figures for the page as it was at REV, measured in the same run.
async function buildBaselinePage(rev) {
  const base = join(repoRoot, 'build', 'bench-base');
  const src = join(base, 'src');
  rmSync(base, { recursive: true, force: true });
  mkdirSync(src, { recursive: true });
  execFileSync('sh', ['-c', 'git archive "$1" web/control web/manifest.json bench/page-hooks.js | tar -x -C "$2"', 'sh', rev, src], { cwd: repoRoot });
  await buildBenchPage(src, join(base, 'web'));
  return join(base, 'web');
}

// The statistics page reads the whole log: all 2000 entries are draws of the class it shows,
// of one to three students, every tenth undone and every seventh with a student on leave.
function statsState() {
  const state = largeState();
  const cls = state.classes[0];
  state.history = Array.from({ length: 2000 }, (_, i) => {
    const students = cls.students.slice(i % 58, i % 58 + 1 + (i % 3)).map(({ no, name }) => ({ no, name }));
    return {
      ts: `2026/3/${1 + (i % 28)} 09:${String(i % 60).padStart(2, '0')}:00`, kind: '点名', cls: cls.title,
      text: students.map((s) => `${String(s.no).padStart(2, '0')} ${s.name}`).join('、'),
      id: 2000 - i, clsId: cls.id, students,
      ...(i % 10 === 0 ? { undoneAt: '2026/3/1 09:00:30' } : {}),
      ...(i % 7 === 0 ? { leave: [students[0].no] } : {}),
    };
  });
  return { ...state, selected: 'stats' };
}

// A gap this long means at least one display frame (16.7 ms at 60 Hz) was missed.
const MISSED_GAP_MS = 25;
// The targets each figure is printed beside (ms).
const TARGET = { renderAll: 4, stats: 16, save: 2, frame: 16.7, import: 300 };
const verdict = (value, target) => `${value <= target ? 'meets' : 'MISSES'} ≤ ${target} ms`;
const ms = (x) => `${x.toFixed(3)} ms`;

/** Median over runs of the mean time per call, script only and with the layout it causes. */
async function timeCalls(page, fn, route) {
  return page.evaluate(async ({ fn, route, runs, calls }) => {
    const bench = window.__tavloBench;
    if (route) bench.setRoute(route);
    const script = [];
    const withLayout = [];
    for (let r = 0; r < runs; r++) {
      let t0 = performance.now();
      for (let i = 0; i < calls; i++) bench[fn]();
      script.push((performance.now() - t0) / calls);
      t0 = performance.now();
      for (let i = 0; i < calls; i++) { bench[fn](); void document.body.offsetHeight; }
      withLayout.push((performance.now() - t0) / calls);
      await new Promise((ok) => setTimeout(ok, 20));
    }
    const med = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    return { script: med(script), withLayout: med(withLayout) };
  }, { fn, route, runs: RUNS, calls: CALLS_PER_RUN });
}

/** Frame-to-frame gaps while one draw animates, from the draw key to the commit. */
async function drawFrames(page) {
  await page.evaluate(() => window.__tavloBench.setRoute(document.querySelector('.side-item[data-route^="cls:"]').dataset.route));
  await page.evaluate(() => window.__tavloBench.renderAll());
  return page.evaluate((missed) => new Promise((resolve) => {
    const gaps = [];
    let last = 0;
    let started = false;
    const tick = (t) => {
      if (last) gaps.push(t - last);
      last = t;
      const busy = document.getElementById('deckLed')?.classList.contains('busy');
      if (busy) started = true;
      if (started && !busy) {
        resolve({ frames: gaps.length, longest: Math.max(...gaps), over: gaps.filter((g) => g > missed).length });
        return;
      }
      if (gaps.length > 600) { resolve({ frames: gaps.length, longest: Math.max(...gaps), over: NaN }); return; }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame((t) => { last = t; document.getElementById('btnPick').click(); requestAnimationFrame(tick); });
  }), MISSED_GAP_MS);
}

/** Frame gaps with nothing happening: the floor the draw's frames are compared against. */
function idleFrames(page) {
  return page.evaluate((missed) => new Promise((resolve) => {
    const gaps = [];
    let last = 0;
    const tick = (t) => {
      if (last) gaps.push(t - last);
      last = t;
      if (gaps.length < 60) requestAnimationFrame(tick);
      else resolve({ frames: gaps.length, longest: Math.max(...gaps), over: gaps.filter((g) => g > missed).length });
    };
    requestAnimationFrame(tick);
  }), MISSED_GAP_MS);
}

// A roster file of 100 classes x 60 students padded to just over 5 MB, as a teacher's export
// with notes might be.
function largeRosterText() {
  const note = '备注'.repeat(143);
  const classes = Array.from({ length: 100 }, (_, c) => ({
    id: `${23 + (c % 3)}${String(c).padStart(2, '0')}`, title: `${['初一', '初二', '初三'][c % 3]} ${c + 1} 班`,
    ...(c % 10 === 0 ? { group: `兴趣组 ${c / 10}` } : {}),
    students: Array.from({ length: 60 }, (_, i) => ({
      no: 230100 + i + 1,
      name: SURNAMES[(c + i) % SURNAMES.length] + GIVEN[(i * 7) % GIVEN.length] + GIVEN[(i * 3 + c) % GIVEN.length],
      note,
    })),
  }));
  return JSON.stringify({ name: '导入基准名单', classes });
}

/**
 * One import through the page's own file input: from the input's change event until the
 * import's toast is set (parse, apply, save, render), and until the layout after it is done.
 */
async function importOnce(page, buffer) {
  await page.evaluate(() => {
    window.__importTimes = new Promise((resolve) => {
      let t0 = 0;
      document.addEventListener('change', (e) => { if (e.target.id === 'fileIn') t0 = performance.now(); }, { capture: true, once: true });
      const toastEl = document.getElementById('toast');
      const seen = new MutationObserver(() => {
        if (!toastEl.textContent.startsWith('已导入')) return;
        const script = performance.now() - t0;
        void document.body.offsetHeight;
        seen.disconnect();
        resolve({ script, withLayout: performance.now() - t0 });
      });
      seen.observe(toastEl, { childList: true, characterData: true, subtree: true });
    });
  });
  await page.setInputFiles('#fileIn', { name: 'bench.tavloroster', mimeType: 'application/json', buffer });
  return page.evaluate(() => window.__importTimes);
}

async function importOnceFresh(browser, server, throttle, buffer) {
  // A fresh page each time, holding the large record, so every import replaces as much.
  const { page, context, close } = await openPage(browser, server, { state: largeState() });
  await page.waitForFunction(() => window.__tavloBench);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const t = await importOnce(page, buffer);
  await close();
  return t;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/**
 * The figures for each server's page, taken in turns (every step for every page before the
 * next step), so that a change in the machine's load falls on all of them alike.
 */
async function measure(browser, servers, throttle) {
  const pages = [];
  for (const server of servers) {
    const opened = await openPage(browser, server, { state: largeState() });
    await opened.page.waitForFunction(() => window.__tavloBench);
    const cdp = await opened.context.newCDPSession(opened.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    pages.push(opened);
  }
  const figures = servers.map(() => ({}));
  const each = async (name, step) => {
    for (let i = 0; i < pages.length; i++) figures[i][name] = await step(pages[i].page);
  };
  const has = (page, fn) => page.evaluate((f) => typeof window.__tavloBench[f] === 'function', fn);
  for (const route of ['cls:2300', 'welcome', 'history', 'settings', 'tool:group']) {
    await each(`renderAll ${route}`, (page) => timeCalls(page, 'renderAll', route));
  }
  await each('renderSidebar alone', (page) => timeCalls(page, 'renderSidebar', 'cls:2300'));
  for (let i = 0; i < servers.length; i++) {
    const opened = await openPage(browser, servers[i], { state: statsState() });
    await opened.page.waitForFunction(() => window.__tavloBench);
    const cdp = await opened.context.newCDPSession(opened.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    figures[i]['renderAll stats'] = await timeCalls(opened.page, 'renderAll', 'stats');
    await opened.close();
  }
  await each('save', (page) => timeCalls(page, 'save'));
  if (process.argv.includes('--split-save')) {
    const part = async (page, fn) => ((await has(page, fn)) ? timeCalls(page, fn) : { script: NaN, withLayout: NaN });
    await each('save: JSON text', (page) => part(page, 'recordTextOnly'));
    await each('save: setItem', (page) => part(page, 'setItemOnly'));
  }
  await each('idle', idleFrames);
  await each('draw', drawFrames);
  for (let i = 0; i < pages.length; i++) {
    figures[i].errors = pages[i].errors.map(String);
    await pages[i].close();
  }
  const buffer = Buffer.from(largeRosterText());
  const runs = servers.map(() => []);
  for (let r = 0; r < RUNS; r++) {
    for (let i = 0; i < servers.length; i++) runs[i].push(await importOnceFresh(browser, servers[i], throttle, buffer));
  }
  runs.forEach((list, i) => {
    figures[i].import = { bytes: buffer.length, script: median(list.map((t) => t.script)), withLayout: median(list.map((t) => t.withLayout)) };
  });
  return figures;
}

function line(name, now, base) {
  const pad = (t) => t.padStart(11);
  if (name === 'draw' || name === 'idle') {
    const one = (v) => `${v.frames} frames, longest gap ${ms(v.longest)}, ${v.over} over ${MISSED_GAP_MS} ms`;
    // Frame gaps come in whole display frames: one over the target is a missed frame.
    return `  ${name === 'draw' ? 'draw animation' : 'idle page     '}: ${one(now)}${base ? `   | before: ${one(base)}` : ''}`
      + (name === 'draw' ? `   (target: no frame over ${TARGET.frame} ms)` : '');
  }
  if (name === 'import') {
    const one = (v) => `${pad(ms(v.script))} to render ${pad(ms(v.withLayout))} with layout`;
    return `  import ${(now.bytes / 1048576).toFixed(1)} MB roster ${one(now)}${base ? `   | before: ${one(base)}` : ''}   ${verdict(now.withLayout, TARGET.import)}`;
  }
  const target = name === 'save' ? TARGET.save : name === 'renderAll stats' ? TARGET.stats
    : name.startsWith('renderAll') ? TARGET.renderAll : null;
  const one = (v) => `${pad(ms(v.script))} script ${pad(ms(v.withLayout))} with layout`;
  return `  ${name.padEnd(22)} ${one(now)}${base ? `   | before: ${one(base)}` : ''}`
    + (target === null ? '' : `   ${verdict(now.script, target)} (script)`);
}

async function main() {
  await buildBenchPage();
  const server = await startServer(outDir);
  const baseServer = AGAINST ? await startServer(await buildBaselinePage(AGAINST)) : null;
  const browser = await launchBrowser();
  try {
    const size = JSON.stringify(largeState()).length;
    console.log(`Tavlo page bench: 100 classes x 60 students, 2000 history entries (record ${(size / 1024).toFixed(0)} KiB), `
      + `median of ${RUNS} runs x ${CALLS_PER_RUN} calls, Chromium ${browser.version()}`
      + (AGAINST ? `; "before" is ${AGAINST}, measured in turns with it` : ''));
    // Figures from a busy machine are not comparable; say how busy it was.
    console.log(`load average ${loadavg().map((x) => x.toFixed(1)).join(' ')} on ${cpus().length} CPUs`);
    for (const throttle of [1, 4]) {
      const [f, b = null] = await measure(browser, baseServer ? [server, baseServer] : [server], throttle);
      console.log(`\nCPU throttle ${throttle}x (load average now ${loadavg()[0].toFixed(1)})`);
      for (const [name, v] of Object.entries(f)) {
        if (name === 'errors') {
          if (v.length) console.log(`  page errors: ${v.join('; ')}`);
          if (b?.errors.length) console.log(`  page errors before: ${b.errors.join('; ')}`);
        } else console.log(line(name, v, b?.[name]));
      }
    }
  } finally {
    await browser.close();
    await server.close();
    await baseServer?.close();
  }
}

main().catch((err) => { console.error(err); process.exit(1); });
