// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function toast() {}
