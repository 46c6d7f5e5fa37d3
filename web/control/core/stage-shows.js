// The optional members a stage payload carries beyond a roll-call result: a draw's start, a
// tool's result, the countdown. A stage page that predates them ignores them and shows the
// payload's status line, which is therefore the result's summary.
import { fmtNo } from './draw.js';
import { groupHeading } from './tools/grouping.js';
import { diceSum } from './tools/dice.js';
import { inkOn } from './tools/colors.js';
import { RPS_MOVES, RPS_OUTCOMES } from './tools/rps.js';

/** The most names a draw's start carries for the stage's reel: enough to look random. */
export const DRAW_PREVIEW_CAP = 60;

const seat = (s, padZero) => ({ no: s.no, noText: fmtNo(s.no, padZero), name: s.name });
// Where the teacher hides seat numbers, the stage hides them too.
const member = (s, padZero, showNo) => ({ no: s.no, noText: showNo ? fmtNo(s.no, padZero) : '', name: s.name });

/**
 * A draw's start: how many are drawn, for how long, since when (`now` in ms since the epoch,
 * the stage counts from it), and the names the reel may show, all of the pool or a spread of it.
 */
export function drawStart(pool, take, durationMs, now, padZero, u) {
  const all = Array.isArray(pool) ? pool : [];
  let previews = all;
  if (all.length > DRAW_PREVIEW_CAP) {
    previews = all.map((s) => ({ s, k: u() })).sort((a, b) => a.k - b.k).slice(0, DRAW_PREVIEW_CAP).map((e) => e.s);
  }
  return { take, durationMs, startedAt: now, previews: previews.map((s) => seat(s, padZero)) };
}

/** Each tool's result as the stage draws it; `text` is the summary shown where a shape fails. */
export const stageTools = {
  groups: (groups, padZero, showNo, text) => ({
    kind: 'groups', label: '分组', text,
    groups: groups.map((g, i) => ({ name: groupHeading(i, g), members: g.map((s) => member(s, padZero, showNo)) })),
  }),
  order: (order, padZero, showNo, text) => ({
    kind: 'order', label: '随机顺序', text, order: order.map((s) => member(s, padZero, showNo)),
  }),
  lottery: (groups, text) => ({ kind: 'chips', label: '小组抽签', text, chips: groups.map((g) => `第 ${g} 组`) }),
  numbers: (numbers, text) => ({ kind: 'chips', label: '随机数字', text, chips: numbers.map(String) }),
  dice: (values, faces) => ({ kind: 'dice', label: '掷骰子', text: `${values.join(' + ')} = ${diceSum(values)}`, dice: values, sides: faces }),
  coin: (label) => ({ kind: 'answer', label: '抛硬币', text: label, answer: label }),
  cards: (cards, text) => ({ kind: 'cards', label: '抽卡', text, cards: cards.map((c) => ({ suit: c.suit, rank: c.rank, red: c.red === true })) }),
  colour: (hex, name) => ({ kind: 'colour', label: '随机颜色', text: hex, hex, name, ink: inkOn(hex) }),
  letter: (letter) => ({ kind: 'answer', label: '随机字母', text: letter, answer: letter }),
  rps: (mine, computer, outcome, text) => ({
    kind: 'rps', label: '猜拳', text, outcome: RPS_OUTCOMES[outcome],
    hands: [{ who: '你', hand: RPS_MOVES[mine].key }, { who: '电脑', hand: RPS_MOVES[computer].key }],
  }),
  yesNo: (answer) => ({ kind: 'answer', label: '是或否', text: answer, answer }),
};

/** The countdown: its length, what is left, whether it runs, since when (`now`, epoch ms). */
export const timerShow = (total, left, running, ended, now) => ({ total, left: Math.max(0, left), running, ended, at: now });
