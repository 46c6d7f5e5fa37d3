// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function renderAll() {}
export function renderSidebar() {}
export function setTopBar() {}
export function navigate() {}
export function closeDrawer() {}
export function openDrawer() {}
export function syncTB() {}
export function initFrame() {}
