// The engine's processes look fonts up through the shell's narrowing file: WebKit's web process
// starts with FONTCONFIG_FILE naming it, and it includes the configuration the teacher's session
// would have used (their own FONTCONFIG_FILE where they set one) before its own rules.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freshHome, startDisplay, startRenderedTavlo, stopDisplay, waitFor } from './support.mjs';

const children = (pid) => readdirSync('/proc').filter((entry) => /^\d+$/.test(entry)).filter((entry) => {
  try { return readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1] === String(pid); } catch { return false; }
});
const environment = (pid) => Object.fromEntries(readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').filter(Boolean)
  .map((pair) => [pair.slice(0, pair.indexOf('=')), pair.slice(pair.indexOf('=') + 1)]));

describe("the engine's font configuration", () => {
  let display;
  before(async () => { display = await startDisplay(); });
  after(async () => { await stopDisplay(display); });

  const teachersFile = (home) => {
    const file = join(home, 'config', 'teachers-fonts.conf');
    writeFileSync(file, '<?xml version="1.0"?>\n<fontconfig><include>/etc/fonts/fonts.conf</include></fontconfig>\n');
    return file;
  };
  for (const { name, setting } of [
    { name: 'the system configuration', setting: () => null },
    { name: "the teacher's own FONTCONFIG_FILE", setting: teachersFile },
  ]) {
    test(`the web process looks fonts up through a file that includes ${name}`, async () => {
      const home = freshHome();
      const own = setting(home);
      const { tavlo } = await startRenderedTavlo(display, { home, env: own ? { FONTCONFIG_FILE: own } : {} });
      try {
        const web = await waitFor('the web process', () => children(tavlo.child.pid)
          .find((pid) => readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')));
        const file = environment(web).FONTCONFIG_FILE;
        assert.ok(file?.startsWith(join(home, 'runtime')), `FONTCONFIG_FILE=${file}`);
        const text = readFileSync(file, 'utf8');
        assert.match(text, new RegExp(`<include ignore_missing="no">${own ?? '/etc/fonts/fonts.conf'}</include>`));
        // A page family scripts/setup.sh installs, looked up by name alone.
        assert.match(text, /<edit name="family" mode="assign_replace" binding="strong"><string>Noto Sans CJK SC<\/string><\/edit>/);
      } finally {
        await tavlo.stop();
      }
    });
  }
});
