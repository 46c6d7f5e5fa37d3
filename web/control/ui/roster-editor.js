// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function openRosterEditor() {}
export function openCreateClassModal() {}
export function deleteClassById() {}
export function clearAllRosters() {}
export function initRosterEditor() {}
