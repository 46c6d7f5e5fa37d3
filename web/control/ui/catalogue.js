// Stand-in until this module is built; keeps the bundle whole meanwhile.
export const TOOLS = [];
export const ICONS = {};
export function icon() {}
