// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the site's files, so that the page opens with no network after the first visit. The
// build names the cache after the version and the files' contents (scripts/web/build.sh): a new
// build brings a new cache, and the old one goes once the new one is complete.
'use strict';
const CACHE = 'zartelio-@CACHE@';
const FILES = [@FILES@];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)));
  self.skipWaiting();
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('zartelio-') &&
                                                    name !== CACHE)
                                    .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache, the address's arguments (?zoom=150) aside; anything
// else from the network.
self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin)
    return;
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(event.request, { ignoreSearch: true }))
    .then(cached => cached ?? fetch(event.request)));
});
