// Bakes the deck's and its well's shadow pictures (tools/shadows.js) in WebKitGTK, the engine
// Tavlo ships, through the test browser (build it first: scripts/build.sh), and writes them with
// the rules that use them into web/control/styles/: shadows/*.png and baked-shadows.css. The
// build inlines both into the page, so its first picture paints no blur.
//   node tools/bake-shadows.mjs
import { build } from 'esbuild';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, repoRoot, startServer } from '../e2e/support/harness.mjs';
import { shadowRules } from './shadows.js';

const stylesDir = join(repoRoot, 'web', 'control', 'styles');

async function bakePage(dir) {
  const result = await build({
    stdin: { contents: "import { PICTURES } from './shadows.js'; window.bake = () => PICTURES.map(({ file, draw }) => ({ file, url: draw() }));", resolveDir: join(repoRoot, 'tools') },
    bundle: true, write: false, format: 'iife', logLevel: 'error',
  });
  writeFileSync(join(dir, 'index.html'), `<!doctype html><meta charset="utf-8"><script>${result.outputFiles[0].text}</script>`);
}

const dir = mkdtempSync(join(tmpdir(), 'tavlo-bake-'));
let server, browser;
try {
  await bakePage(dir);
  server = await startServer(dir);
  browser = await launchBrowser('webkit');
  const { page, close } = await openPage(browser, server);
  const pictures = await page.evaluate(() => window.bake());
  await close();
  mkdirSync(join(stylesDir, 'shadows'), { recursive: true });
  for (const { file, url } of pictures) {
    if (!url?.startsWith('data:image/png;base64,')) throw new Error(`the engine drew no picture for ${file}`);
    writeFileSync(join(stylesDir, 'shadows', file), Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  }
  writeFileSync(join(stylesDir, 'baked-shadows.css'), shadowRules());
  console.log(`wrote ${pictures.map((p) => p.file).join(', ')} and baked-shadows.css`);
} finally {
  await browser?.close();
  await server?.close();
  rmSync(dir, { recursive: true, force: true });
}
