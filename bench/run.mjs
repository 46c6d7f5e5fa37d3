// Page benchmarks in Chromium: renderAll and save at large sizes, plain and under a 4x CPU
// throttle, and the longest frame of a draw animation. Prints figures; asserts nothing.
//   node bench/run.mjs [--runs N]
import { build } from 'esbuild';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { loadavg, cpus } from 'node:os';
import { startServer, launchBrowser, openPage, repoRoot } from '../e2e/support/harness.mjs';

const RUNS = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 7;
const CALLS_PER_RUN = 20;
const outDir = join(repoRoot, 'build', 'bench-web');

async function bundle(entry) {
  const result = await build({
    entryPoints: [join(repoRoot, entry)], bundle: true, write: false, minify: true,
    format: entry.endsWith('.js') ? 'iife' : undefined, charset: 'utf8', target: entry.endsWith('.js') ? ['es2020'] : undefined,
    legalComments: 'none', logLevel: 'error',
  });
  return new TextDecoder().decode(result.outputFiles[0].contents);
}

// The shipped template and style with the bench entry's script.
async function buildBenchPage() {
  mkdirSync(outDir, { recursive: true });
  const [script, style] = await Promise.all([bundle('bench/page-hooks.js'), bundle('web/control/styles/index.css')]);
  const page = readFileSync(join(repoRoot, 'web', 'control', 'index.html'), 'utf8')
    .replace('<!--TAVLO_STYLE-->', () => `<style>${style}</style>`)
    .replace('<!--TAVLO_SCRIPT-->', () => `<script>${script}</script>`);
  writeFileSync(join(outDir, 'index.html'), page);
  writeFileSync(join(outDir, 'manifest.json'), readFileSync(join(repoRoot, 'web', 'manifest.json')));
}

const SURNAMES = '赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜';
const GIVEN = '子涵浩然一诺欣怡梓轩雨桐宇航思源嘉怡俊熙若曦博文语嫣天佑';

function largeState() {
  const classes = [];
  const drawnByClass = {};
  const pickCountsByClass = {};
  for (let c = 0; c < 100; c++) {
    const id = `${23 + (c % 3)}${String(c).padStart(2, '0')}`;
    const students = Array.from({ length: 60 }, (_, i) => ({
      no: i + 1,
      name: SURNAMES[(c + i) % SURNAMES.length] + GIVEN[(i * 7) % GIVEN.length] + GIVEN[(i * 3 + c) % GIVEN.length],
    }));
    classes.push({ id, title: `${['初一', '初二', '初三'][c % 3]} ${c + 1} 班`, students, ...(c % 10 === 0 ? { group: `兴趣组 ${c / 10}` } : {}) });
    drawnByClass[id] = students.slice(0, c % 60).map((s) => s.no);
    pickCountsByClass[id] = Object.fromEntries(students.map((s) => [String(s.no), (s.no * 7 + c) % 5]));
  }
  const history = Array.from({ length: 2000 }, (_, i) => ({
    ts: `2026/3/${1 + (i % 28)} 09:${String(i % 60).padStart(2, '0')}:00`, kind: '点名',
    cls: classes[i % 100].title, text: `${String(1 + (i % 60)).padStart(2, '0')} ${classes[i % 100].students[i % 60].name}`,
  }));
  return { rosterName: '基准名单', classes, drawnByClass, pickCountsByClass, history,
    activeClassId: classes[0].id, selected: `cls:${classes[0].id}`, soundOn: false, speechOn: false };
}

// A gap this long means at least one display frame (16.7 ms at 60 Hz) was missed.
const MISSED_GAP_MS = 25;
// The targets each figure is printed beside (ms).
const TARGET = { renderAll: 4, save: 2, frame: 16.7, import: 300 };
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

async function importFigures(browser, server, throttle) {
  const buffer = Buffer.from(largeRosterText());
  const script = [];
  const withLayout = [];
  for (let r = 0; r < RUNS; r++) {
    // A fresh page each time, holding the large record, so every import replaces as much.
    const { page, context, close } = await openPage(browser, server, { state: largeState() });
    await page.waitForFunction(() => window.__tavloBench);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    const t = await importOnce(page, buffer);
    script.push(t.script);
    withLayout.push(t.withLayout);
    await close();
  }
  const med = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  return { bytes: buffer.length, script: med(script), withLayout: med(withLayout) };
}

async function measure(browser, server, throttle) {
  const { page, context, errors, close } = await openPage(browser, server, { state: largeState() });
  await page.waitForFunction(() => window.__tavloBench);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const figures = {};
  for (const route of ['cls:2300', 'welcome', 'history', 'settings', 'tool:group']) {
    figures[`renderAll ${route}`] = await timeCalls(page, 'renderAll', route);
  }
  figures['renderSidebar alone'] = await timeCalls(page, 'renderSidebar', 'cls:2300');
  figures.save = await timeCalls(page, 'save');
  figures.idle = await idleFrames(page);
  figures.draw = await drawFrames(page);
  figures.errors = errors.map(String);
  await close();
  figures.import = await importFigures(browser, server, throttle);
  return figures;
}

async function main() {
  await buildBenchPage();
  const server = await startServer(outDir);
  const browser = await launchBrowser();
  try {
    const size = JSON.stringify(largeState()).length;
    console.log(`Tavlo page bench: 100 classes x 60 students, 2000 history entries (record ${(size / 1024).toFixed(0)} KiB), `
      + `median of ${RUNS} runs x ${CALLS_PER_RUN} calls, Chromium ${browser.version()}`);
    // Figures from a busy machine are not comparable; say how busy it was.
    console.log(`load average ${loadavg().map((x) => x.toFixed(1)).join(' ')} on ${cpus().length} CPUs`);
    for (const throttle of [1, 4]) {
      const f = await measure(browser, server, throttle);
      console.log(`\nCPU throttle ${throttle}x`);
      for (const [name, v] of Object.entries(f)) {
        if (name === 'draw' || name === 'idle') {
          // Frame gaps come in whole display frames: one over the target is a missed frame.
          console.log(`  ${name === 'draw' ? 'draw animation' : 'idle page     '}: ${v.frames} frames, longest gap ${ms(v.longest)}, ${v.over} gaps over ${MISSED_GAP_MS} ms`
            + (name === 'draw' ? `   (target: no frame over ${TARGET.frame} ms)` : ''));
        }
        else if (name === 'errors') { if (v.length) console.log(`  page errors: ${v.join('; ')}`); }
        else if (name === 'import') {
          console.log(`  import ${(v.bytes / 1048576).toFixed(1)} MB roster ${ms(v.script).padStart(11)} to render  ${ms(v.withLayout).padStart(11)} with layout   ${verdict(v.withLayout, TARGET.import)}`);
        }
        else {
          const target = name === 'save' ? TARGET.save : name.startsWith('renderAll') ? TARGET.renderAll : null;
          console.log(`  ${name.padEnd(22)} ${ms(v.script).padStart(11)} script   ${ms(v.withLayout).padStart(11)} with layout`
            + (target === null ? '' : `   ${verdict(v.script, target)} (script)`));
        }
      }
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((err) => { console.error(err); process.exit(1); });
