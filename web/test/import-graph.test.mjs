// The control page's modules import one way: no circle anywhere; only main.js knows the frame;
// the leaves every page uses import no page; core/ is pure (no ui/, no platform/); platform/
// never reaches into ui/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const controlDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'control');

function jsFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return jsFiles(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

/** module path (relative to web/control) -> the module paths it imports. */
async function importGraph() {
  // Every file is an entry point, so a module that nothing imports is checked as well.
  const result = await build({
    entryPoints: jsFiles(controlDir), absWorkingDir: controlDir, bundle: true, write: false,
    metafile: true, outdir: 'out', format: 'esm', logLevel: 'silent',
  });
  const graph = new Map();
  for (const [path, input] of Object.entries(result.metafile.inputs)) {
    graph.set(path, input.imports.map((i) => i.path));
  }
  return graph;
}

/** Every circle as a list of modules, found by a depth-first walk (each reported once). */
function circles(graph) {
  const found = [];
  const state = new Map(); // module -> 'open' while on the walk, 'done' after
  const walk = (node, trail) => {
    state.set(node, 'open');
    for (const next of graph.get(node) ?? []) {
      if (state.get(next) === 'open') found.push([...trail.slice(trail.indexOf(next)), next]);
      else if (!state.has(next)) walk(next, [...trail, next]);
    }
    state.set(node, 'done');
  };
  for (const node of graph.keys()) if (!state.has(node)) walk(node, [node]);
  return found;
}

// The modules every page may use; they import nothing of ui/ but each other.
const LEAVES = new Set(['store', 'session', 'routes', 'redraw', 'actions', 'dom', 'html', 'top-bar',
  'drawer', 'toast', 'catalogue', 'roll-call-views', 'key-hints', 'focus', 'announce'].map((name) => `ui/${name}.js`));

const RULES = [
  { why: 'only main.js imports the frame', bad: (from, to) => to === 'ui/frame.js' && from !== 'main.js' },
  { why: 'core is pure', bad: (from, to) => from.startsWith('core/') && /^(ui|platform)\//.test(to) },
  { why: 'platform does not know the pages', bad: (from, to) => from.startsWith('platform/') && to.startsWith('ui/') },
  { why: 'a leaf imports only leaves', bad: (from, to) => LEAVES.has(from) && to.startsWith('ui/') && !LEAVES.has(to) },
];

function ruleBreaches(graph) {
  const out = [];
  for (const [from, targets] of graph) {
    for (const to of targets) {
      for (const rule of RULES) if (rule.bad(from, to)) out.push(`${from} -> ${to}: ${rule.why}`);
    }
  }
  return out;
}

test('the checks see a circle and each forbidden import in a small graph', () => {
  const graph = new Map([
    ['main.js', ['ui/frame.js']],
    ['ui/frame.js', ['ui/a.js']],
    ['ui/a.js', ['ui/b.js', 'ui/frame.js']],
    ['ui/b.js', ['ui/a.js', 'core/x.js']],
    ['core/x.js', ['platform/y.js', 'core/z.js']],
    ['core/z.js', []],
    ['platform/y.js', ['ui/b.js']],
    ['ui/store.js', ['ui/toast.js', 'ui/b.js']],
  ]);
  const loops = circles(graph).map((c) => c.join(' > '));
  assert.ok(loops.includes('ui/frame.js > ui/a.js > ui/frame.js'));
  assert.ok(loops.includes('ui/a.js > ui/b.js > ui/a.js'));
  assert.deepEqual(ruleBreaches(graph), [
    'ui/a.js -> ui/frame.js: only main.js imports the frame',
    'core/x.js -> platform/y.js: core is pure',
    'platform/y.js -> ui/b.js: platform does not know the pages',
    'ui/store.js -> ui/b.js: a leaf imports only leaves',
  ]);
  assert.deepEqual(circles(new Map([['a', ['b', 'c']], ['b', ['c']], ['c', []]])), [], 'a diamond is no circle');
});

test('the control page has no import circle', async () => {
  const graph = await importGraph();
  assert.ok(graph.size > 60, `all modules are read (${graph.size})`);
  assert.deepEqual(circles(graph).map((c) => c.join(' > ')), []);
});

test('the control page keeps its layers: frame, core, platform', async () => {
  const graph = await importGraph();
  assert.ok(graph.get('main.js').includes('ui/frame.js'));
  assert.deepEqual(ruleBreaches(graph), []);
  const files = jsFiles(controlDir).map((f) => relative(controlDir, f).split('\\').join('/'));
  assert.deepEqual(files.filter((f) => !graph.has(f)), [], 'every file is in the graph');
});

test('the benchmark entry still finds every name it takes from the page', async () => {
  // esbuild refuses an import of a name that the module does not export.
  const entry = join(controlDir, '..', '..', 'bench', 'page-hooks.js');
  const result = await build({ entryPoints: [entry], bundle: true, write: false, logLevel: 'silent' });
  assert.deepEqual(result.errors, []);
});
