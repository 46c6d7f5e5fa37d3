// The coin: its two labels and a fair toss.
import { labelOr, eitherOf } from './labels.js';

export const COIN_HEADS_DEFAULT = '正';
export const COIN_TAILS_DEFAULT = '反';

export const coinLabels = (heads, tails) => ({
  h: labelOr(heads, COIN_HEADS_DEFAULT),
  t: labelOr(tails, COIN_TAILS_DEFAULT),
});

/** "h" or "t". */
export const tossCoin = (u) => eitherOf('h', 't', u);

// Counted by characters as the teacher sees them, not UTF-16 units.
export const coinLabelIsLong = (label) => Array.from(label).length > 2;
