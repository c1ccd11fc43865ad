// The game kept for play without the network: every file of one build (`files`, and the names
// by content, `immutable`, written above by web/stamp.mjs) in a cache of that build's own, each
// checked against its checksum, and served from there before the network is asked. A new build
// is fetched whole beside the old one and waits: the page offers it, and a visit after the old
// one's pages have all closed gets it. A page is served from one build's cache only, so never
// two builds' files at once. When the site no longer serves this worker, it lets go: the page
// comes from the network.
const cacheName = `slidebox-${build}`;
// The line web/stamp.mjs writes into every build's worker.
const ours = /^const build = '[0-9a-f]+';$/m;

self.addEventListener('install', event => {
    event.waitUntil((async () => {
        // A cache of this name that is there already may be the one a page is served from.
        const there = await caches.has(cacheName);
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
            if (!there)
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

// Asked on each visit before the page is served, for at most `asking` ms: whether the site still
// serves a worker of this game. A 404, or something else in its place (another site's page),
// and the game lets go of the browser: its caches go, the worker unregisters, and the page
// comes from the network (one still open is told to load again). No answer in time, or none at
// all (no network), and the kept copy is served. False when it let go.
const asking = 500;
async function stillServed() {
    let response;
    try {
        response = await fetch(new URL('sw.js', self.registration.scope), { cache: 'no-cache' });
    } catch {
        return true;
    }
    if (response.status >= 500 || (response.ok && ours.test(await response.text())))
        return true;
    for (const name of await caches.keys())
        if (name.startsWith('slidebox-'))
            await caches.delete(name);
    const pages = await self.clients.matchAll({ type: 'window' });
    await self.registration.unregister();
    for (const page of pages)
        page.postMessage('let go');
    return false;
}

// Looked up without opening the cache, which would make it again once it has gone.
const kept = request => caches.match(request.url, { cacheName, ignoreSearch: true, ignoreVary: true })
    .then(found => found || fetch(request));

self.addEventListener('fetch', event => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== location.origin)
        return;
    if (event.request.mode !== 'navigate')
        return event.respondWith(kept(event.request));
    const asked = stillServed();
    event.waitUntil(asked);
    event.respondWith(Promise.race([asked, new Promise(done => setTimeout(done, asking, true))])
        .then(served => served ? kept(event.request) : fetch(event.request)));
});
