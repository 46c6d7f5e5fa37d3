// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function handleFile() {}
export function applyRoster() {}
export function openFilePicker() {}
export function loadDemoRoster() {}
export function exportRoster() {}
export function initRosterImport() {}
