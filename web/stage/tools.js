// The classroom tools' results on the card. Each shape checks its own members; a shape that
// cannot be drawn falls back to the tool's summary text, so nothing malformed ever shows.
import { el, line, listOf, textOf, isRecord, studentsOf, numberIn } from './dom.js';
import { inkOn } from '../control/core/tools/colors.js';

const HEX = /^#[0-9a-f]{6}$/i;

const memberChip = (s) => el('span', 'member', '', [
  s.noText ? el('span', 'member-no', s.noText) : null, el('span', 'member-name fit', s.name)]);

function groupsView(tool) {
  const groups = listOf(tool.groups).filter(isRecord)
    .map((g) => ({ name: textOf(g.name), members: studentsOf(g.members) }));
  if (groups.length === 0) return null;
  const board = el('div', 'group-board');
  for (const g of groups) {
    board.appendChild(el('section', 'group-card', '', [
      el('h2', 'group-name fit', g.name),
      el('div', 'group-members', '', g.members.map(memberChip)),
    ]));
  }
  return [board];
}

function orderView(tool) {
  const order = studentsOf(tool.order);
  if (order.length === 0) return null;
  return [el('ol', 'order-list', '', order.map((s, i) => el('li', 'order-entry', '', [
    el('span', 'order-rank', String(i + 1)), memberChip(s)])))];
}

function chipsView(tool) {
  const chips = listOf(tool.chips).map(textOf).filter(Boolean);
  if (chips.length === 0) return null;
  return [el('div', 'chip-row', '', chips.map((c) => el('span', 'chip', c)))];
}

function diceView(tool) {
  const dice = listOf(tool.dice).filter((v) => Number.isInteger(v) && v > 0);
  if (dice.length === 0) return null;
  const sides = numberIn(tool.sides, 2, 1000, 6);
  const sum = dice.reduce((a, b) => a + b, 0);
  return [
    el('div', 'dice-row', '', dice.map((v) => el('span', 'die', String(v)))),
    line('sub-line', dice.length > 1 ? `合计 ${sum}` : `D${sides}`),
  ];
}

function answerView(tool) {
  const answer = textOf(tool.answer);
  if (!answer) return null;
  return [line('main-line answer fit', answer), tool.sub ? line('sub-line fit', textOf(tool.sub)) : null];
}

function cardsView(tool) {
  const cards = listOf(tool.cards).filter(isRecord)
    .map((c) => ({ text: textOf(c.suit) + textOf(c.rank), red: c.red === true })).filter((c) => c.text);
  if (cards.length === 0) return null;
  return [el('div', 'card-row', '', cards.map((c) => el('span', `play-card${c.red ? ' red' : ''}`, c.text)))];
}

function colourView(tool, stage) {
  const hex = textOf(tool.hex);
  if (!HEX.test(hex)) return null;
  const ink = HEX.test(textOf(tool.ink)) ? tool.ink : inkOn(hex);
  stage.style.setProperty('--swatch', hex);
  stage.style.setProperty('--swatch-ink', ink);
  stage.classList.add('swatch');
  return [line('main-line colour-hex fit', hex.toUpperCase()),
    textOf(tool.name) ? line('sub-line colour-name fit', textOf(tool.name)) : null];
}

function rpsView(tool) {
  const hands = listOf(tool.hands).filter(isRecord).map((h) => ({ who: textOf(h.who), hand: textOf(h.hand) }))
    .filter((h) => h.hand);
  if (hands.length !== 2) return null;
  const side = (h) => el('div', 'rps-side', '', [line('rps-hand fit', h.hand), line('rps-who', h.who)]);
  return [el('div', 'rps-row', '', [side(hands[0]), el('span', 'rps-vs', 'VS'), side(hands[1])]),
    line('sub-line', textOf(tool.outcome))];
}

const SHAPES = {
  groups: groupsView, order: orderView, chips: chipsView, dice: diceView, answer: answerView,
  cards: cardsView, colour: colourView, rps: rpsView,
};

/** The elements showing one tool result; `stage` takes the full-stage colour of a swatch. */
export function toolView(tool, stage, status) {
  const shape = Object.prototype.hasOwnProperty.call(SHAPES, tool.kind) ? SHAPES[tool.kind] : null;
  const body = shape ? shape(tool, stage) : null;
  const heading = textOf(tool.label) ? line('tool-label', textOf(tool.label)) : null;
  if (body) return [heading, ...body].filter(Boolean);
  const summary = textOf(tool.text) || status;
  return [heading, line('main-line fit', summary || '--'), null].filter(Boolean);
}
