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
