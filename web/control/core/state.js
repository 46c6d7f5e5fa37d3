// Placeholder until the state record is built out.
export const STORE_KEY = 'tavlo_web_v41_state';
export const UNREADABLE_KEY = 'tavlo_web_v41_state_unreadable';
export function defaultState() { return { classes: [], history: [] }; }
export function restoreState(text) { return { state: defaultState(), unreadableText: null }; }
export function appendHistory(state, kind, clsTitle, text, now) {}
