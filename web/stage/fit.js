// Making what a payload shows fit the window: a name never wraps inside itself, so a name too
// wide for its box gets a smaller font, and a batch too large for the card gets smaller tiles.
// Runs once per render (and after a resize), never per animation frame.
import { chooseGrid } from './layout.js';
import { shrinkToFit } from '../control/ui/fit-text.js';

export { shrinkToFit };

// The design's narrowest tile: the grid's columns are at least this wide while all tiles fit.
const TILE_MIN_WIDTH = 210;
const MIN_SCALE = 0.25;

/** The card's content box: where a batch has to fit. */
function contentBox(card) {
  const cs = getComputedStyle(card);
  const padX = parseFloat(cs.paddingLeft) + parseFloat(cs.paddingRight);
  const padY = parseFloat(cs.paddingTop) + parseFloat(cs.paddingBottom);
  const maxHeight = parseFloat(cs.maxHeight);
  const height = Number.isFinite(maxHeight) ? maxHeight : window.innerHeight;
  return { width: card.clientWidth - padX, height: height - padY - 2 };
}

/**
 * Lays the tiles of `grid` (a `.tiles` element inside the card) out so that all of them show:
 * the design's grid when it fits, otherwise the column count that keeps the tiles largest,
 * with their type scaled alike (`--tile-k`).
 */
export function fitTiles(card, grid) {
  const tiles = Array.from(grid.children);
  grid.style.removeProperty('--tile-k');
  grid.style.removeProperty('grid-template-columns');
  if (tiles.length === 0) return;
  const box = contentBox(card);
  if (grid.offsetHeight > box.height) {
    const gap = parseFloat(getComputedStyle(grid).rowGap) || 0;
    const tile = { width: TILE_MIN_WIDTH, height: Math.max(...tiles.map((t) => t.offsetHeight)) };
    const { columns, scale } = chooseGrid(tiles.length, box, tile, gap);
    grid.style.setProperty('--tile-k', scale.toFixed(3));
    grid.style.gridTemplateColumns = `repeat(${columns}, minmax(0, 1fr))`;
  }
  shrinkToFit(Array.from(grid.querySelectorAll('.fit')));
}

/**
 * Scales a tool's board (`--content-k`, which its type and columns follow) until it fits the
 * card's height: group cards, the order list, chips and cards reflow narrower as they shrink.
 */
export function fitBoard(card, board) {
  board.style.removeProperty('--content-k');
  const box = contentBox(card);
  const others = Array.from(board.parentElement.children).filter((c) => c !== board)
    .reduce((sum, c) => sum + c.offsetHeight + (parseFloat(getComputedStyle(c).marginTop) || 0), 0);
  const room = box.height - others;
  const fitsAt = (k) => {
    board.style.setProperty('--content-k', k.toFixed(3));
    return board.offsetHeight <= room;
  };
  if (!fitsAt(1)) {
    // The largest scale that fits, to within a few percent: each try is one layout, at render time.
    let lo = MIN_SCALE;
    let hi = 1;
    for (let i = 0; i < 7; i++) {
      const mid = (lo + hi) / 2;
      if (fitsAt(mid)) lo = mid;
      else hi = mid;
    }
    fitsAt(lo);
  }
  shrinkToFit(Array.from(board.querySelectorAll('.fit')));
}
