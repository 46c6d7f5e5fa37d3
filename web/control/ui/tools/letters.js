// A random letter, shown in place until the next redraw.
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import { LETTER_RANGES, letterRangeOf, drawLetter } from '../../core/tools/letters.js';
import { settleInPlace } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, bigResult, showResult, keyPlay, optRow, pills, toggle } from './page-parts.js';

const RANGE_PILLS = LETTER_RANGES.map((r) => ({ value: r.key, label: r.label }));

export function renderLetterPage() {
  return toolPage({
    stage: resultStage(bigResult('--')),
    keys: [keyPlay('letter-draw', '抽取字母')],
    options: [
      optRow('范围', pills('letter-range', RANGE_PILLS, letterRangeOf(state.letterRange).key)),
      optRow('大写显示', toggle('letter-upper', state.letterUpper === true, '大写显示')),
    ],
  });
}

defineActions('click', {
  'letter-draw': () => {
    const letter = drawLetter(state.letterRange, state.letterUpper === true, Math.random);
    showResult(letter);
    settleInPlace('随机字母', letter, stageTools.letter(letter));
  },
  'letter-range': (event, el) => update((s) => { s.letterRange = letterRangeOf(el.dataset.value).key; }),
  'letter-upper': () => update((s) => { s.letterUpper = !s.letterUpper; }),
});
