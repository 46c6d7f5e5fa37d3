// Page benchmarks in Chromium: renderAll and save at large sizes (the statistics page over
// 2000 draws of its class), plain and under a 4x CPU throttle, the longest frame of a draw animation and the import of a 5 MB roster. Prints
// figures beside their targets; asserts nothing.
//   node bench/run.mjs [--runs N] [--against REV]
// --against REV measures the page as it was at REV in the same run, printed as "before".
// Each figure is the median run (min–max of the runs); the raw figures go to build/bench-results/.
// bench/save.mjs times the save in WebKitGTK and Chromium, with its parts apart.
import { loadavg } from 'node:os';
import { startServer, launchBrowser, openPage, repoRoot } from '../e2e/support/harness.mjs';
import { largeState, SURNAMES, GIVEN } from './large-state.mjs';
import { buildBaselinePage, buildBenchPage } from './bench-page.mjs';
import { machineLoad, median, summary, writeRawFigures } from './figures.mjs';

const argAfter = (flag) => (process.argv.includes(flag) ? process.argv[process.argv.indexOf(flag) + 1] : undefined);
const RUNS = Number(argAfter('--runs')) || 7;
const AGAINST = argAfter('--against');
const CALLS_PER_RUN = 20;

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

// The targets each figure is printed beside (ms). A frame gap over the frame target is a frame
// that missed its display refresh (16.7 ms at 60 Hz).
const TARGET = { renderAll: 4, stats: 16, save: 2, frame: 16.7, import: 300 };
const verdict = (value, target) => `${value <= target ? 'meets' : 'MISSES'} ≤ ${target} ms`;
const ms = (x) => `${x.toFixed(3)} ms`;
// "1.234 ms (1.100–1.500)": the median run with the range of the runs.
const spread = (xs) => { const s = summary(xs); return `${ms(s.median)} (${s.min.toFixed(3)}–${s.max.toFixed(3)})`; };

/**
 * Per run, the mean time per call: script only, and with the style and layout it causes (what
 * the teacher waits for, and what the targets count).
 */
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
    return { script, withLayout };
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
        resolve({ frames: gaps.length, longest: Math.max(...gaps), over: gaps.filter((g) => g > missed).length, gaps });
        return;
      }
      if (gaps.length > 600) { resolve({ frames: gaps.length, longest: Math.max(...gaps), over: NaN, gaps }); return; }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame((t) => { last = t; document.getElementById('btnPick').click(); requestAnimationFrame(tick); });
  }), TARGET.frame);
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
      else resolve({ frames: gaps.length, longest: Math.max(...gaps), over: gaps.filter((g) => g > missed).length, gaps });
    };
    requestAnimationFrame(tick);
  }), TARGET.frame);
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
  const { page, context, close } = await openPage(browser, server, { state: largeState(), serviceWorkers: 'allow' });
  await page.waitForFunction(() => window.__tavloBench);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const t = await importOnce(page, buffer);
  await close();
  return t;
}

/**
 * The figures for each server's page, taken in turns (every step for every page before the
 * next step), so that a change in the machine's load falls on all of them alike.
 */
async function measure(browser, servers, throttle) {
  const pages = [];
  for (const server of servers) {
    const opened = await openPage(browser, server, { state: largeState(), serviceWorkers: 'allow' });
    await opened.page.waitForFunction(() => window.__tavloBench);
    const cdp = await opened.context.newCDPSession(opened.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    pages.push(opened);
  }
  const figures = servers.map(() => ({}));
  const each = async (name, step) => {
    for (let i = 0; i < pages.length; i++) figures[i][name] = await step(pages[i].page);
  };
  for (const route of ['cls:2300', 'welcome', 'history', 'settings', 'tool:group']) {
    await each(`renderAll ${route}`, (page) => timeCalls(page, 'renderAll', route));
  }
  await each('renderSidebar alone', (page) => timeCalls(page, 'renderSidebar', 'cls:2300'));
  for (let i = 0; i < servers.length; i++) {
    const opened = await openPage(browser, servers[i], { state: statsState(), serviceWorkers: 'allow' });
    await opened.page.waitForFunction(() => window.__tavloBench);
    const cdp = await opened.context.newCDPSession(opened.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
    figures[i]['renderAll stats'] = await timeCalls(opened.page, 'renderAll', 'stats');
    await opened.close();
  }
  await each('save', (page) => timeCalls(page, 'save'));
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
    figures[i].import = { bytes: buffer.length, script: list.map((t) => t.script), withLayout: list.map((t) => t.withLayout) };
  });
  return figures;
}

function line(name, now, base) {
  if (name === 'draw' || name === 'idle') {
    const one = (v) => `${v.frames} frames, longest gap ${ms(v.longest)}, ${v.over} over ${TARGET.frame} ms`;
    // Frame gaps come in whole display frames: one over the target is a missed frame.
    return `  ${name === 'draw' ? 'draw animation' : 'idle page     '}: ${one(now)}${base ? `   | before: ${one(base)}` : ''}`
      + (name === 'draw' ? `   ${verdict(now.longest, TARGET.frame)} (longest gap)` : '');
  }
  const pad = (t) => t.padStart(27);
  if (name === 'import') {
    const one = (v) => `${pad(spread(v.script))} to render ${pad(spread(v.withLayout))} with layout`;
    return `  import ${(now.bytes / 1048576).toFixed(1)} MB roster ${one(now)}${base ? `   | before: ${one(base)}` : ''}`
      + `   ${verdict(median(now.withLayout), TARGET.import)} (with layout)`;
  }
  const target = name === 'save' ? TARGET.save : name === 'renderAll stats' ? TARGET.stats
    : name.startsWith('renderAll') ? TARGET.renderAll : null;
  const one = (v) => `${pad(spread(v.script))} script ${pad(spread(v.withLayout))} with style and layout`;
  return `  ${name.padEnd(22)} ${one(now)}${base ? `   | before: ${one(base)}` : ''}`
    + (target === null ? '' : `   ${verdict(median(now.withLayout), target)} (with style and layout)`);
}

async function main() {
  const server = await startServer(await buildBenchPage());
  const baseServer = AGAINST ? await startServer(await buildBaselinePage(AGAINST)) : null;
  const browser = await launchBrowser();
  try {
    const size = JSON.stringify(largeState()).length;
    console.log(`Tavlo page bench: 100 classes x 60 students, 2000 history entries (record ${(size / 1024).toFixed(0)} KiB), `
      + `median of ${RUNS} runs x ${CALLS_PER_RUN} calls, Chromium ${browser.version()}`
      + (AGAINST ? `; "before" is ${AGAINST}, measured in turns with it` : ''));
    // Figures from a busy machine are not comparable; say how busy it was.
    console.log(machineLoad());
    const raw = {};
    for (const throttle of [1, 4]) {
      const [f, b = null] = await measure(browser, baseServer ? [server, baseServer] : [server], throttle);
      raw[`throttle ${throttle}x`] = { now: f, before: b };
      console.log(`\nCPU throttle ${throttle}x (load average now ${loadavg()[0].toFixed(1)})`);
      for (const [name, v] of Object.entries(f)) {
        if (name === 'errors') {
          if (v.length) console.log(`  page errors: ${v.join('; ')}`);
          if (b?.errors.length) console.log(`  page errors before: ${b.errors.join('; ')}`);
        } else console.log(line(name, v, b?.[name]));
      }
    }
    console.log(`\nraw figures ${writeRawFigures(repoRoot, 'page', { runs: RUNS, calls: CALLS_PER_RUN, against: AGAINST ?? null, figures: raw })}`);
  } finally {
    await browser.close();
    await server.close();
    await baseServer?.close();
  }
}

main().catch((err) => { console.error(err); process.exit(1); });
