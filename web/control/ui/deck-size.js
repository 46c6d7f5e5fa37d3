// The deck keeps a fixed height between renders. WebKitGTK painting on the CPU lays out and
// repaints the whole main area for any change of layout in it outside a box of fixed size; inside
// a held deck, a draw's readout, tape status and meters repaint the deck's part alone. It is held
// from the render that builds it, never at the press: holding is itself such a change, and made
// the first frame of every draw the longest.
// The height follows the content whenever a part of the deck changes size (a window resize, the
// stage scale, touch mode, a readout that needs more room), which the observer sees after layout.

let observer = null;
let held = null;

/** The height the deck's content takes, held or not: children lay out from the top. */
function contentHeight(deck) {
  const last = deck.lastElementChild;
  if (!last) return 0;
  const box = getComputedStyle(deck);
  const bottom = last.getBoundingClientRect().bottom + parseFloat(getComputedStyle(last).marginBottom);
  return bottom - deck.getBoundingClientRect().top + parseFloat(box.paddingBottom) + parseFloat(box.borderBottomWidth);
}

function fitHold(deck) {
  if (deck.getClientRects().length === 0) return; // hidden (mini mode): held when shown again
  const height = `${contentHeight(deck).toFixed(2)}px`;
  if (deck.style.height !== height) deck.style.height = height;
  if (deck.style.contain !== 'size layout') deck.style.contain = 'size layout';
}

/** Holds a freshly rendered deck at its content's height, and keeps it fitted from then on. */
export function holdDeckSize(deck) {
  if (!deck) return;
  held = deck;
  fitHold(deck);
  if (typeof ResizeObserver !== 'function') return;
  observer ??= new ResizeObserver(() => { if (held?.isConnected) fitHold(held); });
  observer.disconnect();
  for (const part of deck.children) observer.observe(part);
}
