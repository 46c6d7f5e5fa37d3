// Stand-in until this module is built; keeps the bundle whole meanwhile.
export function getCls() { return null; }
export function fmtNo(n) { return String(n); }
export function runPick() {}
export function undoPick() {}
export function clearRound() {}
export function putBack() {}
