// Text contrast as WCAG measures it, and the nearest shade of a colour that reaches it: the
// accent stays recognisable while white text on it, or it as text, stays readable.

/** '#RRGGBB' → [r, g, b] in 0–255. */
export const channels = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

const hexOf = (rgb) => `#${rgb.map((c) => Math.round(c).toString(16).padStart(2, '0')).join('').toUpperCase()}`;

/** `hex` moved `share` (0 to 1) of the way to white (toward 255) or black (toward 0). */
export function shade(hex, toward, share) {
  return hexOf(channels(hex).map((c) => c + (toward - c) * share));
}

/** `hex` seen through `alpha` over the opaque `under`. */
export function over(hex, alpha, under) {
  const top = channels(hex);
  return hexOf(channels(under).map((c, i) => top[i] * alpha + c * (1 - alpha)));
}

function luminance(hex) {
  const [r, g, b] = channels(hex).map((c) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** The contrast ratio of two opaque colours, 1 to 21. */
export function contrastRatio(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

/**
 * The least shade of `hex` toward `toward` (0 black, 255 white) that reaches `ratio` against
 * every colour of `against`; `hex` itself when it already does.
 */
export function readableShade(hex, against, ratio, toward) {
  for (let step = 0; step <= 100; step++) {
    const candidate = shade(hex, toward, step / 100);
    if (against.every((bg) => contrastRatio(candidate, bg) >= ratio)) return candidate;
  }
  return toward === 0 ? '#000000' : '#FFFFFF';
}
