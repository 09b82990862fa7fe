// The game's service worker: keeps every file of this build in one cache, so a second start
// loads without downloading them again, and the game starts with no network at all (it then
// shows its own "no connection" box until the service answers). A new build has a new cache;
// the old one is dropped once the new one is complete. The service's answers are never kept.
'use strict';
const Version = '@VERSION@';
const Files = @FILES@;
const Cache = 'shelfmatch-' + Version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('shelfmatch-') && n !== Cache)
                                        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname.includes('/inter/')) return;  // the game service: always the network
  // What is fetched later (the alphabet of a player's language) is kept as it arrives.
  event.respondWith(
    caches.open(Cache).then((cache) =>
      cache.match(request, { ignoreSearch: request.mode === 'navigate' }).then((hit) => hit || fetch(request).then((answer) => {
        if (answer.ok && url.pathname.includes('/fonts/')) cache.put(request, answer.clone());
        return answer;
      }))));
});
