// Shared steps of the tool page tests.
import { openPage, storedState, pauseClock } from './support/harness.mjs';
import { DEMO_ROSTER } from '../web/control/core/state.js';

export const demoClasses = () => JSON.parse(JSON.stringify(DEMO_ROSTER.classes));

/** Opens the page on a tool route with the demonstration classes and any further fields. */
export async function openTool(browser, server, id, fields = {}, options = {}) {
  const state = { classes: demoClasses(), activeClassId: 'C101', selected: `tool:${id}`, ...fields };
  const opened = await openPage(browser, server, { state, ...options });
  // Paused, so only the test's own runFor moves the page's time: a loaded machine adds none.
  await pauseClock(opened.page);
  return opened;
}

/** Every later Math.random() returns `value`. */
export const fixRandom = (page, value) => page.evaluate((v) => { Math.random = () => v; }, value);

export const sideEntry = (page, route) => page.locator(`[data-action="side-nav"][data-route="${route}"]`);

export async function history(page) {
  return (await storedState(page))?.history ?? [];
}

/** Records clipboard writes; with `fail`, every way of writing fails. */
export const recordClipboard = (page, fail = false) => page.evaluate((failing) => {
  window.__copied = [];
  navigator.clipboard.writeText = async (text) => {
    if (failing) throw new Error('denied');
    window.__copied.push(text);
  };
  if (failing) document.execCommand = () => false;
}, fail);

export const copied = (page) => page.evaluate(() => window.__copied);

/** Sets a field's value as typed and commits it, as leaving the field does. */
export const commitField = (locator, value) => locator.evaluate((el, v) => {
  el.value = v;
  el.dispatchEvent(new Event('change', { bubbles: true }));
}, value);

export const stageText = (page) => page.locator('#toolStage').innerText();

/** Counts the synthesised sounds from here on: a chime is three sine notes, a tick one triangle. */
export const recordSounds = (page) => page.evaluate(() => {
  window.__oscillators = [];
  const create = AudioContext.prototype.createOscillator;
  AudioContext.prototype.createOscillator = function createOscillator() {
    const osc = create.call(this);
    window.__oscillators.push(osc);
    return osc;
  };
});

export const sounds = (page) => page.evaluate(() => {
  const of = (type) => window.__oscillators.filter((o) => o.type === type).length;
  return { chimes: of('sine') / 3, ticks: of('triangle') };
});

/** Clicks the (first) control of an action, optionally the one with a given data-value. */
export const press = (page, action, value) =>
  page.locator(`[data-action="${action}"]${value === undefined ? '' : `[data-value="${value}"]`}`).first().click();

/** Clicks the minus (-1) or plus (+1) button of a stepper. */
export const step = (page, action, direction) =>
  page.locator(`[data-action="${action}"][data-step="${direction}"]`).click();
