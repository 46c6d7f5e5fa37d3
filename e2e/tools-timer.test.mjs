import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser } from './support/harness.mjs';
import { openTool, sideEntry, commitField, recordSounds, sounds, press } from './tools-helpers.mjs';

let server, browser;
before(async () => { server = await startServer(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.close(); });

const view = async (page) => ({
  time: await page.locator('#timerTime').innerText(),
  key: await page.locator('[data-action="timer-toggle"]').innerText(),
  // The length alone: WebKit writes a zero offset back as 0px, Chromium as 0.
  offset: await page.locator('#timerArc').evaluate((el) => String(parseFloat(el.style.strokeDashoffset))),
});

test('start, pause at 01:23, resume, reset; the ring shrinks with the time', async () => {
  const { page, errors, close } = await openTool(browser, server, 'timer');
  assert.deepEqual(await view(page), { time: '03:00', key: '开始倒计时', offset: '0' });
  assert.equal(await page.locator('#timerArc').evaluate((el) => el.style.strokeDasharray), '552.9');
  await press(page, 'timer-toggle');
  assert.equal((await view(page)).key, '暂停');
  await page.clock.runFor(90_000);
  assert.deepEqual(await view(page), { time: '01:30', key: '暂停', offset: '276.5' });
  await page.clock.runFor(7_000);
  await press(page, 'timer-toggle');
  assert.deepEqual(await view(page), { time: '01:23', key: '开始倒计时', offset: '298' });
  await page.clock.runFor(10_000);
  assert.equal((await view(page)).time, '01:23');
  await press(page, 'timer-toggle');
  await page.clock.runFor(3_000);
  assert.equal((await view(page)).time, '01:20');
  await press(page, 'timer-reset');
  assert.deepEqual(await view(page), { time: '03:00', key: '开始倒计时', offset: '0' });
  await page.clock.runFor(5_000);
  assert.equal((await view(page)).time, '03:00');
  assert.deepEqual(errors, []);
  await close();
});

test('a preset while running stops the countdown at the new full length', async () => {
  const { page, close } = await openTool(browser, server, 'timer');
  await press(page, 'timer-toggle');
  await page.clock.runFor(4_000);
  await press(page, 'timer-preset', 60);
  assert.deepEqual(await view(page), { time: '01:00', key: '开始倒计时', offset: '0' });
  assert.equal(await page.locator('.c-pill.on').innerText(), '1 分钟');
  await page.clock.runFor(5_000);
  assert.equal((await view(page)).time, '01:00');
  await close();
});

test('typed lengths are clamped, never under five seconds, and select a matching preset', async () => {
  const { page, close } = await openTool(browser, server, 'timer');
  const type = async (minutes, seconds) => {
    await commitField(page.locator('#timerMin'), minutes);
    await commitField(page.locator('#timerSec'), seconds);
  };
  const cases = [
    ['0', '0', '00:05', '0', '5'], ['120', '0', '99:00', '99', '0'], ['1', '75', '01:59', '1', '59'],
    ['', 'abc', '00:05', '0', '5'], ['-4', '30', '00:30', '0', '30'], ['9'.repeat(20), '', '99:00', '99', '0'],
  ];
  for (const [minutes, seconds, time, shownMin, shownSec] of cases) {
    await type(minutes, seconds);
    assert.equal((await view(page)).time, time, `${minutes.slice(0, 6)}:${seconds}`);
    assert.equal(await page.locator('#timerMin').inputValue(), shownMin);
    assert.equal(await page.locator('#timerSec').inputValue(), shownSec);
  }
  await type('5', '0');
  assert.equal(await page.locator('.timer-presets .c-pill.on').innerText(), '5 分钟');
  await close();
});

test('the end on another page: chime and toast there, no redraw; back on the timer it reads 00:00', async () => {
  const { page, errors, close } = await openTool(browser, server, 'timer');
  await press(page, 'timer-preset', 30);
  await press(page, 'timer-toggle');
  await page.clock.runFor(10_000);
  await sideEntry(page, 'cls:C101').click();
  await page.locator('#pageRoot').evaluate((el) => { el.firstElementChild.dataset.marker = 'kept'; });
  await recordSounds(page);
  await page.clock.runFor(19_000);
  assert.equal((await sounds(page)).chimes, 0);
  assert.equal(await page.locator('#toast').innerText(), '');
  await page.clock.runFor(1_000);
  assert.equal((await sounds(page)).chimes, 1);
  assert.equal(await page.locator('#toast').innerText(), '课堂倒计时结束');
  assert.equal(await page.locator('#pageRoot > [data-marker="kept"]').count(), 1);
  await page.clock.runFor(5_000);
  assert.equal((await sounds(page)).chimes, 1, 'the end is signalled once');
  await sideEntry(page, 'tool:timer').click();
  assert.deepEqual(await view(page), { time: '00:00', key: '开始倒计时', offset: '552.9' });
  // Starting after the end is a full new countdown.
  await press(page, 'timer-toggle');
  await page.clock.runFor(1_000);
  assert.equal((await view(page)).time, '00:29');
  assert.deepEqual(errors, []);
  await close();
});

test('the end on the timer page redraws it; the alert switch decides the chime', async () => {
  const { page, close } = await openTool(browser, server, 'timer', { timerAlertSound: false });
  await press(page, 'timer-preset', 30);
  await press(page, 'timer-toggle');
  await recordSounds(page);
  await page.clock.runFor(29_000);
  assert.equal((await view(page)).time, '00:01');
  await page.clock.runFor(1_000);
  assert.deepEqual(await view(page), { time: '00:00', key: '开始倒计时', offset: '552.9' });
  assert.equal((await sounds(page)).chimes, 0);
  assert.equal(await page.locator('#toast').innerText(), '课堂倒计时结束');
  await press(page, 'timer-alert');
  await press(page, 'timer-toggle');
  await page.clock.runFor(30_000);
  assert.equal((await sounds(page)).chimes, 1);
  await close();
});

// A real pointer sequence: typing leaves the field focused, the press on a key commits it.
test('typed into a field, then one click on a key: the field is committed and the click counts', async () => {
  const { page, close } = await openTool(browser, server, 'timer');
  await page.click('#timerMin');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1');
  await page.click('#timerSec');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'timerSec', 'the field clicked into keeps the focus');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('0');
  await page.locator('[data-action="timer-toggle"]').click();
  assert.deepEqual((await view(page)).key, '暂停', 'the countdown started at the first click');
  assert.equal(await page.locator('#timerTime').innerText(), '01:00');
  await page.clock.runFor(2_000);
  assert.equal(await page.locator('#timerTime').innerText(), '00:58');
  await close();
});
