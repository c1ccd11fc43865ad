// The game kept for play without the network (sw.js), asked for once the game runs, so that
// keeping it never slows the first frame; and when a newer build has been fetched whole, a
// notice offering it. The page goes on with the build it started with until then. A first visit
// whose copy could not be kept is told so in one line.

// How often an open tab, while it is seen, asks whether a new build is served; a test may set
// `slideboxCheckEvery` (ms) on the page before it loads to ask sooner, never more than each second.
const checkEvery = 30000;
function checking() {
    const asked = Number(globalThis.slideboxCheckEvery);
    return Number.isFinite(asked) && asked >= 1000 && asked <= checkEvery ? asked : checkEvery;
}

export function keepOffline() {
    if (!('serviceWorker' in navigator))
        return;
    const state = { reloading: false };
    function offer(worker) {
        if (!worker || !navigator.serviceWorker.controller || document.getElementById('update'))
            return;
        const notice = document.createElement('p');
        notice.id = 'update';
        notice.setAttribute('role', 'status');
        const take = document.createElement('button');
        take.type = 'button';
        take.textContent = 'Load it';
        take.addEventListener('click', () => {
            state.reloading = true;
            worker.postMessage('take over');
        });
        notice.append('A new version of the game is ready. ', take);
        document.body.append(notice);
    }
    function unkept() {
        if (navigator.serviceWorker.controller || document.getElementById('unkept'))
            return;
        const line = document.createElement('p');
        line.id = 'unkept';
        line.setAttribute('role', 'status');
        line.textContent = 'The game could not be kept for play offline: it needs the network, and the next visit tries again.';
        document.body.append(line);
    }
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (state.reloading)
            location.reload();
    });
    // The site no longer serves the game's worker, found out after this page was served from
    // the kept copy: the worker has let go, and the page comes from the network again.
    navigator.serviceWorker.addEventListener('message', event => {
        if (event.data === 'let go')
            location.reload();
    });
    navigator.serviceWorker.register('sw.js').then(registration => {
        offer(registration.waiting);
        const watch = worker => worker?.addEventListener('statechange', () => {
            if (worker.state === 'installed')
                offer(worker);
            else if (worker.state === 'redundant' && !registration.active)
                unkept();
        });
        watch(registration.installing);
        registration.addEventListener('updatefound', () => watch(registration.installing));
        // Offline, or once the worker has let go, the check fails: the next one tries again.
        const check = () => {
            if (document.visibilityState === 'visible')
                registration.update().catch(() => {});
        };
        setInterval(check, checking());
        document.addEventListener('visibilitychange', check);
    }).catch(e => {
        console.warn(`The game is not kept for offline play: ${e.message}`);
        unkept();
    });
}
