// The offline web variant's worker belongs to web origins only. Inside the shell the program
// serves the pages itself, so a worker or cache left by an earlier version is removed.
import { hasShell } from './shell.js';

const SHELL_HOST = 'tavlo.localhost';
const SHELL_PROTOCOL = 'tavlo:';
// Set just before the clean-up reload: a registration that survives unregistering must not
// make every start reload again.
const RELOAD_MARK_KEY = 'tavlo_sw_cleanup_reload';

export function runsUnderShell(loc = window.location) {
  return hasShell() || loc.hostname === SHELL_HOST || loc.protocol === SHELL_PROTOCOL;
}

function session() {
  try { return window.sessionStorage; } catch { return null; }
}

async function deleteAllCaches() {
  if (!window.caches) return;
  const names = await window.caches.keys();
  await Promise.all(names.map((name) => window.caches.delete(name)));
}

async function removeWorkersAndCaches() {
  const registrations = await navigator.serviceWorker.getRegistrations();
  const store = session();
  if (registrations.length === 0) {
    store?.removeItem(RELOAD_MARK_KEY);
    // A dying worker may still finish a cache write begun before it was unregistered.
    await deleteAllCaches();
    return;
  }
  await Promise.all(registrations.map((registration) => registration.unregister()));
  await deleteAllCaches();
  if (store?.getItem(RELOAD_MARK_KEY)) return;
  store?.setItem(RELOAD_MARK_KEY, '1');
  window.location.reload();
}

// Neither the clean-up nor the registration (which fetches and caches every file) is needed for
// the first picture: both wait until it has been painted, instead of sharing the start with it.
const HIDDEN_PAGE_WAIT_MS = 1000;  // a hidden page paints no frame
function afterFirstPicture(fn) {
  let done = false;
  const once = () => { if (!done) { done = true; fn(); } };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, HIDDEN_PAGE_WAIT_MS);
}

export function initServiceWorker() {
  if (typeof navigator === 'undefined' || !('serviceWorker' in navigator) || !navigator.serviceWorker) return;
  if (runsUnderShell()) {
    afterFirstPicture(() => removeWorkersAndCaches().catch(() => {}));
    return;
  }
  if (window.location.protocol.startsWith('http')) {
    afterFirstPicture(() => navigator.serviceWorker.register('./sw.js').catch(() => {}));
  }
}
