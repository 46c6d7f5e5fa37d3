// What a page draws on a paper canvas, for page tests in either engine.

/**
 * An init script counting the pieces drawn on the canvas with id `canvasId`, frame by frame:
 * `window.__paper` gets one count per frame that drew (a frame's drawing is one task).
 */
export const countPaperPieces = (canvasId) => `(() => {
  const frames = window.__paper = [];
  let open = false;
  const P = CanvasRenderingContext2D.prototype;
  for (const name of ['fill', 'fillRect']) {
    const real = P[name];
    P[name] = function (...args) {
      if (this.canvas.id === ${JSON.stringify(canvasId)}) {
        if (!open) { open = true; frames.push(0); queueMicrotask(() => { open = false; }); }
        frames[frames.length - 1]++;
      }
      return real.apply(this, args);
    };
  }
})();`;

/**
 * The pixels the canvas `canvasId` holds: how many are not transparent, and how many of them are
 * solid and lie inside the element `overId` on the page.
 */
export function paperPixels(page, canvasId, overId) {
  return page.evaluate(([id, over]) => {
    const canvas = document.getElementById(id);
    if (!canvas.width || !canvas.height) return { shown: 0, solidOver: 0 };
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const box = canvas.getBoundingClientRect();
    const under = document.getElementById(over).getBoundingClientRect();
    const k = canvas.width / box.width;
    let shown = 0;
    let solidOver = 0;
    for (let i = 0; i < data.length / 4; i++) {
      const alpha = data[4 * i + 3];
      if (!alpha) continue;
      shown++;
      const x = box.left + (i % canvas.width) / k;
      const y = box.top + Math.floor(i / canvas.width) / k;
      if (alpha === 255 && x >= under.left && x < under.right && y >= under.top && y < under.bottom) solidOver++;
    }
    return { shown, solidOver };
  }, [canvasId, overId]);
}
