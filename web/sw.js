// Service worker of the offline web variant: network first, the cache when the network fails.
// Inside the desktop shell the program serves its own files, so a worker left there by an
// earlier version removes itself.
const CACHE_NAME = 'tavlo-web-v4.2.1';
// The spreadsheet reader is loaded only on demand, but installed with the rest so that it works offline.
const INSTALLED_FILES = ['./', './index.html', './stage.html', './icon.png', './manifest.json', './sheet-reader.js'];
const SHELL_HOST = 'tavlo.localhost';
const onShellOrigin = self.location.hostname === SHELL_HOST;

async function deleteCaches(keep) {
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name !== keep).map((name) => caches.delete(name)));
}

self.addEventListener('install', (event) => {
  if (onShellOrigin) {
    event.waitUntil(self.skipWaiting());
    return;
  }
  event.waitUntil(caches.open(CACHE_NAME)
    .then((cache) => cache.addAll(INSTALLED_FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  if (onShellOrigin) {
    event.waitUntil((async () => {
      await deleteCaches(null);
      await self.registration.unregister();
      const windows = await self.clients.matchAll({ type: 'window' });
      // Reloading each page in place takes it out of this worker's control.
      await Promise.all(windows.map((client) => client.navigate(client.url).catch(() => null)));
    })());
    return;
  }
  event.waitUntil(deleteCaches(CACHE_NAME).then(() => self.clients.claim()));
});

async function fromCache(request) {
  const cache = await caches.open(CACHE_NAME);
  const hit = (await cache.match(request)) || (await cache.match('./index.html'));
  return hit || Response.error();
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // Compared as origins, not string prefixes: "http://host:80" is a prefix of "http://host:8080".
  if (new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE_NAME).then((cache) => cache.put(request, copy)).catch(() => {}));
    }
    return response;
  }, () => fromCache(request)));
});
