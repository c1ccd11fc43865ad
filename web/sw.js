// The game kept for play without the network: every file of one build (`files`, written above
// by web/stamp.mjs) in a cache of that build's own, each checked against its checksum, and
// served from there before the network is asked. A new build is fetched whole beside the old
// one and waits: the page offers it, and a visit after the old one's pages have all closed
// gets it. A page is served from one build's cache only, so never two builds' files at once.
const cacheName = `slidebox-${build}`;
const immutable = /\.[0-9a-f]{8,64}\.[a-z]+$/;

self.addEventListener('install', event => {
    event.waitUntil((async () => {
        const cache = await caches.open(cacheName);
        try {
            await Promise.all(files.map(async ([name, integrity]) => {
                const url = new URL(name, self.registration.scope);
                // A file that keeps its name may have changed: asked afresh, never an old copy.
                const response = await fetch(url, { integrity, cache: immutable.test(name) ? 'default' : 'no-cache' });
                if (!response.ok)
                    throw new Error(`${name}: ${response.status}`);
                await cache.put(url, response);
            }));
        } catch (e) {
            // Half a build is no build: the old one goes on serving, and the next visit tries again.
            await caches.delete(cacheName);
            throw e;
        }
    })());
});

self.addEventListener('activate', event => {
    event.waitUntil((async () => {
        for (const name of await caches.keys())
            if (name.startsWith('slidebox-') && name !== cacheName)
                await caches.delete(name);
        await self.clients.claim();
    })());
});

// The page's "load the new version" button.
self.addEventListener('message', event => {
    if (event.data === 'take over')
        self.skipWaiting();
});

self.addEventListener('fetch', event => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== location.origin)
        return;
    event.respondWith(caches.open(cacheName)
        .then(cache => cache.match(url, { ignoreSearch: true, ignoreVary: true }))
        .then(kept => kept || fetch(event.request)));
});
