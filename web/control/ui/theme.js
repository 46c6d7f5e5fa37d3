// Stand-in until this module is built; keeps the bundle whole meanwhile.
export const ACCENTS = {};
export function applyAppearance() {}
export function setTheme() {}
export function applyAccentColor() {}
export function applyStageScale() {}
export function accentEntry() {}
export function initTheme() {}
