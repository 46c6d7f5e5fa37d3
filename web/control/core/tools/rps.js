// Rock-paper-scissors against the computer; move m beats move (m + 1) mod 3.
import { randomIndex } from './clamp.js';

export const RPS_MOVES = Object.freeze([
  { name: '石头', key: '✊ 石头' },
  { name: '剪刀', key: '✌️ 剪刀' },
  { name: '布', key: '🖐️ 布' },
].map(Object.freeze));

export const RPS_OUTCOMES = Object.freeze({ w: '你赢了', l: '电脑胜', d: '平局' });

/** "w", "l" or "d" for the teacher's side. */
export function rpsOutcome(mine, computer) {
  if (mine === computer) return 'd';
  return (mine + 1) % 3 === computer ? 'w' : 'l';
}

export function playRps(mine, u) {
  const computer = randomIndex(3, u);
  const outcome = rpsOutcome(mine, computer);
  const names = `${RPS_MOVES[mine].name} vs ${RPS_MOVES[computer].name}`;
  return {
    computer,
    outcome,
    logText: `${names}（${RPS_OUTCOMES[outcome]}）`,
    shownText: `${names} · ${RPS_OUTCOMES[outcome]}`,
  };
}
