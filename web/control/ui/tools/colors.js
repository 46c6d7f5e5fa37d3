// Random colours: the result stage itself takes the colour, with text that stays readable.
import { state, update } from '../store.js';
import { defineActions } from '../actions.js';
import { $ } from '../dom.js';
import { toast } from '../toast.js';
import { copyText } from '../../platform/clipboard.js';
import { PALETTES, paletteOf, drawColor, inkOn, COLOR_START } from '../../core/tools/colors.js';
import { settleInPlace } from './cycle.js';
import { stageTools } from '../../core/stage-shows.js';
import { toolPage, resultStage, bigResult, showResult, keyPlay, keySec, optRow, pills } from './page-parts.js';

const PALETTE_PILLS = PALETTES.map((p) => ({ value: p.key, label: p.label }));

// What the copy key copies: the colour drawn last since the page was drawn.
let currentHex = COLOR_START;

const stageColours = (hex) => `background-color: ${hex}; color: ${inkOn(hex)}`;

export function renderColorPage() {
  currentHex = COLOR_START;
  return toolPage({
    stage: resultStage(bigResult(COLOR_START, 'result-color'), { extraClass: 'color-stage', style: stageColours(COLOR_START) }),
    keys: [keyPlay('color-draw', '随机颜色'), keySec('color-copy', '复制 HEX')],
    options: [optRow('色系模式', pills('color-palette', PALETTE_PILLS, paletteOf(state.colorPalette).key), { wide: true })],
  });
}

function drawTheColor() {
  currentHex = drawColor(state.colorPalette, Math.random);
  const stage = $('toolStage');
  if (stage) stage.style.cssText = stageColours(currentHex);
  showResult(currentHex);
  settleInPlace('随机颜色', currentHex, stageTools.colour(currentHex, paletteOf(state.colorPalette).label));
}

defineActions('click', {
  'color-draw': drawTheColor,
  'color-copy': () => {
    copyText(currentHex).catch(() => {});
    toast(`已复制 ${currentHex}`);
  },
  'color-palette': (event, el) => update((s) => { s.colorPalette = paletteOf(el.dataset.value).key; }),
});
