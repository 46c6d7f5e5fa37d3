// Dice: how many, which kind, the fixed resting faces and a roll.
import { clampInt, randomIndex } from './clamp.js';

export const DIE_KINDS = Object.freeze([4, 6, 8, 10, 12, 20]);

// Cells of a 3 × 3 grid, numbered row by row from the top left, that carry a pip.
export const D6_PIPS = Object.freeze({
  1: Object.freeze([4]),
  2: Object.freeze([0, 8]),
  3: Object.freeze([0, 4, 8]),
  4: Object.freeze([0, 2, 6, 8]),
  5: Object.freeze([0, 2, 4, 6, 8]),
  6: Object.freeze([0, 2, 3, 5, 6, 8]),
});

export const diceCount = (value) => clampInt(value, 1, 8, 3);
export const diceFaces = (value) => (DIE_KINDS.includes(value) ? value : 6);

/** What die i shows before a roll: three six-sided dice show 5, 1 and 3. */
export const restingFace = (i, faces) => ((i * 2 + 4) % faces) + 1;

export const rollDice = (count, faces, u) => Array.from({ length: count }, () => 1 + randomIndex(faces, u));

export const diceSum = (values) => values.reduce((a, b) => a + b, 0);
export const diceLine = (values) => `合计 ${diceSum(values)} · ${values.join(' + ')}`;
export const diceLogText = (values) => `${values.join(' + ')} = ${diceSum(values)}`;
