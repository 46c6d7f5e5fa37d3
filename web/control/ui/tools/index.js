// The tool pages: one renderer per tool, drawn into the page area under the tool's name. Only
// the frame imports this module; a tool's actions redraw through renderAll(), never renderTool().
import { TOOLS } from '../catalogue.js';
import { setTopBar } from '../top-bar.js';
import { $, setHtml } from '../dom.js';
import { fitNames } from '../fit-text.js';
import { renderGroupPage } from './grouping.js';
import { renderGroupLotteryPage } from './group-lottery.js';
import { renderOrderPage } from './order.js';
import { renderTimerPage } from './timer.js';
import { renderNumberPage } from './numbers.js';
import { renderDicePage } from './dice.js';
import { renderCoinPage } from './coin.js';
import { renderCardPage } from './cards.js';
import { renderColorPage } from './colors.js';
import { renderLetterPage } from './letters.js';
import { renderRpsPage } from './rps.js';
import { renderYesNoPage } from './yesno.js';

const PAGES = Object.freeze({
  group: renderGroupPage,
  grouppick: renderGroupLotteryPage,
  seq: renderOrderPage,
  timer: renderTimerPage,
  number: renderNumberPage,
  dice: renderDicePage,
  coin: renderCoinPage,
  card: renderCardPage,
  color: renderColorPage,
  letter: renderLetterPage,
  rps: renderRpsPage,
  yesno: renderYesNoPage,
});

export function renderTool(id) {
  const tool = TOOLS.find((t) => t.id === id);
  if (!tool || !Object.hasOwn(PAGES, id)) {
    // An unknown tool leaves whatever the page area holds.
    setTopBar('工具', '');
    return;
  }
  setTopBar(tool.name, '');
  setHtml($('pageRoot'), PAGES[id]());
  fitNames($('pageRoot'));
}
