// Spreadsheet import and the first render, in the engine Tavlo ships (WebKitGTK, a bare window
// loading the built page) beside Chromium, in one run:
//  - importing a workbook of 100 sheets x 60 students through the page's own file input, from
//    the input's change event to the preview, and on to the rendered page after 导入 (the
//    reader file is loaded on demand inside that time);
//  - the page's first render with the reader file served beside it and without it (the reader
//    is loaded only by an import, so the two must not differ).
// WebKitGTK paints on the CPU as the shell does. Prints medians with the range of the runs and
// writes the raw figures to build/bench-results/; asserts nothing.   node bench/spreadsheet-import.mjs [--runs N]
import { createServer } from 'node:http';
import { execFile } from 'node:child_process';
import { cpSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { promisify } from 'node:util';
import { utils, write } from '@e965/xlsx';
import { launchBrowser, repoRoot } from '../e2e/support/harness.mjs';
import { freshHome, startDisplay, stopDisplay } from '../tests/shell/support.mjs';
import { machineLoad, withSpread, writeRawFigures } from './figures.mjs';

const run = promisify(execFile);
const RUNS = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 5;
const built = join(repoRoot, 'build', 'web');
const work = join(repoRoot, 'build', 'bench-sheets');
const bareBin = join(repoRoot, 'build', 'bench-native', 'bare_webview');

const SURNAMES = '赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜欧阳';
const GIVEN = '子涵浩然一诺欣怡梓轩雨桐宇航思源嘉怡俊熙若曦博文语嫣天佑';

function workbookBytes() {
  const book = utils.book_new();
  for (let c = 0; c < 100; c++) {
    const rows = [[`高${1 + (c % 3)}(${c + 1})班 学生名单`], ['学号', '姓名', '性别', '备注']];
    for (let i = 0; i < 60; i++) {
      rows.push([20230100 + i + 1, SURNAMES[(c + i) % SURNAMES.length] + GIVEN[(i * 7) % GIVEN.length] + GIVEN[(i * 3 + c) % GIVEN.length],
        i % 2 ? '女' : '男', '']);
    }
    utils.book_append_sheet(book, utils.aoa_to_sheet(rows), `${c + 1}班`);
  }
  return write(book, { type: 'buffer', bookType: 'xlsx' });
}

// Reports its figures to the bench server; the page is the built one with this script added.
const IMPORT_DRIVER = `<script>
(() => {
  const report = (figures) => fetch('/report', { method: 'POST', body: JSON.stringify(figures) });
  const appear = (test) => new Promise((resolve) => {
    if (test()) return resolve();
    const seen = new MutationObserver(() => { if (test()) { seen.disconnect(); resolve(); } });
    seen.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
  const painted = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  addEventListener('load', async () => {
    await painted();
    const bytes = await (await fetch('bench-roster.xlsx')).arrayBuffer();
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'bench-roster.xlsx'));
    const input = document.getElementById('fileIn');
    input.files = data.files;
    const t0 = performance.now();
    input.dispatchEvent(new Event('change'));
    await appear(() => document.getElementById('importConfirm'));
    const preview = performance.now() - t0;
    await painted();
    const t1 = performance.now();
    document.getElementById('importConfirm').click();
    await appear(() => document.getElementById('importReplace') || document.getElementById('toast')?.textContent.startsWith('已导入'));
    document.getElementById('importReplace')?.click();
    await appear(() => document.getElementById('toast')?.textContent.startsWith('已导入'));
    void document.body.offsetHeight;
    const installed = performance.now() - t1;
    await painted();
    report({ kind: 'import', preview, installed, rendered: performance.now() - t1, classes: document.querySelectorAll('.side-item[data-class-id]').length });
  });
})();
</script>`;

const RENDER_DRIVER = `<script>
addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => {
  const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  fetch('/report', { method: 'POST', body: JSON.stringify({ kind: 'render', painted: performance.now(), fcp: paint ? paint.startTime : -1,
    load: performance.getEntriesByType('navigation')[0].loadEventEnd,
    reader: performance.getEntriesByType('resource').some((e) => e.name.endsWith('sheet-reader.js')) }) });
})));
</script>`;

function prepare() {
  rmSync(work, { recursive: true, force: true });
  for (const variant of ['with-reader', 'without-reader']) {
    const dir = join(work, variant);
    cpSync(built, dir, { recursive: true });
    if (variant === 'without-reader') rmSync(join(dir, 'sheet-reader.js'));
    const page = readFileSync(join(dir, 'index.html'), 'utf8');
    writeFileSync(join(dir, 'render-bench.html'), page.replace('</body>', () => `${RENDER_DRIVER}</body>`));
    writeFileSync(join(dir, 'import-bench.html'), page.replace('</body>', () => `${IMPORT_DRIVER}</body>`));
  }
  writeFileSync(join(work, 'with-reader', 'bench-roster.xlsx'), workbookBytes());
}

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.json': 'application/json', '.png': 'image/png' };

// The first render is timed inside the page (from navigation start to the second animation frame
// after load), the same way in both engines; the paint timing entry is added where the engine has one.

// A static server for one folder that hands each POST /report to whoever waits for it.
function startBenchServer(root) {
  let waiting = null;
  const server = createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/report') {
      let body = '';
      req.on('data', (c) => { body += c; });
      req.on('end', () => { res.end('ok'); waiting?.(JSON.parse(body)); waiting = null; });
      return;
    }
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^\/+/, '');
    const file = join(root, path || 'index.html');
    if (!file.startsWith(root) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}`,
    nextReport: () => new Promise((r) => { waiting = r; }),
    close: () => new Promise((r) => server.close(r)),
  })));
}

async function inChromium(browser, server, page) {
  const context = await browser.newContext({ viewport: { width: 1120, height: 780 }, locale: 'zh-CN', serviceWorkers: 'block' });
  const tab = await context.newPage();
  const report = server.nextReport();
  await tab.goto(`${server.url}/${page}`);
  const figures = await report;
  await context.close();
  return figures;
}

async function inWebKit(display, server, page) {
  const home = freshHome();
  const env = { ...process.env, DISPLAY: display.name, HOME: home, XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'), XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: join(home, 'runtime'),
    GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' };
  delete env.WAYLAND_DISPLAY;
  const report = server.nextReport();
  const child = execFile(bareBin, ['--cpu-painting', `${server.url}/${page}`], { env });
  try {
    return await Promise.race([report, new Promise((_, reject) => setTimeout(() => reject(new Error('WebKitGTK gave no figures')), 120000))]);
  } finally {
    child.kill('SIGTERM');
    rmSync(home, { recursive: true, force: true });
  }
}

const ms = (xs) => `${withSpread(xs, { unit: ' ms' }).padStart(18)}`;

async function main() {
  // Built every time (cmake skips what is current): an older helper would take the painting
  // option for an address.
  await run('cmake', ['-S', join(repoRoot, 'bench', 'native'), '-B', join(repoRoot, 'build', 'bench-native'), '-DCMAKE_BUILD_TYPE=RelWithDebInfo']);
  await run('cmake', ['--build', join(repoRoot, 'build', 'bench-native'), '-j4']);
  prepare();
  const withReader = await startBenchServer(join(work, 'with-reader'));
  const withoutReader = await startBenchServer(join(work, 'without-reader'));
  const browser = await launchBrowser();
  const display = await startDisplay({ width: 1920, height: 1080 });
  const engines = { WebKitGTK: (server, page) => inWebKit(display, server, page), Chromium: (server, page) => inChromium(browser, server, page) };
  console.log(`Spreadsheet import and first render, median of ${RUNS} runs, Chromium ${browser.version()}; `
    + machineLoad());
  try {
    const results = {};
    // In turns, so that a change in the machine's load falls on every figure alike.
    for (let r = 0; r < RUNS; r++) {
      for (const [engine, open] of Object.entries(engines)) {
        for (const [label, server] of [['with reader', withReader], ['without reader', withoutReader]]) {
          (results[`${engine} render ${label}`] ??= []).push(await open(server, 'render-bench.html'));
        }
        (results[`${engine} import`] ??= []).push(await open(withReader, 'import-bench.html'));
      }
    }
    for (const engine of Object.keys(engines)) {
      console.log(`\n${engine}`);
      for (const label of ['with reader', 'without reader']) {
        const list = results[`${engine} render ${label}`];
        const fcp = list.map((f) => f.fcp).filter((t) => t >= 0);
        console.log(`  first render, ${label.padEnd(14)}: load ${ms(list.map((f) => f.load))}, painted after load ${ms(list.map((f) => f.painted))}`
          + `${fcp.length ? `, first contentful paint ${ms(fcp)}` : ''}; reader fetched: ${list.some((f) => f.reader)}`);
      }
      const list = results[`${engine} import`];
      console.log(`  import 100 x 60 .xlsx      : to the preview ${ms(list.map((f) => f.preview))}, `
        + `导入 to installed ${ms(list.map((f) => f.installed))}, to rendered ${ms(list.map((f) => f.rendered))} `
        + `(${list[0].classes} classes in the sidebar)`);
    }
    console.log(`\nraw figures ${writeRawFigures(repoRoot, 'spreadsheet-import', { runs: RUNS, results })}`);
  } finally {
    await browser.close();
    await stopDisplay(display);
    await withReader.close();
    await withoutReader.close();
  }
}

main().catch((err) => { console.error(err); process.exit(1); });
