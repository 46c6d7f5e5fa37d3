// Letter draws from three ranges.
import { randomIndex } from './clamp.js';

export const LETTER_RANGES = Object.freeze([
  { key: 'AZ', label: 'A–Z', letters: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' },
  { key: 'AH', label: 'A–H', letters: 'ABCDEFGH' },
  { key: 'V', label: '元音', letters: 'AEIOU' },
].map(Object.freeze));

export const letterRangeOf = (key) => LETTER_RANGES.find((r) => r.key === key) ?? LETTER_RANGES[0];

export function drawLetter(rangeKey, upper, u) {
  const { letters } = letterRangeOf(rangeKey);
  const letter = letters[randomIndex(letters.length, u)];
  return upper ? letter : letter.toLowerCase();
}
