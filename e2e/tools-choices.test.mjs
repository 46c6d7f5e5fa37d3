import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, storedState } from './support/harness.mjs';
import { openTool, fixRandom, history, commitField, recordClipboard, copied, stageText, press } from './tools-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });


test('colour: drawn in place with readable text; copy takes the last colour or #007AFF after a redraw', async () => {
  const { page, errors, close } = await openTool(browser, server, 'color', { colorPalette: 'neon' });
  await recordClipboard(page);
  assert.equal(await page.locator('.c-pill.on').innerText(), '全部色域');
  await fixRandom(page, 0);
  await press(page, 'color-draw');
  const look = () => page.locator('#toolStage').evaluate((el) => [getComputedStyle(el).color, el.style.backgroundColor]);
  assert.deepEqual(await look(), ['rgb(255, 255, 255)', 'rgb(0, 0, 0)']);
  await press(page, 'color-copy');
  assert.equal(await page.locator('#toast').innerText(), '已复制 #000000');
  await press(page, 'color-palette', 'morandi');
  assert.equal((await storedState(page)).colorPalette, 'morandi');
  await press(page, 'color-copy');
  assert.deepEqual(await copied(page), ['#000000', '#007AFF']);
  assert.equal(await page.locator('#toast').innerText(), '已复制 #007AFF');
  assert.deepEqual(errors, []);
  await close();
});

test('letters: vowels in lower case; an unknown stored range counts as A–Z', async () => {
  const { page, close } = await openTool(browser, server, 'letter', { letterRange: 'XY' });
  assert.equal(await page.locator('.c-pill.on').innerText(), 'A–Z');
  await press(page, 'letter-range', 'V');
  await press(page, 'letter-upper');
  await fixRandom(page, 0.99);
  await press(page, 'letter-draw');
  assert.equal(await page.locator('#toolResult').innerText(), 'u');
  assert.equal((await history(page))[0].text, 'u');
  await close();
});

test('rock-paper-scissors: paper beats rock, rock loses to paper; 清零 only with a tally', async () => {
  const { page, close } = await openTool(browser, server, 'rps');
  assert.equal(await page.locator('[data-action="rps-reset"]').isDisabled(), true);
  assert.deepEqual(await page.locator('[data-action="rps-play"]').allInnerTexts(), ['✊ 石头', '✌️ 剪刀', '🖐️ 布']);
  await fixRandom(page, 0); // the computer plays rock
  await press(page, 'rps-play', 2);
  assert.equal(await page.locator('#toolResult').innerText(), '布 vs 石头 · 你赢了');
  await fixRandom(page, 0.9); // the computer plays paper
  await press(page, 'rps-play', 0);
  assert.equal((await history(page))[0].text, '石头 vs 布（电脑胜）');
  assert.ok((await stageText(page)).includes('胜 1 · 负 1 · 平 0'));
  await press(page, 'rps-reset');
  assert.deepEqual((await storedState(page)).rpsStats, { w: 0, l: 0, d: 0 });
  assert.equal(await page.locator('[data-action="rps-reset"]').isDisabled(), true);
  await close();
});

test('yes/no: labels in the key and the tally, markup shown as text, empty labels restored', async () => {
  const { page, errors, close } = await openTool(browser, server, 'yesno', { yesLabel: '去', noLabel: '留' });
  const key = page.locator('[data-action="yesno-draw"]');
  assert.equal(await key.innerText(), '抽取「去 / 留」');
  assert.ok((await stageText(page)).includes('去 0 次 · 留 0 次'));
  await commitField(page.locator('[data-action="yesno-yes"]'), '<img src=x onerror=alert(1)>');
  await commitField(page.locator('[data-action="yesno-no"]'), '');
  assert.equal(await key.innerText(), '抽取「<img src=x onerror=alert(1)> / 否」');
  assert.equal(await page.locator('[data-action="yesno-yes"]').inputValue(), '<img src=x onerror=alert(1)>');
  await fixRandom(page, 0.1);
  await press(page, 'yesno-draw');
  assert.equal(await page.locator('#toolResult').innerText(), '<img src=x onerror=alert(1)>');
  assert.equal(await page.locator('#pageRoot img').count(), 0);
  assert.deepEqual((await storedState(page)).yesNoStats, { y: 1, n: 0 });
  assert.deepEqual(errors, []);
  await close();
});

test('a label of 10 000 characters stays inside the page column', async () => {
  const { page, close } = await openTool(browser, server, 'yesno', {}, { viewport: { width: 560, height: 760 } });
  await commitField(page.locator('[data-action="yesno-yes"]'), '长'.repeat(10000));
  await fixRandom(page, 0.1);
  await press(page, 'yesno-draw');
  const overflow = await page.evaluate(() => {
    const column = document.getElementById('pageRoot').getBoundingClientRect();
    return [...document.querySelectorAll('#pageRoot *')]
      .filter((el) => !el.closest('#toolStage, .label-in'))
      .some((el) => el.getBoundingClientRect().right > column.right + 0.5);
  });
  assert.equal(overflow, false);
  assert.equal(await page.evaluate(() => document.getElementById('pageRoot').scrollWidth <= document.getElementById('pageRoot').clientWidth), true);
  await close();
});
