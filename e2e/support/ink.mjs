// How far a line's glyphs draw past the box that clips them, in CSS pixels: the glyphs' ink as
// the engine's own canvas measures it with the line's font, against the line's baseline (a mark
// put in the line for the measurement) and its padding box. Transforms are laid aside meanwhile.
export function inkPastClip(page, selector) {
  return page.evaluate((sel) => {
    const style = document.head.appendChild(document.createElement('style'));
    style.textContent = '* { transform: none !important; animation: none !important; transition: none !important; }';
    const out = [...document.querySelectorAll(sel)].map((line) => {
      const mark = line.appendChild(document.createElement('span'));
      mark.style.cssText = 'display: inline-block; width: 0; height: 0; vertical-align: baseline';
      const baseline = mark.getBoundingClientRect().bottom;
      mark.remove();
      const box = line.getBoundingClientRect();
      const ctx = document.createElement('canvas').getContext('2d');
      const css = getComputedStyle(line);
      ctx.font = `${css.fontStyle} ${css.fontWeight} ${css.fontSize} ${css.fontFamily}`;
      const ink = ctx.measureText(line.textContent);
      return {
        text: line.textContent,
        above: Math.max(0, Math.round(box.top - (baseline - ink.actualBoundingBoxAscent))),
        below: Math.max(0, Math.round(baseline + ink.actualBoundingBoxDescent - box.bottom)),
      };
    });
    style.remove();
    return out;
  }, selector);
}
