// Builds the five served files into the folder given as the first argument:
// index.html and stage.html (each with its script and style inlined), sw.js, manifest.json, icon.png,
// and the files pages load only on demand: sheet-reader.js, the spreadsheet reader.
// With `--depfile FILE` it also writes every source it read, as a make depfile, so the build
// reruns it exactly when one of them changes (esbuild's metafile names the bundled modules).
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, copyFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const webDir = dirname(fileURLToPath(import.meta.url));
const outDir = resolve(process.argv[2] ?? join(webDir, '..', 'build', 'web'));
const depfileArg = process.argv.indexOf('--depfile');
const depfile = depfileArg > 0 ? resolve(process.argv[depfileArg + 1]) : null;
const inputs = new Set([fileURLToPath(import.meta.url)]);

/** The path of a source file under web/, noted as an input of the build. */
function source(relative) {
  const path = join(webDir, relative);
  inputs.add(path);
  return path;
}
const SERVED = ['index.html', 'stage.html', 'sw.js', 'manifest.json', 'icon.png', 'sheet-reader.js'];

async function bundle(entry, loader) {
  const result = await build({
    entryPoints: [source(entry)],
    bundle: true,
    write: false,
    minify: true,
    format: loader === 'js' ? 'iife' : undefined,
    charset: 'utf8',
    target: loader === 'js' ? ['es2020'] : undefined,
    legalComments: 'none',
    logLevel: 'error',
    metafile: true,
    // The style's pictures (the baked shadows) go inline, so its first use waits for no load.
    loader: { '.png': 'dataurl' },
  });
  for (const input of Object.keys(result.metafile.inputs)) inputs.add(resolve(input));
  return new TextDecoder().decode(result.outputFiles[0].contents);
}

function inline(template, marker, content) {
  if (!template.includes(marker)) throw new Error(`template lacks ${marker}`);
  // A function replacer: minified code may contain `$&` and similar patterns.
  return template.replace(marker, () => content);
}

/** A page template with its bundled script and style inlined at its two markers. */
async function writePage(template, scriptEntry, styleEntry, marker, outName) {
  // Strict, as the sources are ES modules: a write to a frozen record item then throws instead
  // of being dropped without a word (esbuild's IIFE output leaves the directive out).
  const script = `"use strict";${await bundle(scriptEntry, 'js')}`;
  const style = await bundle(styleEntry, 'css');
  if (/<\/script/i.test(script)) throw new Error(`bundled ${scriptEntry} contains a closing script tag`);
  if (/<\/style/i.test(style)) throw new Error(`bundled ${styleEntry} contains a closing style tag`);
  let page = readFileSync(source(template), 'utf8');
  page = inline(page, `<!--${marker}_STYLE-->`, `<style>${style}</style>`);
  page = inline(page, `<!--${marker}_SCRIPT-->`, `<script>${script}</script>`);
  writeFileSync(join(outDir, outName), withContentSecurityPolicy(page));
}

// Only the page's own origin: a script that got in somehow could reach no other host (a
// classroom's local services on 127.0.0.1 included). The inline scripts are allowed by their
// hash; styles may be inline (the pages set sizes and colours in style attributes).
function withContentSecurityPolicy(page) {
  const hashes = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)]
    .map(([, code]) => `'sha256-${createHash('sha256').update(code, 'utf8').digest('base64')}'`);
  if (hashes.length === 0) throw new Error('a page without its inline script');
  const policy = [
    "default-src 'self'", `script-src 'self' ${hashes.join(' ')}`, "style-src 'self' 'unsafe-inline'",
    "img-src 'self' data: blob:", "font-src 'self' data:", "media-src 'self' data: blob:", "connect-src 'self'",
    "worker-src 'self'", "manifest-src 'self'", "frame-src 'none'", "object-src 'none'", "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
  return inline(page, '<meta charset="utf-8">', `<meta charset="utf-8">\n<meta http-equiv="Content-Security-Policy" content="${policy}">`);
}

async function main() {
  mkdirSync(outDir, { recursive: true });
  for (const name of readdirSync(outDir)) {
    if (!SERVED.includes(name)) rmSync(join(outDir, name), { recursive: true, force: true });
  }

  await writePage('control/index.html', 'control/main.js', 'control/styles/index.css', 'TAVLO', 'index.html');
  await writePage('stage/stage.html', 'stage/main.js', 'stage/stage.css', 'STAGE', 'stage.html');
  writeFileSync(join(outDir, 'sheet-reader.js'), await bundle('sheet-reader/reader.js', 'js'));
  copyFileSync(source('sw.js'), join(outDir, 'sw.js'));
  copyFileSync(source('manifest.json'), join(outDir, 'manifest.json'));
  execFileSync('rsvg-convert', ['--width', '1024', '--height', '1024', '--format', 'png',
    '--output', join(outDir, 'icon.png'), source('icon.svg')]);
  if (depfile) writeDepfile(join(outDir, SERVED[0]));
}

function writeDepfile(target) {
  const escape = (path) => path.replace(/([ #])/g, '\\$1').replace(/\$/g, '$$$$');
  writeFileSync(depfile, `${escape(target)}: ${[...inputs].sort().map(escape).join(' \\\n  ')}\n`);
}

main().catch((err) => { console.error(`web build failed: ${err.message}`); process.exit(1); });
