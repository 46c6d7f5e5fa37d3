// Playing cards: a fresh deck for every draw, so the cards of one draw are distinct.
import { shuffle } from '../draw.js';
import { clampInt } from './clamp.js';

const SUITS = Object.freeze([
  { suit: '♠', red: false }, { suit: '♥', red: true }, { suit: '♣', red: false }, { suit: '♦', red: true },
]);
const RANKS = Object.freeze(['A', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'J', 'Q', 'K']);
const JOKERS = Object.freeze([
  { suit: '★', rank: '小王', red: false },
  { suit: '★', rank: '大王', red: true },
]);

export const cardCount = (value) => clampInt(value, 1, 10, 3);

export function buildDeck(jokers) {
  const deck = SUITS.flatMap(({ suit, red }) => RANKS.map((rank) => ({ suit, rank, red })));
  return jokers ? deck.concat(JOKERS.map((j) => ({ ...j }))) : deck;
}

export const drawCards = (count, jokers, u) => shuffle(buildDeck(jokers), u).slice(0, cardCount(count));

export const cardsText = (cards) => cards.map((c) => c.suit + c.rank).join(' ');
