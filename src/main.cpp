// The entry, the restart cycle that prepares every level, the menu and the picture pages.
#include <SDL.h>

#include <cstdio>
#include <fstream>

#include "display.h"
#include "level.h"
#include "play.h"

// Created, or emptied, before the game starts; nothing is ever written to it.
std::ofstream fout("nivele.out");

// A key event of the given kind (pressed or released) for the given key.
static bool tasta(const SDL_Event& e, Uint8 type, SDLKey key)
{
    return e.type == type && e.key.keysym.sym == key;
}

static bool apasat(const SDL_Event& e, SDLKey key)
{
    return tasta(e, SDL_KEYDOWN, key) || tasta(e, SDL_KEYUP, key);
}

// A page that shows one picture until Backspace or the end; the lost page steps the level back
// first, so that the restart cycle loads the same level again.
static Urmare arata(SDL_Surface* picture, SDL_Event& evenim, bool inapoi)
{
    for (;;) {
        show(picture);
        present();
        while (SDL_PollEvent(&evenim)) {
            if (evenim.type == SDL_QUIT || apasat(evenim, SDLK_ESCAPE))
                return Sfarsit;
            if (apasat(evenim, SDLK_BACKSPACE)) {
                if (inapoi)
                    nivel--;
                return Restart;
            }
        }
    }
}

int main(int argc, char* args[])
{
    (void)argc;
    (void)args;
meniu:
    nivel++;
    if (nivel == 10)
        nivel = 1;
    if (!init_sdl(false)) {
        std::fprintf(stderr, "slidebox: cannot open the 800x600 window: %s\n", SDL_GetError());
        close_sdl();
        return 1;
    }
    incarca_imaginile();
    citire();

    SDL_Event evenim;
    bool directie[4] = {false, false, false, false};
    int primul = 0;
    Uint32 color = SDL_MapRGB(screen->format, 224, 81, 70);
    Uint32 color1 = SDL_MapRGB(screen->format, 156, 131, 139);
    Uint32 color2 = SDL_MapRGB(screen->format, 233, 242, 48);

    for (;;) {
        show(img);
        while (SDL_PollEvent(&evenim)) {
            Urmare urmare;
            if (evenim.type == SDL_QUIT || apasat(evenim, SDLK_ESCAPE) || apasat(evenim, SDLK_e))
                urmare = Sfarsit;
            else if (tasta(evenim, SDL_KEYDOWN, SDLK_p) || tasta(evenim, SDL_KEYDOWN, SDLK_h)) {
                // The picture itself goes black, until the next pass loads it again.
                blacken(img);
                continue;
            } else if (tasta(evenim, SDL_KEYUP, SDLK_p)) {
                urmare = joaca(evenim, directie, primul, color, color1, color2);
                if (urmare == Castigat)
                    urmare = arata(img4, evenim, false);
                else if (urmare == Pierdut)
                    urmare = arata(img5, evenim, true);
            } else if (tasta(evenim, SDL_KEYUP, SDLK_h))
                urmare = arata(img2, evenim, false);
            else
                continue;
            if (urmare == Restart)
                goto meniu;
            close_sdl();
            return 0;
        }
        present();
        SDL_Delay(10);
    }
}
