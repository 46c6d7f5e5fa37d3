// The page the page benchmarks load: the shipped template and style with the bench entry's
// script (bench/page-hooks.js), from the working tree or from another revision's files.
import { build } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot } from '../e2e/support/harness.mjs';

export const benchPageDir = join(repoRoot, 'build', 'bench-web');

async function bundle(entry) {
  const result = await build({
    entryPoints: [entry], bundle: true, write: false, minify: true,
    format: entry.endsWith('.js') ? 'iife' : undefined, charset: 'utf8', target: entry.endsWith('.js') ? ['es2020'] : undefined,
    legalComments: 'none', logLevel: 'error',
  });
  return new TextDecoder().decode(result.outputFiles[0].contents);
}

export async function buildBenchPage(srcRoot = repoRoot, dir = benchPageDir) {
  mkdirSync(dir, { recursive: true });
  const from = (path) => join(srcRoot, path);
  const [script, style] = await Promise.all([bundle(from('bench/page-hooks.js')), bundle(from('web/control/styles/index.css'))]);
  // Strict, as web/build.mjs makes the shipped page's script.
  const page = readFileSync(join(srcRoot, 'web', 'control', 'index.html'), 'utf8')
    .replace('<!--TAVLO_STYLE-->', () => `<style>${style}</style>`)
    .replace('<!--TAVLO_SCRIPT-->', () => `<script>"use strict";${script}</script>`);
  writeFileSync(join(dir, 'index.html'), page);
  writeFileSync(join(dir, 'manifest.json'), readFileSync(join(srcRoot, 'web', 'manifest.json')));
  return dir;
}

/**
 * The page as it was at revision `rev` with today's bench entry, so both pages offer the same
 * steps, in its own folder; returns that folder.
 */
export async function buildBaselinePage(rev) {
  const base = join(repoRoot, 'build', 'bench-base');
  const src = join(base, 'src');
  rmSync(base, { recursive: true, force: true });
  mkdirSync(src, { recursive: true });
  execFileSync('sh', ['-c', 'git archive "$1" web/control web/manifest.json | tar -x -C "$2"', 'sh', rev, src], { cwd: repoRoot });
  mkdirSync(join(src, 'bench'));
  copyFileSync(join(repoRoot, 'bench', 'page-hooks.js'), join(src, 'bench', 'page-hooks.js'));
  return buildBenchPage(src, join(base, 'web'));
}
