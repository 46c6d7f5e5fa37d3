// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function renderMiniBar() {}
export function setMiniMode() {}
export function initMiniBar() {}
