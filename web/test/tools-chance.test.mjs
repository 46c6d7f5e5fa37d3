import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  D6_PIPS, diceCount, diceFaces, restingFace, rollDice, diceLine, diceLogText,
} from '../control/core/tools/dice.js';
import { coinLabels, coinLabelIsLong, tossCoin } from '../control/core/tools/coin.js';
import { typedLabel } from '../control/core/tools/labels.js';
import { buildDeck, drawCards, cardsText, cardCount } from '../control/core/tools/cards.js';
import { yesNoLabels, decideYesNo } from '../control/core/tools/yesno.js';
import { tallyOf } from '../control/core/tools/clamp.js';
import { seeded, sequence } from './random-sources.mjs';

test('six-sided pips, resting faces and the roll texts', () => {
  assert.deepEqual(Object.values(D6_PIPS).map((cells) => cells.length), [1, 2, 3, 4, 5, 6]);
  assert.deepEqual(D6_PIPS[6], [0, 2, 3, 5, 6, 8]);
  assert.deepEqual([0, 1, 2].map((i) => restingFace(i, 6)), [5, 1, 3]);
  assert.deepEqual([0, 1, 2, 3].map((i) => restingFace(i, 4)), [1, 3, 1, 3]);
  assert.equal(diceLine([4]), '合计 4 · 4');
  assert.equal(diceLogText([4]), '4 = 4');
  assert.equal(diceLine([6, 1, 3]), '合计 10 · 6 + 1 + 3');
  assert.equal(diceLogText([6, 1, 3]), '6 + 1 + 3 = 10');
});

test('dice values cover 1 to the faces and stored settings are clamped', () => {
  const values = rollDice(4000, 20, seeded(8));
  assert.equal(Math.min(...values), 1);
  assert.equal(Math.max(...values), 20);
  assert.deepEqual([0, 1, 9, 3.5].map(diceCount), [1, 1, 8, 3]);
  assert.deepEqual([4, 7, 20, 0].map(diceFaces), [4, 6, 20, 6]);
});

test('cards: 52 distinct cards, the jokers last when included, each draw distinct', () => {
  const deck = buildDeck(false);
  assert.equal(deck.length, 52);
  assert.equal(new Set(deck.map((c) => c.suit + c.rank)).size, 52);
  assert.deepEqual(deck.slice(0, 2).map((c) => c.suit + c.rank), ['♠A', '♠2']);
  assert.deepEqual(deck.filter((c) => c.red).map((c) => c.suit).filter((s, i, a) => a.indexOf(s) === i), ['♥', '♦']);
  const full = buildDeck(true);
  assert.equal(full.length, 54);
  assert.deepEqual(full.slice(52).map((c) => [c.suit + c.rank, c.red]), [['★小王', false], ['★大王', true]]);
  const u = seeded(13);
  let jokersSeen = 0;
  for (let i = 0; i < 300; i++) {
    const withJokers = drawCards(10, true, u);
    assert.equal(new Set(withJokers.map((c) => c.suit + c.rank)).size, 10);
    jokersSeen += withJokers.filter((c) => c.suit === '★').length;
    assert.ok(drawCards(10, false, u).every((c) => c.suit !== '★'));
  }
  assert.ok(jokersSeen > 0);
  assert.equal(cardsText([{ suit: '♠', rank: 'A' }, { suit: '♥', rank: '10' }, { suit: '★', rank: '大王' }]), '♠A ♥10 ★大王');
  assert.deepEqual([0, 11, 4].map(cardCount), [1, 10, 4]);
});

test('labels fall back when empty; typed labels are trimmed', () => {
  assert.deepEqual(coinLabels('', ''), { h: '正', t: '反' });
  assert.deepEqual(coinLabels('龙', '凤'), { h: '龙', t: '凤' });
  assert.deepEqual(yesNoLabels('去', ''), { y: '去', n: '否' });
  assert.equal(typedLabel('  去 ', '是'), '去');
  assert.equal(typedLabel('   ', '是'), '是');
  assert.equal(coinLabelIsLong('正面'), false);
  assert.equal(coinLabelIsLong('正面朝上'), true);
  assert.equal(coinLabelIsLong('👍👍'), false);
});

test('coin and yes/no split at one half', () => {
  assert.deepEqual([0, 0.4999, 0.5, 0.99].map((v) => tossCoin(sequence(v))), ['h', 'h', 't', 't']);
  assert.deepEqual([0.1, 0.7].map((v) => decideYesNo(sequence(v))), ['y', 'n']);
});

test('tallies read from storage are cleaned before counting', () => {
  assert.deepEqual(tallyOf({ h: 3, t: -2 }, ['h', 't']), { h: 3, t: 0 });
  assert.deepEqual(tallyOf({ w: '5', l: 1.8 }, ['w', 'l', 'd']), { w: 0, l: 1, d: 0 });
  assert.deepEqual(tallyOf([], ['y', 'n']), { y: 0, n: 0 });
});
