// Every internal of Emscripten's runtime the game's side of the port reaches (web/platform.cpp
// calls these through its EM_JS functions): its SDL's surfaces and defaults, its Browser's
// canvas contexts and frame wake-up, Asyncify's sleep, its paths and its store of decoded
// pictures (Module.preloadedImages, which the page fills). None is the runtime's public face,
// so a change of the runtime is mended here alone.
mergeInto(LibraryManager.library, {
    $Internals__deps: ['$Asyncify', '$Browser', '$PATH_FS', '$SDL'],
    $Internals: {
        // Calls made before each 2D context the runtime makes on a canvas of its own.
        before2d: function(before) {
            const create = Browser.createContext;
            Browser.createContext = function(canvas, webgl) {
                if (!webgl)
                    before(canvas);
                return create.apply(this, arguments);
            };
        },
        // Surfaces keep their pixels on their canvas alone, never copied into the memory.
        pixelsOnCanvas: function() {
            SDL.defaults.discardOnLock = true;
        },
        // The compiled code asleep until the display's next refresh, or until a promise is kept.
        sleepToRefresh: function() {
            Asyncify.handleSleep(wakeUp => Browser.safeRequestAnimationFrame(wakeUp));
        },
        sleepUntil: function(promise) {
            Asyncify.handleSleep(wakeUp => promise.then(() => wakeUp()));
        },
        // The bitmap decoded for a file the C code names, if the page has put one in.
        decoded: function(file) {
            return Module.preloadedImages[PATH_FS.resolve(file)];
        },
        // A surface with no copy of its pixels in the memory (SDL_HWSURFACE) that shows the
        // bitmap decoded for a file: its own canvas kept aside until it is drawn on.
        surfaceOf: function(bitmap, file) {
            const surf = SDL.makeSurface(bitmap.width, bitmap.height, 1, false, 'load:' + PATH_FS.resolve(file));
            const kept = SDL.surfaces[surf];
            kept.own = kept.canvas;
            kept.canvas = bitmap;
            return surf;
        },
        // Each event SDL queues for the game told, once queued; and whether any is waiting.
        onEventQueued: function(told) {
            const queue = SDL.events;
            queue.push = function() {
                const length = Array.prototype.push.apply(this, arguments);
                told();
                return length;
            };
        },
        eventsQueued: function() {
            return SDL.events.length > 0;
        },
        // The compiled code asleep until the function handed over is called (woken at the next
        // task, once the caller has returned).
        sleepUntilWoken: function(handOver) {
            Asyncify.handleSleep(wakeUp => handOver(() => Browser.safeSetTimeout(wakeUp)));
        },
        // A surface of a picture's size, with no copy of its pixels in the memory, for a picture
        // whose bytes are still coming.
        surfaceComing: function(width, height, file) {
            const path = PATH_FS.resolve(file);
            const surf = SDL.makeSurface(width, height, 1, false, 'load:' + path);
            SDL.surfaces[surf].coming = path;
            return surf;
        },
        // Asleep until such a surface's bytes are in and decoded; whether it has a bitmap, which
        // it shows from then on.
        pictureIn: function(surf) {
            return Asyncify.handleSleep(wakeUp => {
                const kept = SDL.surfaces[surf];
                Module.dataIn(kept.coming).then(() => {
                    const picture = Module.preloadedImages[kept.coming];
                    delete kept.coming;
                    const there = picture instanceof ImageBitmap;
                    if (there) {
                        kept.own = kept.canvas;
                        kept.canvas = picture;
                    }
                    Browser.safeSetTimeout(() => wakeUp(there));
                });
            });
        },
        // Such a surface given back its own canvas: the bitmap drawn on it first when drawn.
        ownCanvas: function(surf, drawn) {
            const kept = SDL.surfaces[surf];
            if (!kept || !kept.own)
                return;
            if (drawn) {
                kept.ctx.globalCompositeOperation = 'copy';
                kept.ctx.drawImage(kept.canvas, 0, 0);
                kept.ctx.globalCompositeOperation = 'source-over';
            }
            kept.canvas = kept.own;
            delete kept.own;
        },
    },
});
