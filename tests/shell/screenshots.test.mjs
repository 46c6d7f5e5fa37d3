// Screenshots of every page of the real shell, light and dark, at the default window size and at
// full HD, kept as PNG files under build/screenshots/ for a person to look at (they are not
// committed). The run checks each one shows a rendered page at the size asked for; the look itself
// is for the eye.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { repoRoot, screenshotColours, sendKeys, startDisplay, stopDisplay, waitFor, windowGeometry, x } from './support.mjs';
import { startAutomatedTavlo } from './support-automation.mjs';
import { TOOLS } from '../../web/control/ui/catalogue.js';

const OUT = join(repoRoot, 'build', 'screenshots');
const SIZES = [{ width: 1120, height: 780 }, { width: 1920, height: 1080 }];
const THEMES = ['light', 'dark'];

// The pages, each reached as a teacher reaches it, from the page as the previous one left it.
const PAGES = [
  { name: 'lobby', route: 'welcome' },
  { name: 'roll-call', route: 'cls:C101' },
  { name: 'roll-call-drawn', route: 'cls:C101', then: async (t) => { await (await t.find('#btnPick')).click(); await t.waitForPage('the draw to settle', () => document.querySelector('#tapeStatus')?.textContent.startsWith('READY') && document.querySelector('#drawAnnounce').textContent !== ''); } },
  { name: 'history', route: 'history' },
  { name: 'statistics', route: 'history', then: async (t) => { await (await t.find('[data-action="stats-open"]')).click(); await t.waitForElement('[data-action="stats-sort"]'); } },
  { name: 'settings', route: 'settings' },
  { name: 'roster-editor', route: 'settings', then: async (t) => { await (await t.find('[data-action="settings-edit-class"]')).click(); await t.waitForElement('#rosterModal.show'); }, close: 'Escape' },
  ...TOOLS.map((tool) => ({ name: `tool-${tool.id}`, route: `tool:${tool.id}` })),
  // The focus ring on the sidebar's entry of the class, four real Tab presses from the top.
  { name: 'keyboard-focus', route: 'cls:C101', then: async (t, display) => {
    await t.script(() => document.activeElement?.blur());
    for (let i = 0; i < 4; i++) await sendKeys(display, t.id, 'Tab');
    await t.waitForPage('an entry focused from the keyboard', () => document.activeElement?.matches('#sidebar .side-item.active:focus-visible'));
  } },
];

const frames = (t) => t.script(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok(true)))));

describe('screenshots of every page', () => {
  let display, tavlo;
  before(async () => {
    mkdirSync(OUT, { recursive: true });
    display = await startDisplay({ width: 2560, height: 1440 });
    tavlo = await startAutomatedTavlo({ display });
  });
  after(async () => {
    await tavlo?.stop();
    await stopDisplay(display);
  });

  /** Writes the window `id` as OUT/file and checks it holds a rendered picture of `size`. */
  async function shoot(id, file, size) {
    await frames(tavlo);
    const path = join(OUT, file);
    // A picture of one flat colour (or a few) is a page not painted yet.
    await waitFor(`${file} to show a rendered page`, async () => (await screenshotColours(display, id)) > 50, { timeoutMs: 30_000 });
    await x(display, 'import', ['-window', id, path]);
    const g = await windowGeometry(display, id);
    assert.deepEqual({ width: g.width, height: g.height }, size, file);
    assert.ok(statSync(path).size > 2_000, `${file} is a real picture`);
  }

  const setTheme = (theme) => tavlo.waitForPage(`the ${theme} theme`, (want) => {
    if (document.documentElement.dataset.theme === want) return true;
    document.getElementById('themeBtn').click();
    return document.documentElement.dataset.theme === want;
  }, { args: [theme] });

  for (const size of SIZES) {
    test(`${size.width} × ${size.height}: every page, light and dark`, async () => {
      await tavlo.main();
      await tavlo.resize(size.width, size.height);
      for (const theme of THEMES) {
        await setTheme(theme);
        for (const page of PAGES) {
          await (await tavlo.find(`[data-action="side-nav"][data-route="${page.route}"]`)).click();
          await tavlo.waitForPage(`${page.route} shown`, (r) => document.querySelector(`[data-route="${r}"]`)?.classList.contains('active'), { args: [page.route] });
          if (page.then) await page.then(tavlo, display);
          await shoot(tavlo.id, `${size.width}x${size.height}-${theme}-${page.name}.png`, size);
          if (page.close) await sendKeys(display, tavlo.id, page.close);
        }
      }
    });
  }

  test('the capsule and the stage window, light and dark', async () => {
    await tavlo.main();
    await tavlo.resize(1120, 780);
    for (const theme of THEMES) {
      await setTheme(theme);
      await (await tavlo.find('[data-action="side-nav"][data-route="cls:C101"]')).click();
      await sendKeys(display, tavlo.id, 'ctrl+shift+f');
      await waitFor('the capsule', async () => (await windowGeometry(display, tavlo.id)).width === 352);
      await shoot(tavlo.id, `capsule-${theme}.png`, { width: 352, height: 60 });
      await sendKeys(display, tavlo.id, 'ctrl+shift+f');
      await waitFor('the full window', async () => (await windowGeometry(display, tavlo.id)).width === 1120);
    }
    await tavlo.click(await tavlo.find('#stageBtn'));
    const stage = await tavlo.stage();
    await waitFor('the preview size', async () => (await windowGeometry(display, stage.id)).width === 960);
    await tavlo.waitForPage('the stage to show the class', () => document.querySelector('#clsTitle').textContent !== '等待主控台同步');
    await shoot(stage.id, 'stage.png', { width: 960, height: 620 });
    await x(display, 'xdotool', ['windowactivate', '--sync', stage.id]);
    await sendKeys(display, stage.id, 'Escape');
    await tavlo.main();
  });
});
