// Local storage with every failure caught: a full or unavailable store must never break the
// page; the last successfully written text stays, and the caller may learn why.
export function readText(key) {
  try { return window.localStorage.getItem(key); } catch { return null; }
}

export function writeText(key, text) {
  return tryWriteText(key, text) === null;
}

/** Writes and returns null, or the reason the store refused the text. */
export function tryWriteText(key, text) {
  try {
    window.localStorage.setItem(key, text);
    return null;
  } catch (err) {
    return err && err.name === 'QuotaExceededError' ? '记录超过了本机存储的上限' : (err?.message || String(err));
  }
}

/**
 * Writes `text` unless the store has no room for it; false only then. Any other failure is
 * left to the next save to report, as it fails the same way for every record.
 */
export function writeIfRoom(key, text) {
  try {
    window.localStorage.setItem(key, text);
    return true;
  } catch (err) {
    return err?.name !== 'QuotaExceededError';
  }
}
