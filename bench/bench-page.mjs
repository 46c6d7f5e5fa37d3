// The page the page benchmarks load: the shipped template and style with the bench entry's
// script (bench/page-hooks.js), from the working tree or from another revision's files, in a
// browser or as under the shell.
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
    legalComments: 'none', logLevel: 'error', loader: { '.png': 'dataurl' },
  });
  return new TextDecoder().decode(result.outputFiles[0].contents);
}

// What the shell's bridge would send on goes to a stand-in that answers every command with no
// result and counts the messages; the page's own part of each message is then all there is.
// It reads the text's last character, as WebKit's copy of a message must put a text built of
// parts together first.
const STAND_IN_HANDLER = `window.__benchPosted = 0; window.webkit = { messageHandlers: { tavloShell: {
  postMessage(text) {
    window.__benchPosted += 1;
    if (text.length) text.charCodeAt(text.length - 1);
    return Promise.resolve('{"ok":true,"value":null}');
  } } } };`;

/** The shell's page scripts, as it injects them at document start, with the stand-in handler. */
function underShellScripts(srcRoot) {
  const script = (name) => readFileSync(join(srcRoot, 'src', 'platform', 'gtk', 'page_scripts', name), 'utf8');
  return [STAND_IN_HANDLER, script('isolated_world.js'), 'delete window.webkit;', script('main_world.js')]
    .map((source) => `<script>${source}</script>`).join('');
}

/**
 * The bench page in `dir`; with `underShell` the page runs as under the shell, its messages to
 * the shell going through the shell's own page scripts (the two worlds share one here).
 */
export async function buildBenchPage(srcRoot = repoRoot, dir = benchPageDir, { underShell = false } = {}) {
  mkdirSync(dir, { recursive: true });
  const from = (path) => join(srcRoot, path);
  const [script, style] = await Promise.all([bundle(from('bench/page-hooks.js')), bundle(from('web/control/styles/index.css'))]);
  // Strict, as web/build.mjs makes the shipped page's script.
  const page = readFileSync(join(srcRoot, 'web', 'control', 'index.html'), 'utf8')
    .replace('<head>', () => `<head>${underShell ? underShellScripts(srcRoot) : ''}`)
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
export async function buildBaselinePage(rev, options = {}) {
  const base = join(repoRoot, 'build', 'bench-base');
  const src = join(base, 'src');
  rmSync(base, { recursive: true, force: true });
  mkdirSync(src, { recursive: true });
  execFileSync('sh', ['-c', 'git archive "$1" web/control web/manifest.json src/platform/gtk/page_scripts | tar -x -C "$2"', 'sh', rev, src], { cwd: repoRoot });
  mkdirSync(join(src, 'bench'));
  copyFileSync(join(repoRoot, 'bench', 'page-hooks.js'), join(src, 'bench', 'page-hooks.js'));
  return buildBenchPage(src, join(base, 'web'), options);
}
