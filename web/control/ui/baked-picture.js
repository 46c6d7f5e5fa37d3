// What the pictures baked in place of painted shadows share: they are decoded before the page
// shows them, and baked anew for a screen of another pixel ratio.

/** Resolves once every picture (data URLs) is decoded, so that the frame showing them paints them. */
export const decodedPictures = (urls) => Promise.all(urls.map((url) => {
  const picture = new Image();
  picture.src = url;
  return picture.decode();
}));

/**
 * Calls `bake(ratio)` (a promise of whether it baked) for the screen's pixel ratio now, and again
 * whenever the ratio changes once it has baked. A picture that fails to decode leaves the
 * painted shadow.
 */
export function followPixelRatio(bake) {
  let watched = null;
  const again = () => {
    const ratio = window.devicePixelRatio || 1;
    bake(ratio).then((done) => {
      if (!done) return;
      watched?.removeEventListener('change', again);
      watched = window.matchMedia?.(`(resolution: ${ratio}dppx)`) ?? null;
      watched?.addEventListener('change', again);
    }, () => {});
  };
  again();
}
