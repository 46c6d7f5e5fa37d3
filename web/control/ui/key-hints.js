// Shortcut hints as the teacher's own keyboard labels them: ⌘ on a Mac, Ctrl everywhere else.

export function isMac(nav = globalThis.navigator) {
  const platform = nav?.userAgentData?.platform || nav?.platform || '';
  return /^(mac|iphone|ipad)/i.test(platform);
}

/**
 * The hint for the command key held with `keys`: "Ctrl+Shift+F" / "⇧⌘F".
 * `spaced` writes the Ctrl form with spaces around the plus ("Ctrl + Enter"), for running text.
 */
export function keyHint(keys, { spaced = false, nav } = {}) {
  const list = Array.isArray(keys) ? keys : [keys];
  if (isMac(nav)) {
    const shift = list.includes('Shift') ? '⇧' : '';
    return `${shift}⌘${list.filter((k) => k !== 'Shift').join('')}`;
  }
  return ['Ctrl', ...list].join(spaced ? ' + ' : '+');
}
