// Builds the five served files into the folder given as the first argument:
// index.html (script and style inlined), stage.html, sw.js, manifest.json, icon.png.
import { build } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, copyFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const webDir = dirname(fileURLToPath(import.meta.url));
const outDir = resolve(process.argv[2] ?? join(webDir, '..', 'build', 'web'));
const SERVED = ['index.html', 'stage.html', 'sw.js', 'manifest.json', 'icon.png'];

async function bundle(entry, loader) {
  const result = await build({
    entryPoints: [join(webDir, entry)],
    bundle: true,
    write: false,
    minify: true,
    format: loader === 'js' ? 'iife' : undefined,
    charset: 'utf8',
    target: loader === 'js' ? ['es2020'] : undefined,
    legalComments: 'none',
    logLevel: 'error',
  });
  return new TextDecoder().decode(result.outputFiles[0].contents);
}

function inline(template, marker, content) {
  if (!template.includes(marker)) throw new Error(`template lacks ${marker}`);
  // A function replacer: minified code may contain `$&` and similar patterns.
  return template.replace(marker, () => content);
}

async function main() {
  mkdirSync(outDir, { recursive: true });
  for (const name of readdirSync(outDir)) {
    if (!SERVED.includes(name)) rmSync(join(outDir, name), { recursive: true, force: true });
  }

  const script = await bundle('control/main.js', 'js');
  const style = await bundle('control/styles/index.css', 'css');
  if (/<\/script/i.test(script)) throw new Error('bundled script contains a closing script tag');
  if (/<\/style/i.test(style)) throw new Error('bundled style contains a closing style tag');
  let page = readFileSync(join(webDir, 'control', 'index.html'), 'utf8');
  page = inline(page, '<!--TAVLO_STYLE-->', `<style>${style}</style>`);
  page = inline(page, '<!--TAVLO_SCRIPT-->', `<script>${script}</script>`);
  writeFileSync(join(outDir, 'index.html'), page);

  copyFileSync(join(webDir, 'stage', 'stage.html'), join(outDir, 'stage.html'));
  copyFileSync(join(webDir, 'sw.js'), join(outDir, 'sw.js'));
  copyFileSync(join(webDir, 'manifest.json'), join(outDir, 'manifest.json'));
  execFileSync('rsvg-convert', ['--width', '1024', '--height', '1024', '--format', 'png',
    '--output', join(outDir, 'icon.png'), join(webDir, 'icon.svg')]);
}

main().catch((err) => { console.error(`web build failed: ${err.message}`); process.exit(1); });
