// The browser's side of the game, compiled only into the web build: the page's turn from the
// frame loops, and the one SDL 1.2 call Emscripten's SDL lacks.
#include <SDL.h>
#include <emscripten.h>

// The play and picture loops never sleep, and the browser draws the page and delivers keys only
// while the game waits. Waiting on every frame would hold the box to the timer's few hundred
// frames a second, so the game waits once per display refresh and runs flat out in between,
// as it does on the desktop. The menu's SDL_Delay waits too (Emscripten's own, under ASYNCIFY).
void give_way()
{
    static double last = 0;
    if (emscripten_get_now() - last >= 16) {
        emscripten_sleep(0);
        last = emscripten_get_now();
    }
}

// Emscripten's SDL draws every surface on a canvas of the screen's kind: a copy is the
// display format.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface)
{
    return SDL_ConvertSurface(surface, SDL_GetVideoSurface()->format, SDL_SWSURFACE);
}
