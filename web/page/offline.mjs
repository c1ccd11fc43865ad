// The game kept for play without the network (sw.js), asked for once the game runs, so that
// keeping it never slows the first frame; and when a newer build has been fetched whole, a
// notice offering it. The page goes on with the build it started with until then.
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
    navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (state.reloading)
            location.reload();
    });
    navigator.serviceWorker.register('sw.js').then(registration => {
        offer(registration.waiting);
        registration.addEventListener('updatefound', () => {
            const worker = registration.installing;
            worker?.addEventListener('statechange', () => {
                if (worker.state === 'installed')
                    offer(worker);
            });
        });
    }).catch(e => console.warn(`The game is not kept for offline play: ${e.message}`));
}
