// Random colours from four palettes, written as #RRGGBB, with the text colour that reads on them.
import { randomIndex } from './clamp.js';

export const COLOR_START = '#007AFF';

const hsl = (s0, sSpan, l0, lSpan) => (u) => ({ h: randomIndex(360, u), s: s0 + sSpan * u(), l: l0 + lSpan * u() });

export const PALETTES = Object.freeze([
  { key: 'all', label: '全部色域', hsl: null },
  { key: 'pastel', label: '柔和马卡龙', hsl: hsl(55, 20, 76, 12) },
  { key: 'vivid', label: '鲜艳高饱和', hsl: hsl(80, 18, 46, 12) },
  { key: 'morandi', label: '莫兰迪低饱和', hsl: hsl(18, 16, 56, 16) },
].map(Object.freeze));

export const paletteOf = (key) => PALETTES.find((p) => p.key === key) ?? PALETTES[0];

/** CSS Color 4 HSL to RGB; h in degrees, s and l in percent; channels 0–255, rounded. */
export function hslToRgb(h, s, l) {
  const sat = s / 100;
  const light = l / 100;
  const a = sat * Math.min(light, 1 - light);
  const channel = (n) => {
    const k = (n + h / 30) % 12;
    return Math.round(255 * (light - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [channel(0), channel(8), channel(4)];
}

const hex2 = (n) => n.toString(16).toUpperCase().padStart(2, '0');
export const rgbHex = ([r, g, b]) => `#${hex2(r)}${hex2(g)}${hex2(b)}`;

export function drawColor(paletteKey, u) {
  const palette = paletteOf(paletteKey);
  if (!palette.hsl) return `#${randomIndex(0xFFFFFF, u).toString(16).toUpperCase().padStart(6, '0')}`;
  const { h, s, l } = palette.hsl(u);
  return rgbHex(hslToRgb(h, s, l));
}

export function luma(hex) {
  const n = Number.parseInt(hex.slice(1), 16);
  return (0.299 * (n >> 16) + 0.587 * ((n >> 8) & 0xFF) + 0.114 * (n & 0xFF)) / 255;
}

/** Dark text on light colours, white on the rest. */
export const inkOn = (hex) => (luma(hex) > 0.62 ? '#16171A' : '#FFFFFF');
