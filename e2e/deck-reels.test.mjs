// The deck's reels: each tape pack sits on its reel, sized by the round's progress (the left
// pack gives tape to the right one as students are called), in the wide and the narrow layout.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, openPage } from './support/harness.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const students = Array.from({ length: 4 }, (_, i) => ({ no: i + 1, name: `学生${i + 1}` }));
const record = { classes: [{ id: 'T1', title: '测试班', students }], activeClassId: 'T1', selected: 'cls:T1', soundOn: false, pickSpeed: 0.5 };

/** Per side: the pack's and the hub disc's centres and sizes as drawn, against the reel's rim. */
const reels = (page) => page.evaluate(() => ['left', 'right'].map((side) => {
  const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.x + r.width / 2, y: r.y + r.height / 2, size: r.width }; };
  const rim = box(document.querySelector(`.reel.${side} .reel-rim`));
  const pack = box(document.querySelector(`.hub-place.${side} .reel-pack`));
  const disc = box(document.querySelector(`.hub-place.${side} .hub-disc`));
  return { rim, pack, disc };
}));

function assertOnRims(sides, packRadii, when) {
  sides.forEach(({ rim, pack, disc }, i) => {
    for (const [name, part, radius] of [['pack', pack, packRadii[i]], ['disc', disc, 19]]) {
      assert.ok(Math.hypot(part.x - rim.x, part.y - rim.y) < 0.6, `${when}, reel ${i}: the ${name} is centred on its rim`);
      // Sizes as drawn, against the rim's radius of 46 units.
      assert.ok(Math.abs(part.size / rim.size - radius / 46) < 0.02, `${when}, reel ${i}: the ${name} is ${part.size} px on a ${rim.size} px rim`);
    }
  });
}

test('the tape packs sit on their reels and trade size as a round goes on, wide and narrow', async () => {
  for (const width of [1120, 560]) {
    const { page, errors, close } = await openPage(browser, server, { state: record, viewport: { width, height: 780 } });
    await page.waitForSelector('#btnPick');
    assertOnRims(await reels(page), [43, 21], `${width} px, no one called`);
    for (const called of [1, 2]) {
      await page.click('#btnPick');
      await page.waitForFunction((n) => document.querySelector('.counter b')?.textContent === `0${n}`
        && !document.getElementById('deckLed').classList.contains('busy'), called);
      const share = called / students.length;
      assertOnRims(await reels(page), [21 + (1 - share) * 22, 21 + share * 22], `${width} px, ${called} called`);
    }
    assert.deepEqual(errors, []);
    await close();
  }
});
