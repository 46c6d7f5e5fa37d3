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

export function initServiceWorker() {
  if (typeof navigator === 'undefined' || !('serviceWorker' in navigator) || !navigator.serviceWorker) return;
  if (runsUnderShell()) {
    removeWorkersAndCaches().catch(() => {});
    return;
  }
  if (window.location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('./sw.js').catch(() => {});
  }
}
