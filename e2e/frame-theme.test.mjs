// Scheme, accent and scale on the root element; the theme button and the system scheme.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const look = (page) => page.evaluate(() => {
  const root = document.documentElement;
  const css = getComputedStyle(root);
  return {
    theme: root.dataset.theme,
    accent: css.getPropertyValue('--accent').trim(),
    soft: css.getPropertyValue('--accent-soft').trim(),
    icon: document.querySelector('#themeBtn svg circle') ? 'sun' : document.querySelector('#themeBtn svg') ? 'moon' : 'none',
  };
});

test('the system scheme is followed live while appearance is "system", and ignored after a choice', async () => {
  const { page, close } = await openPage(browser, server, { colorScheme: 'dark', state: { appearance: 'system' } });
  assert.equal((await look(page)).theme, 'dark');
  await page.emulateMedia({ colorScheme: 'light' });
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  assert.equal((await look(page)).accent, '#007AFF', 'the accent follows the theme');
  await close();

  const fixed = await openPage(browser, server, { colorScheme: 'light', state: { appearance: 'light' } });
  await fixed.page.emulateMedia({ colorScheme: 'dark' });
  await fixed.page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 50))));
  assert.equal((await look(fixed.page)).theme, 'light');
  await fixed.close();
});

test('the theme button replaces "system" by the opposite of what shows, with sun and moon', async () => {
  const { page, errors, close } = await openPage(browser, server, { colorScheme: 'dark' });
  assert.deepEqual(await look(page), { theme: 'dark', accent: '#0A84FF', soft: 'rgba(0,122,255,0.12)', icon: 'sun' });
  await page.click('#themeBtn');
  assert.equal((await storedState(page)).appearance, 'light');
  assert.deepEqual(await look(page), { theme: 'light', accent: '#007AFF', soft: 'rgba(0,122,255,0.12)', icon: 'moon' });
  await page.click('#themeBtn');
  assert.equal((await storedState(page)).appearance, 'dark');
  assert.equal((await look(page)).theme, 'dark');
  await page.emulateMedia({ colorScheme: 'light' });
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 50))));
  assert.equal((await look(page)).theme, 'dark', 'an explicit choice no longer follows the system');
  assert.equal(await page.getAttribute('#themeBtn', 'aria-label'), '切换深浅色');
  assert.deepEqual(errors, []);
  await close();
});

test('accents come from the table in both themes; an unknown key is blue', async () => {
  const cases = [
    { accentColor: 'amber', light: '#E08200', dark: '#FF9F0A', soft: 'rgba(255,159,10,0.14)' },
    { accentColor: 'slate', light: '#5E6573', dark: '#8E96A4', soft: 'rgba(110,118,132,0.15)' },
    { accentColor: 'pink', light: '#007AFF', dark: '#0A84FF', soft: 'rgba(0,122,255,0.12)' },
    { accentColor: 'toString', light: '#007AFF', dark: '#0A84FF', soft: 'rgba(0,122,255,0.12)' },
  ];
  for (const { accentColor, light, dark, soft } of cases) {
    for (const appearance of ['light', 'dark']) {
      const { page, errors, close } = await openPage(browser, server, { state: { accentColor, appearance } });
      const seen = await look(page);
      assert.deepEqual([seen.accent, seen.soft], [appearance === 'dark' ? dark : light, soft], `${accentColor} ${appearance}`);
      assert.deepEqual(errors, []);
      await close();
    }
  }
});

const hueOf = ([r, g, b]) => {
  const max = Math.max(r, g, b);
  const d = max - Math.min(r, g, b);
  if (d === 0) return 0;
  const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
  return (h * 60 + 360) % 360;
};
const channels = (text) => text.match(/rgba?\([^)]*\)/g).map((c) => c.match(/[\d.]+/g).map(Number));

test('the primary keys take their gradient and glow from the chosen accent, light and dark', async () => {
  for (const accentColor of ['blue', 'emerald', 'crimson', 'amber']) {
    for (const appearance of ['light', 'dark']) {
      const { page, close } = await openPage(browser, server, { state: { accentColor, appearance } });
      const keys = await page.$$eval('.key-play, #miniPickBtn', (els) => els.map((el) => {
        const css = getComputedStyle(el);
        return { image: css.backgroundImage, shadow: css.boxShadow };
      }));
      const [accent, keyMiddle] = (await page.evaluate(() => ['--accent', '--accent-key'].map((name) => {
        const probe = document.body.appendChild(document.createElement('i'));
        probe.style.color = `var(${name})`;
        const c = getComputedStyle(probe).color;
        probe.remove();
        return c;
      }))).map((c) => channels(c)[0]);
      for (const { image, shadow } of keys) {
        const stops = channels(image);
        assert.equal(stops.length, 3, image);
        // The accent's own hue, as dark as the white label needs (see the contrast unit tests).
        assert.deepEqual(stops[1].slice(0, 3), keyMiddle, `${accentColor} ${appearance}: the middle stop is the key's shade of the accent`);
        for (const stop of stops) {
          // Hues of slate's near-grey stops wander with rounding; the others stay within a few degrees.
          const off = Math.abs(hueOf(stop) - hueOf(accent));
          assert.ok(Math.min(off, 360 - off) < 4, `${accentColor} ${appearance}: ${image}`);
        }
        assert.deepEqual(channels(shadow)[0].slice(0, 3), accent, `${accentColor} ${appearance}: glow ${shadow}`);
      }
      await close();
    }
  }
});

test('the result scale is set from stageScale, 1 when missing', async () => {
  for (const [stageScale, expected] of [[1.5, '1.5'], [undefined, '1']]) {
    const state = stageScale === undefined ? {} : { stageScale };
    const { page, close } = await openPage(browser, server, { state });
    assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--stage-scale')), expected);
    await close();
  }
});

test('dark tokens override the light set, deck tokens included', async () => {
  const { page, close } = await openPage(browser, server, { state: { appearance: 'dark' } });
  const tokens = await page.evaluate(() => {
    const probe = document.body.appendChild(document.createElement('i'));
    return ['--bg', '--side', '--surface-3', '--ink', '--danger', '--deck-top', '--screw', '--key-border'].map((name) => {
      probe.style.color = `var(${name})`;
      return getComputedStyle(probe).color;
    });
  });
  assert.deepEqual(tokens, ['rgb(0, 0, 0)', 'rgb(17, 18, 22)', 'rgb(46, 49, 58)', 'rgb(245, 246, 250)', 'rgb(255, 102, 93)',
    'rgb(35, 37, 44)', 'rgb(62, 65, 76)', 'rgba(255, 255, 255, 0.12)']);
  await close();
});

// WCAG contrast of each element's text over the background it is drawn on (translucent layers
// composited up to the first opaque one).
const hintContrasts = (page, selector) => page.$$eval(selector, (els) => {
  const rgba = (text) => (text.match(/[\d.]+/g) || []).map(Number).concat([1]).slice(0, 4);
  const under = (el) => {
    const layers = [];
    for (let node = el; node; node = node.parentElement) {
      const c = rgba(getComputedStyle(node).backgroundColor);
      if (c[3] > 0) layers.push(c);
      if (c[3] >= 1) break;
    }
    return layers.reverse().reduce((base, [r, g, b, a]) => [r * a + base[0] * (1 - a), g * a + base[1] * (1 - a), b * a + base[2] * (1 - a)], [255, 255, 255]);
  };
  const lum = (rgb) => rgb.map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
    .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  return els.map((el) => {
    const [r, g, b, a] = rgba(getComputedStyle(el).color);
    const bg = under(el);
    const fg = [r * a + bg[0] * (1 - a), g * a + bg[1] * (1 - a), b * a + bg[2] * (1 - a)];
    const [hi, lo] = [lum(fg), lum(bg)].sort((x, y) => y - x);
    return { text: el.textContent.trim().slice(0, 20), ratio: Math.round(((hi + 0.05) / (lo + 0.05)) * 100) / 100 };
  });
});

test('hint and secondary texts reach 4.5 : 1 on their background, light and dark', async () => {
  const pages = [
    ['settings', '.set-hint'],
    ['welcome', '.welcome-card-meta, .side-sec'],
    ['cls:C101', '.head-hint, .panel-empty, .chip-no'],
  ];
  for (const appearance of ['light', 'dark']) {
    for (const [selected, selector] of pages) {
      const classes = [{ id: 'C101', title: '初一 1 班', students: [{ no: 1, name: '甲' }, { no: 2, name: '乙' }] }];
      const { page, close } = await openPage(browser, server, { state: { appearance, selected, classes, activeClassId: 'C101' } });
      const seen = await hintContrasts(page, selector);
      assert.ok(seen.length > 0, selector);
      const low = seen.filter((s) => s.ratio < 4.5);
      assert.deepEqual(low, [], `${appearance} ${selected}`);
      await close();
    }
  }
});
