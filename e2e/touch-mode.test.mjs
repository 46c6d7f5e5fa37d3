// Touch mode for whiteboards: every target at least 44 × 44 px with 8 px to the next, the draw
// key 96 px high, the layout inside the window; a tap draws, a long press opens the class menu,
// the sidebar scrolls without a swipe. Touch emulation (a coarse pointer) is Chromium's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage, storedState, chromiumOnly } from './support/harness.mjs';

// WebKit's WebDriver session emulates no touch screen (no coarse pointer, touch events or taps),
// which is what these tests are about.
const TOUCH = chromiumOnly('needs touch emulation: a coarse pointer, touch events and taps');

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const seated = (n) => Array.from({ length: n }, (_, i) => ({ no: i + 1, name: `学生${i + 1}` }));
const classes = (n) => Array.from({ length: n }, (_, i) => ({ id: `K${i + 1}`, title: `初${1 + (i % 3)} ${i + 1} 班`, students: seated(12) }));
const record = (extra = {}) => ({
  classes: classes(3), activeClassId: 'K1', selected: 'cls:K1', soundOn: false, effectLevel: 'off',
  drawnByClass: { K1: [1, 2, 3] }, numDrawn: [4, 9], ...extra,
});
const TOOL_IDS = ['group', 'grouppick', 'seq', 'timer', 'number', 'dice', 'coin', 'card', 'color', 'letter', 'rps', 'yesno'];

/** Targets below 44 × 44 px and pairs of targets closer than 8 px, as short descriptions. */
function auditTargets() {
  const name = (el) => `${el.tagName.toLowerCase()}${el.id ? `#${el.id}` : ''}${el.dataset.action ? `[${el.dataset.action}]` : ''}`
    + `「${(el.textContent || el.getAttribute('aria-label') || el.title || '').trim().slice(0, 12)}」`;
  const all = [...document.querySelectorAll('button, select, a[href], input:not([type="hidden"]), textarea, [role="switch"], [data-action]')]
    .filter((el) => el.checkVisibility({ visibilityProperty: true, opacityProperty: true }) && el.getClientRects().length > 0);
  // A target scrolled out of its list (under the pinned sidebar foot, say) is not on screen.
  const inView = (el) => {
    const scroller = el.parentElement?.closest('.side-list, .page-area');
    if (!scroller) return true;
    const [r, box] = [el.getBoundingClientRect(), scroller.getBoundingClientRect()];
    return r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;
  };
  const targets = all.filter((el) => !all.some((other) => other !== el && other.contains(el)) && inView(el));
  const boxes = targets.map((el) => ({ el, r: el.getBoundingClientRect() }));
  const small = boxes.filter(({ r }) => r.width < 43.5 || r.height < 43.5).map(({ el, r }) => `${name(el)} ${Math.round(r.width)}×${Math.round(r.height)}`);
  const close = [];
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const [a, b] = [boxes[i].r, boxes[j].r];
      const gap = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
      if (gap < 7.5) close.push(`${name(boxes[i].el)} ~ ${name(boxes[j].el)} ${Math.round(gap)}px`);
    }
  }
  return { count: targets.length, small, close };
}

async function touchPage(extra = {}, viewport = { width: 1366, height: 768 }) {
  return openPage(browser, server, { state: record(extra), viewport, hasTouch: true, shell: true });
}

test('自动 follows the coarse pointer; 开 and 关 override it; the settings row switches it', TOUCH, async () => {
  const cases = [
    [{ touchMode: 'auto' }, true, true], [{ touchMode: 'off' }, true, false],
    [{ touchMode: 'auto' }, false, false], [{ touchMode: 'on' }, false, true],
  ];
  for (const [extra, hasTouch, on] of cases) {
    const { page, close } = await openPage(browser, server, { state: record(extra), hasTouch });
    assert.equal(await page.evaluate(() => document.body.classList.contains('touch-mode')), on, JSON.stringify([extra, hasTouch]));
    await close();
  }
  const { page, close } = await openPage(browser, server, { state: record({ selected: 'settings' }) });
  await page.click('[data-action="settings-seg"][data-field="touchMode"][data-value="on"]');
  assert.equal(await page.evaluate(() => document.body.classList.contains('touch-mode')), true);
  assert.equal((await storedState(page)).touchMode, 'on');
  await page.click('[data-action="settings-toggle"][data-field="remoteKeys"]');
  assert.equal((await storedState(page)).remoteKeys, false);
  await close();
});

test('every target is at least 44 × 44 px with 8 px between targets, on every page', TOUCH, async () => {
  const routes = ['cls:K1', 'settings', 'history', 'welcome', ...TOOL_IDS.map((id) => `tool:${id}`)];
  const { page, close } = await touchPage();
  const problems = [];
  for (const route of routes) {
    await page.evaluate((r) => {
      const s = JSON.parse(localStorage.getItem('tavlo_web_v41_state'));
      s.selected = r;
      localStorage.setItem('tavlo_web_v41_state', JSON.stringify(s));
    }, route);
    await page.reload();
    const { count, small, close: near } = await page.evaluate(auditTargets);
    assert.ok(count > 5, route);
    if (small.length || near.length) problems.push(`${route}: ${[...small, ...near].join('; ')}`);
  }
  assert.deepEqual(problems, []);
  await close();
});

test('the draw key is at least 96 px high, and the capsule and the class menu keep the sizes too', TOUCH, async () => {
  const { page, close } = await touchPage();
  assert.ok((await page.locator('#btnPick').boundingBox()).height >= 96);
  await page.locator('.side-item[data-class-id="K2"]').click({ button: 'right' });
  assert.ok(await page.locator('#ctxMenu').isVisible());
  const menu = await page.evaluate(auditTargets);
  // The menu floats over the sidebar; its own items keep the sizes and the spacing.
  assert.deepEqual([...menu.small, ...menu.close].filter((p) => p.split('~').every((side) => side.includes('[ctx-'))), []);
  await page.keyboard.press('Escape');
  // Opened by the lowest class, the taller menu still ends inside the window.
  await page.setViewportSize({ width: 1366, height: 420 });
  await page.locator('.side-item[data-class-id="K3"]').click({ button: 'right' });
  const menuBox = await page.locator('#ctxMenu').boundingBox();
  assert.ok(menuBox.y >= 0 && menuBox.y + menuBox.height <= 420, JSON.stringify(menuBox));
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+Shift+F');
  const capsule = await page.evaluate(auditTargets);
  assert.deepEqual([...capsule.small, ...capsule.close], []);
  await close();
});

test('the layout stays inside the window at 1366 × 768 and 1920 × 1080, wide and narrow', async () => {
  const sizes = [[1366, 768], [1920, 1080], [683, 768], [960, 1080]];
  for (const [width, height] of sizes) {
    for (const route of ['cls:K1', 'settings', 'tool:number']) {
      const { page, close } = await touchPage({ selected: route }, { width, height });
      const fit = await page.evaluate(() => {
        const outside = [...document.querySelectorAll('.top-bar *, #pageRoot *')].filter((el) => {
          const r = el.getBoundingClientRect();
          return r.width > 0 && (r.right > innerWidth + 0.5 || r.left < -0.5);
        }).map((el) => el.className || el.tagName);
        const pick = document.getElementById('btnPick')?.getBoundingClientRect();
        return { scroll: document.documentElement.scrollWidth <= innerWidth, outside, pickInView: !pick || pick.bottom <= innerHeight };
      });
      assert.deepEqual(fit, { scroll: true, outside: [], pickInView: true }, `${route} at ${width} × ${height}`);
      await close();
    }
  }
});

test('a tap draws; a long press opens the class menu and the release does not also open the class', TOUCH, async () => {
  const { page, close } = await touchPage();
  await page.tap('#btnPick');
  await page.waitForFunction(() => (JSON.parse(localStorage.getItem('tavlo_web_v41_state')).history ?? []).length === 1, null, { timeout: 10000 });

  // A finger held on a class, as the engine reports it: pointer events of type touch.
  const held = async (selector, ms) => page.evaluate(async ([sel, wait]) => {
    const el = document.querySelector(sel);
    const r = el.getBoundingClientRect();
    const at = { bubbles: true, cancelable: true, pointerType: 'touch', isPrimary: true, pointerId: 7, clientX: r.x + 20, clientY: r.y + r.height / 2 };
    el.dispatchEvent(new PointerEvent('pointerdown', { ...at, button: 0, buttons: 1 }));
    await new Promise((ok) => setTimeout(ok, wait));
    el.dispatchEvent(new PointerEvent('pointerup', { ...at, button: 0, buttons: 0 }));
    el.click();
  }, [selector, ms]);
  await held('.side-item[data-class-id="K3"]', 650);
  assert.ok(await page.locator('#ctxMenu').isVisible());
  assert.equal((await storedState(page)).selected, 'cls:K1');
  await page.keyboard.press('Escape');
  await held('.side-item[data-class-id="K3"]', 150);  // a short press is a tap
  assert.equal(await page.locator('#ctxMenu').isVisible(), false);
  assert.equal((await storedState(page)).selected, 'cls:K3');

  // A whiteboard that reports the finger as a mouse: a real held button.
  const box = await page.locator('.side-item[data-class-id="K2"]').boundingBox();
  await page.mouse.move(box.x + 20, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(650);
  await page.mouse.up();
  assert.ok(await page.locator('#ctxMenu').isVisible());
  assert.equal((await storedState(page)).selected, 'cls:K3');
  await close();
});

test('the sidebar scrolls to its last class without a swipe, by the wheel a whiteboard pen sends', TOUCH, async () => {
  const { page, close } = await touchPage({ classes: classes(40) });
  const list = page.locator('#sideList');
  const box = await list.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  for (let i = 0; i < 6; i++) await page.mouse.wheel(0, 600);
  await page.waitForFunction(() => {
    const el = document.getElementById('sideList');
    return el.scrollTop + el.clientHeight >= el.scrollHeight - 2;
  });
  assert.ok(await page.locator('.side-item[data-class-id="K40"]').isVisible());
  assert.equal((await storedState(page)).selected, 'cls:K1');  // scrolling chose nothing
  await close();
});
