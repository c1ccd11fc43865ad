// The browser's side of the game, compiled only into the web build: the page's turn from the
// frame loops, and the one SDL 1.2 call Emscripten's SDL lacks.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "level.h"

// The play and picture loops never sleep, and the browser draws the page and delivers keys only
// while the game waits. Waiting on every frame would hold the box to the timer's few hundred
// frames a second, so the game waits about once per display refresh and runs flat out in
// between, as it does on the desktop. The canvas draws a frame only while the game waits, so a
// frame's cost is known after the wait: the frames to run before the next one are counted
// from what the last round of frames and wait took. The menu's SDL_Delay waits too
// (Emscripten's own, under ASYNCIFY).
void give_way()
{
    const double refresh = 16;  // ms
    static double since = 0;    // when the last wait ended
    static int frames = 0, budget = 1;
    if (++frames < budget && emscripten_get_now() - since < refresh)
        return;
    emscripten_sleep(0);
    double now = emscripten_get_now();
    budget = std::max(1, static_cast<int>(refresh * frames / std::max(now - since, 0.001)));
    since = now;
    frames = 0;
}

// Emscripten's SDL draws every surface on a canvas of the screen's kind: a copy is the
// display format.
SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface)
{
    return SDL_ConvertSurface(surface, SDL_GetVideoSurface()->format, SDL_SWSURFACE);
}

// The page's Quit button makes the quit request that closing the window makes on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE void quit_request()
{
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The page's kept place: before the entry runs, the level its first restart-cycle pass loads
// (the pass steps the counter on by one), and, while the game runs, the level being played.
extern "C" EMSCRIPTEN_KEEPALIVE void start_at(int level)
{
    nivel = level - 1;
}

extern "C" EMSCRIPTEN_KEEPALIVE int level_playing()
{
    return nivel;
}
