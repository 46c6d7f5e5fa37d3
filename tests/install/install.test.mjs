// Installs the build into a temporary DESTDIR and builds the .deb, then checks what a Linux
// desktop needs: the program, a valid desktop entry and metainfo, every icon, and the package's
// dependencies. Run after the build: node --test tests/install/
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync, readdirSync, openSync, readSync, closeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const BUILD = resolve(ROOT, process.env.TAVLO_BUILD_DIR ?? 'build');
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];

// The id and version the program was compiled with, so a drift between them and the installed
// names fails here.
const IDENTITY = readFileSync(join(BUILD, 'generated/app/build_identity.hpp'), 'utf8');
const APP_ID = IDENTITY.match(/kApplicationId = "([^"]+)"/)[1];
const VERSION = IDENTITY.match(/kVersion = "([^"]+)"/)[1];

let work, dest;

function run(cmd, args, env = {}) {
  const r = spawnSync(cmd, args, { encoding: 'utf8', env: { ...process.env, ...env }, cwd: BUILD });
  return { status: r.status, out: `${r.stdout ?? ''}${r.stderr ?? ''}`, error: r.error };
}

function pngSize(path) {
  const fd = openSync(path, 'r');
  const head = Buffer.alloc(24);
  readSync(fd, head, 0, 24, 0);
  closeSync(fd);
  assert.equal(head.toString('latin1', 1, 4), 'PNG', `${path} is not a PNG`);
  return [head.readUInt32BE(16), head.readUInt32BE(20)];
}

function desktopKeys(text) {
  const keys = new Map();
  for (const line of text.split('\n')) {
    const m = line.match(/^([A-Za-z0-9-]+(?:\[[^\]]+\])?)=(.*)$/);
    if (m) keys.set(m[1], m[2]);
  }
  return keys;
}

const installed = {
  program: 'usr/bin/tavlo',
  desktop: `usr/share/applications/${APP_ID}.desktop`,
  metainfo: `usr/share/metainfo/${APP_ID}.metainfo.xml`,
  svg: `usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
  png: (n) => `usr/share/icons/hicolor/${n}x${n}/apps/${APP_ID}.png`,
  mime: `usr/share/mime/packages/${APP_ID}.xml`,
};

before(() => {
  assert.ok(existsSync(join(BUILD, 'CMakeCache.txt')), `no build in ${BUILD}; build first`);
  work = mkdtempSync(join(tmpdir(), 'tavlo-install-'));
  dest = join(work, 'root');
  const r = run('cmake', ['--install', BUILD, '--prefix', '/usr'], { DESTDIR: dest });
  assert.equal(r.status, 0, r.out);
});

after(() => rmSync(work, { recursive: true, force: true }));

test('installs the program, the desktop entry, the metainfo and every icon', () => {
  for (const rel of [installed.program, installed.desktop, installed.metainfo, installed.svg]) {
    assert.ok(existsSync(join(dest, rel)), `missing ${rel}`);
  }
  for (const n of ICON_SIZES) {
    assert.deepEqual(pngSize(join(dest, installed.png(n))), [n, n], `icon ${n}x${n}`);
  }
  assert.equal(readFileSync(join(dest, installed.svg), 'utf8'), readFileSync(join(ROOT, 'web/icon.svg'), 'utf8'));
});

test('the desktop entry is valid and names the program, its icon and its window class', () => {
  const path = join(dest, installed.desktop);
  const v = run('desktop-file-validate', [path]);
  assert.ifError(v.error);
  assert.equal(v.status, 0, v.out);
  assert.doesNotMatch(v.out, /error/i, v.out);

  const keys = desktopKeys(readFileSync(path, 'utf8'));
  assert.equal(keys.get('Type'), 'Application');
  assert.equal(keys.get('Name'), 'Tavlo');
  assert.match(keys.get('Name[zh_CN]') ?? '', /[\u4e00-\u9fff]/);
  assert.ok(keys.get('Comment'));
  assert.match(keys.get('Comment[zh_CN]') ?? '', /[\u4e00-\u9fff]/);
  assert.equal(keys.get('Categories'), 'Education;');
  assert.equal(keys.get('Terminal'), 'false');
  assert.equal(keys.get('Icon'), APP_ID);
  assert.equal(keys.get('StartupWMClass'), APP_ID);
  const exec = keys.get('Exec').split(' ')[0];
  assert.ok(existsSync(join(dest, 'usr/bin', exec)), `Exec ${exec} is not installed`);
});

test('the metainfo is valid and points at the desktop entry and this version', () => {
  const path = join(dest, installed.metainfo);
  const v = run('appstreamcli', ['validate', '--no-net', path]);
  assert.ifError(v.error);
  assert.equal(v.status, 0, v.out);
  const xml = readFileSync(path, 'utf8');
  assert.match(xml, new RegExp(`<id>${APP_ID.replaceAll('.', '\\.')}</id>`));
  assert.ok(xml.includes(`<launchable type="desktop-id">${APP_ID}.desktop</launchable>`));
  assert.ok(xml.includes(`<release version="${VERSION}"`));
});

test('the roster file type is a shared MIME type that names *.tavloroster files', () => {
  const mimeRoot = join(work, 'mime');
  const packages = join(mimeRoot, 'packages');
  execFileSync('mkdir', ['-p', packages]);
  execFileSync('cp', [join(dest, installed.mime), packages]);
  const u = run('update-mime-database', ['-V', mimeRoot]);
  assert.equal(u.status, 0, u.out);
  assert.doesNotMatch(u.out, /error|invalid/i, u.out);
  const globs = readFileSync(join(mimeRoot, 'globs2'), 'utf8');
  assert.match(globs, /^\d+:application\/x-tavloroster:\*\.tavloroster$/m);
  const types = readFileSync(join(mimeRoot, 'types'), 'utf8').split('\n');
  assert.ok(types.includes('application/x-tavloroster'));
});

test('the .deb carries the same files, version 4.6.0 and the runtime dependencies', () => {
  const out = join(work, 'deb');
  const c = run('cpack', ['-G', 'DEB', '--config', join(BUILD, 'CPackConfig.cmake'), '-B', out]);
  assert.equal(c.status, 0, c.out);
  const debs = readdirSync(out).filter((f) => f.endsWith('.deb'));
  assert.equal(debs.length, 1, `expected one .deb, found ${debs}`);
  const deb = join(out, debs[0]);
  console.log(`package ${debs[0]}`);

  const field = (name) => execFileSync('dpkg-deb', ['-f', deb, name], { encoding: 'utf8' }).trim();
  assert.equal(field('Package'), 'tavlo');
  assert.equal(field('Version'), '4.6.0');
  const depends = field('Depends');
  console.log(`Depends: ${depends}`);
  const names = depends.split(',').map((d) => d.trim().split(/[\s(]/)[0]);
  for (const lib of ['libwebkit2gtk-4.1-0', 'libgtk-3-0', 'libbrotli1', 'fonts-noto-cjk']) {
    assert.ok(names.includes(lib), `Depends lacks ${lib}: ${depends}`);
  }
  const needed = execFileSync('readelf', ['-d', join(dest, installed.program)], { encoding: 'utf8' });
  if (/libespeak-ng/.test(needed)) assert.ok(names.includes('espeak-ng-data'), `Depends lacks espeak-ng-data`);
  // The shipped program never lets a WebDriver in: only the test-only tavlo_automation does.
  const imports = execFileSync('nm', ['-D', '--undefined-only', join(dest, installed.program)], { encoding: 'utf8' });
  assert.doesNotMatch(imports, /automation/, 'the packaged program calls WebKit\'s automation API');

  const listed = execFileSync('dpkg-deb', ['-c', deb], { encoding: 'utf8' })
    .split('\n')
    .map((l) => l.trim().split(/\s+/).pop())
    .filter((p) => p && !p.endsWith('/'))
    .map((p) => p.replace(/^\.\//, ''))
    .sort();
  console.log(listed.map((p) => `  ${p}`).join('\n'));
  const expected = [installed.program, installed.desktop, installed.metainfo, installed.svg, installed.mime,
    ...ICON_SIZES.map(installed.png)];
  assert.deepEqual(listed, expected.sort());
});
