// Local storage with every failure swallowed: a full or unavailable store must never
// break the page; the last successfully written text stays.
export function readText(key) {
  try { return window.localStorage.getItem(key); } catch { return null; }
}

export function writeText(key, text) {
  try { window.localStorage.setItem(key, text); return true; } catch { return false; }
}
