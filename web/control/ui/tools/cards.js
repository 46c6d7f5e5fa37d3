// Playing cards from a fresh deck, shown in place until the next redraw.
import { html } from '../html.js';
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import { $ } from '../dom.js';
import { cardCount, drawCards, cardsText } from '../../core/tools/cards.js';
import { settleInPlace, stepped } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, keyPlay, optRow, stepper, toggle } from './page-parts.js';

const corner = (card, where) =>
  html`<span class="card-corner ${where}"><span>${card.rank}</span><span>${card.suit}</span></span>`;

const cardHTML = (card) => html`<div class="play-card ${card.red ? 'red' : ''}" role="img" aria-label="${card.suit}${card.rank}">
  ${corner(card, 'top')}<span class="card-suit">${card.suit}</span>${corner(card, 'bottom')}
</div>`;

export function renderCardPage() {
  return toolPage({
    stage: resultStage(html`<div class="card-row" id="cardRow"><p class="tool-hint">点击下方抽取扑克牌</p></div>`),
    keys: [keyPlay('card-draw', '抽牌')],
    options: [
      optRow('每次抽几张', stepper('card-count', `${cardCount(state.cardCount)} 张`)),
      optRow('包含大小王（54 张）', toggle('card-jokers', state.cardJokers === true, '包含大小王')),
    ],
  });
}

function drawTheCards() {
  const cards = drawCards(state.cardCount, state.cardJokers === true, Math.random);
  const row = $('cardRow');
  if (row) row.innerHTML = String(html`${cards.map(cardHTML)}`);
  settleInPlace('抽卡', cardsText(cards), stageTools.cards(cards, cardsText(cards)));
}

defineActions('click', {
  'card-draw': drawTheCards,
  'card-count': (event, el) => update((s) => { s.cardCount = stepped(el, cardCount(s.cardCount), 1, 10); }),
  'card-jokers': () => update((s) => { s.cardJokers = !s.cardJokers; }),
});
