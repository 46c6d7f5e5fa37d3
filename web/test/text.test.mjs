import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wellFormed, wellFormedDeep, firstChars, isolate } from '../control/core/text.js';
import { html } from '../control/ui/html.js';

const SURROGATE_CASES = [
  ['张三', '张三'],
  ['a\uD800b', 'a\uFFFDb'],
  ['\uDC00x', '\uFFFDx'],
  ['end\uD83D', 'end\uFFFD'],
  ['😀', '😀'],
  ['\uDE00\uD83D', '\uFFFD\uFFFD'],
  ['\uD83D\uD83D\uDE00', '\uFFFD😀'],
];

test('lone surrogates become U+FFFD; pairs and plain text stay', () => {
  for (const [text, expected] of SURROGATE_CASES) assert.equal(wellFormed(text), expected, JSON.stringify(text));
});

test('an engine without its own well-formed check gets the same texts', async () => {
  const own = Object.getOwnPropertyDescriptor(String.prototype, 'isWellFormed');
  delete String.prototype.isWellFormed;
  try {
    const { wellFormed: searched } = await import('../control/core/text.js?without-own-check');
    for (const [text, expected] of SURROGATE_CASES) assert.equal(searched(text), expected, JSON.stringify(text));
  } finally {
    if (own) Object.defineProperty(String.prototype, 'isWellFormed', own);
  }
});

test('a message is made well formed all through, keys included, without touching other values', () => {
  const payload = { classTitle: '一\uD800班', items: [{ name: '\uDFFF', no: 7 }], settled: true, n: null, ['k\uD800']: 1 };
  const out = wellFormedDeep({ payload });
  assert.deepEqual(out, { payload: { classTitle: '一\uFFFD班', items: [{ name: '\uFFFD', no: 7 }], settled: true, n: null, 'k\uFFFD': 1 } });
  assert.equal(payload.classTitle, '一\uD800班', 'the original stays');
  // A roster's class id may be "__proto__": it stays an own key, never the copy's prototype.
  const own = wellFormedDeep(JSON.parse('{"__proto__": "\\uD800"}'));
  assert.equal(Object.getPrototypeOf(own), Object.prototype);
  assert.equal(Object.getOwnPropertyDescriptor(own, '__proto__').value, '\uFFFD');
});

test('firstChars counts whole characters', () => {
  assert.equal(firstChars('甲乙丙', 40), '甲乙丙');
  assert.equal(firstChars('x'.repeat(20000), 40).length, 40);
  assert.equal(firstChars('😀'.repeat(41), 40), '😀'.repeat(40));
});

test('text that could turn its neighbours round is isolated; plain Chinese and Latin stay as they are', () => {
  const cases = [
    ['张三', '张三'], ['Li Lei', 'Li Lei'], ['', ''],
    ['a\u202Eb', '\u2068a\u202Eb\u2069'], ['\u05E9\u05DC\u05D5\u05DD', '\u2068\u05E9\u05DC\u05D5\u05DD\u2069'],
    ['\u0627\u0644', '\u2068\u0627\u0644\u2069'], ['x\u2067y', '\u2068x\u2067y\u2069'], ['\u200F', '\u2068\u200F\u2069'],
  ];
  for (const [text, expected] of cases) assert.equal(isolate(text), expected, JSON.stringify(text));
});

test('markup isolates text values but leaves attribute values exactly as given', () => {
  const name = 'a\u202Eb';
  assert.equal(String(html`<b title="${name}" data-x='${name}'>${name}</b>${name}`),
    `<b title="a\u202Eb" data-x='a\u202Eb'>\u2068a\u202Eb\u2069</b>\u2068a\u202Eb\u2069`);
  assert.equal(String(html`<i>${[name, 1]}</i><option value="${name}" ${'selected'}>${name}</option>`),
    `<i>\u2068a\u202Eb\u20691</i><option value="a\u202Eb" selected>\u2068a\u202Eb\u2069</option>`);
  assert.equal(String(html`<p>1 < 2 ${name}</p>`), '<p>1 < 2 \u2068a\u202Eb\u2069</p>', 'a bare "<" in text opens no tag');
});
