import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wellFormed, wellFormedDeep, firstChars } from '../control/core/text.js';

test('lone surrogates become U+FFFD; pairs and plain text stay', () => {
  const cases = [
    ['张三', '张三'],
    ['a\uD800b', 'a\uFFFDb'],
    ['\uDC00x', '\uFFFDx'],
    ['end\uD83D', 'end\uFFFD'],
    ['😀', '😀'],
    ['\uDE00\uD83D', '\uFFFD\uFFFD'],
    ['\uD83D\uD83D\uDE00', '\uFFFD😀'],
  ];
  for (const [text, expected] of cases) assert.equal(wellFormed(text), expected, JSON.stringify(text));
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
