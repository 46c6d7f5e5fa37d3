import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, storedState } from './support/harness.mjs';
import {
  openTool, fixRandom, sideEntry, history, commitField, stageText, recordSounds, sounds,
  press,
} from './tools-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const noBrokenValues = async (page) => {
  const text = await page.locator('#pageRoot').innerText();
  assert.doesNotMatch(text, /NaN|undefined|null|Infinity/);
};

test('number fields: fallbacks for 0 and non-numbers, either order, negative ends', async () => {
  const { page, errors, close } = await openTool(browser, server, 'number', { numNoRepeat: false });
  const line = () => page.locator('.result-sub').innerText();
  const cases = [
    ['number-min', '0', '范围 1 – 50'], ['number-max', '0', '范围 1 – 50'], ['number-min', '-5', '范围 -5 – 50'],
    ['number-min', '10', '范围 10 – 50'], ['number-max', '3', '范围 3 – 10'], ['number-max', '', '范围 10 – 50'],
    ['number-min', '1e9', '范围 1 – 50'], ['number-max', '99999999999999999999', '范围 1 – 1000000000000000'],
  ];
  for (const [action, typed, shown] of cases) {
    await commitField(page.locator(`[data-action="${action}"]`), typed);
    assert.equal(await line(), shown, `${action} ${typed}`);
    await noBrokenValues(page);
  }
  await commitField(page.locator('[data-action="number-count"]'), '500');
  assert.equal(await page.locator('[data-action="number-count"]').inputValue(), '20');
  await commitField(page.locator('[data-action="number-count"]'), '');
  assert.equal(await page.locator('[data-action="number-count"]').inputValue(), '1');
  assert.deepEqual(errors, []);
  await close();
});

test('numbers: a 1 to 5 round of three is used up by the second draw; a new end starts over', async () => {
  const { page, close } = await openTool(browser, server, 'number', { numMax: 5, numCount: 3 });
  await press(page, 'number-draw');
  await press(page, 'number-draw');
  const shown = (await page.locator('#toolResult').innerText()).split(' · ');
  assert.equal(shown.length, 2);
  assert.deepEqual([...(await storedState(page)).numDrawn].sort(), [1, 2, 3, 4, 5]);
  assert.equal(await page.locator('[data-action="number-draw"]').isDisabled(), true);
  assert.equal(await page.locator('.result-sub').innerText(), '还剩 0 / 5 个未抽');
  await page.locator('.draw-chip').first().click();
  assert.equal(await page.locator('.result-sub').innerText(), '还剩 1 / 5 个未抽');
  await commitField(page.locator('[data-action="number-max"]'), '6');
  assert.deepEqual((await storedState(page)).numDrawn, []);
  await close();
});

test('numbers: 24 chips of a long round, all put back at once; a huge range draws at once', async () => {
  const drawn = Array.from({ length: 30 }, (_, i) => i + 1);
  const { page, close } = await openTool(browser, server, 'number', { numMax: 100, numDrawn: drawn });
  assert.equal(await page.locator('.draw-chip').count(), 24);
  assert.equal(await page.locator('.draw-chip').first().innerText(), '7');
  assert.equal(await page.locator('.draw-chip').first().getAttribute('title'), '点击放回');
  await press(page, 'number-clear');
  assert.deepEqual((await storedState(page)).numDrawn, []);
  assert.equal(await page.locator('[data-action="number-clear"]').isDisabled(), true);

  await commitField(page.locator('[data-action="number-max"]'), '1000000000');
  await commitField(page.locator('[data-action="number-count"]'), '20');
  for (let i = 0; i < 5; i++) await press(page, 'number-draw');
  const round = (await storedState(page)).numDrawn;
  assert.equal(new Set(round).size, 100);
  assert.equal(await page.locator('.result-sub').innerText(), '还剩 999999900 / 1000000000 个未抽');
  await close();
});

test('numbers without either distinctness rule may repeat', async () => {
  const { page, close } = await openTool(browser, server, 'number', { numMax: 2, numCount: 5, numUnique: false, numNoRepeat: false });
  await fixRandom(page, 0.2);
  await press(page, 'number-draw');
  assert.equal(await page.locator('#toolResult').innerText(), '1 · 1 · 1 · 1 · 1');
  assert.equal((await history(page))[0].text, '1、1、1、1、1');
  await close();
});

test('a dice roll started before leaving the page still ends, is logged and chimes', async () => {
  const { page, errors, close } = await openTool(browser, server, 'dice', { diceCount: 2 });
  await recordSounds(page);
  await fixRandom(page, 0.5);
  await press(page, 'dice-roll');
  await page.clock.runFor(130);
  assert.equal(await page.locator('.die.spin').count(), 2);
  await sideEntry(page, 'tool:coin').click();
  await page.clock.runFor(400);
  assert.equal((await history(page))[0]?.text, '4 + 4 = 8');
  assert.deepEqual(await sounds(page), { chimes: 1, ticks: 7 });
  assert.ok((await stageText(page)).includes('正 0 次 · 反 0 次'), 'the coin page stays as it was');
  assert.deepEqual(errors, []);
  await close();
});

test('dice changed mid-roll: the roll goes on with the dice the page now shows', async () => {
  const { page, errors, close } = await openTool(browser, server, 'dice', { diceCount: 2 });
  await fixRandom(page, 0.5);
  await press(page, 'dice-roll');
  await page.clock.runFor(130);
  await page.locator('[data-action="dice-count"][data-step="1"]').click();
  await press(page, 'dice-faces', 20);
  await page.clock.runFor(325);
  assert.deepEqual(await page.locator('.die').allInnerTexts(), ['11\nD20', '11\nD20', '11\nD20']);
  assert.equal(await page.locator('#diceLine').innerText(), '合计 33 · 11 + 11 + 11');
  assert.equal((await history(page))[0]?.text, '11 + 11 + 11 = 33');
  assert.deepEqual(errors, []);
  await close();
});

test('dice pictures: pips for six sides with a red single pip, a plain tile otherwise', async () => {
  const { page, close } = await openTool(browser, server, 'dice', { diceCount: 3 });
  assert.deepEqual(await page.locator('.die').evaluateAll((dice) => dice.map((d) => d.querySelectorAll('.pip').length)), [5, 1, 3]);
  assert.equal(await page.locator('.pip-red').count(), 1);
  await press(page, 'dice-faces', 10);
  assert.deepEqual(await page.locator('.die').allInnerTexts(), ['5\nD10', '7\nD10', '9\nD10']);
  await fixRandom(page, 0.35);
  await press(page, 'dice-roll');
  await page.clock.runFor(455);
  assert.equal(await page.locator('#diceLine').innerText(), '合计 12 · 4 + 4 + 4');
  await close();
});

test('a coin toss started before leaving is counted and logged; the page shown stays', async () => {
  const { page, errors, close } = await openTool(browser, server, 'coin', { coinTails: '<b>背</b>' });
  await fixRandom(page, 0.7);
  await press(page, 'coin-flip');
  assert.equal(await page.locator('#coinDisc.flip').count(), 1);
  await sideEntry(page, 'tool:dice').click();
  await page.clock.runFor(220);
  assert.deepEqual((await storedState(page)).coinStats, { h: 0, t: 1 });
  assert.equal((await history(page))[0].text, '<b>背</b>');
  assert.equal(await page.locator('#diceLine').innerText(), '点击下方掷骰子');
  await sideEntry(page, 'tool:coin').click();
  assert.equal(await page.locator('#coinDisc').innerText(), '正');
  assert.equal(await page.locator('.coin-tally').innerText(), '正 0 次 · <b>背</b> 1 次');
  // Tossed on its own page: the thrown face in the tails look.
  await press(page, 'coin-flip');
  await page.clock.runFor(220);
  assert.equal(await page.locator('#coinDisc.coin-tails').innerText(), '<b>背</b>');
  assert.equal(await page.locator('#coinDisc.coin-long').count(), 1);
  assert.deepEqual(errors, []);
  await close();
});

test('coin labels: trimmed, emptied back to the default, sized by length', async () => {
  const { page, close } = await openTool(browser, server, 'coin');
  const heads = page.locator('[data-action="coin-heads"]');
  await commitField(heads, '  龙头 ');
  assert.equal(await heads.inputValue(), '龙头');
  assert.equal(await page.locator('#coinDisc').evaluate((el) => getComputedStyle(el).fontSize), '40px');
  await commitField(heads, '正面朝上');
  assert.equal(await page.locator('#coinDisc').evaluate((el) => getComputedStyle(el).fontSize), '24px');
  await commitField(heads, '   ');
  assert.equal(await heads.inputValue(), '正');
  assert.equal((await storedState(page)).coinHeads, '正');
  await close();
});

test('cards: ten distinct cards, logged as shown, red suits and the big joker in red', async () => {
  const { page, close } = await openTool(browser, server, 'card', { cardCount: 10, cardJokers: true });
  await fixRandom(page, 0.37);
  await press(page, 'card-draw');
  const cards = await page.locator('.play-card').evaluateAll((list) =>
    list.map((c) => ({ label: c.getAttribute('aria-label'), colour: getComputedStyle(c).color })));
  assert.equal(new Set(cards.map((c) => c.label)).size, 10);
  assert.equal((await history(page))[0].text, cards.map((c) => c.label).join(' '));
  for (const { label, colour } of cards) {
    const red = /[♥♦]|大王/.test(label);
    assert.equal(colour, red ? 'rgb(215, 0, 21)' : 'rgb(22, 23, 26)', label);
  }
  assert.equal(new Set(cards.map((c) => c.colour)).size, 2, 'this draw holds both colours');
  // Any redraw brings the hint back.
  await page.locator('[data-action="card-jokers"]').click();
  assert.ok((await stageText(page)).includes('点击下方抽取扑克牌'));
  await close();
});

test('typed into the number and label fields, then one click on the draw key: both take effect', async () => {
  const { page, close } = await openTool(browser, server, 'number');
  await page.click('[data-action="number-max"]');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('3');
  await page.locator('[data-action="number-draw"]').click();
  assert.match(await page.locator('#toolResult').innerText(), /^[1-3]$/, 'drawn from 1 to 3 at the first click');
  assert.equal((await history(page)).length, 1);
  await close();

  const coin = await openTool(browser, server, 'coin');
  await coin.page.click('[data-action="coin-heads"]');
  await coin.page.keyboard.type('赢');
  await coin.page.locator('[data-action="coin-flip"]').click();
  assert.equal(await coin.page.locator('#coinDisc.flip').count(), 1, 'the toss started at the first click');
  await coin.page.clock.runFor(300);
  assert.equal((await history(coin.page)).length, 1);
  await coin.close();
});
