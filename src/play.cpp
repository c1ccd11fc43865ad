#include "play.h"

#include "display.h"
#include "level.h"

static bool pe_colt(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y;
}

static void opreste(bool directie[4])
{
    directie[0] = directie[1] = directie[2] = directie[3] = false;
}

void steer(int key, bool directie[4], int& primul)
{
    if (primul == 0) {
        // Any first key uses up the free move, an arrow or not.
        primul = 1;
    } else {
        int pe_obs = 0;
        for (int i = 1; i <= n; i++)
            if (pe_colt(obstacol[i], patrat))
                pe_obs = 1;
        if (pe_obs == 0)
            return;
    }
    int spre;
    switch (key) {
    case SDLK_UP: spre = 0; break;
    case SDLK_LEFT: spre = 1; break;
    case SDLK_DOWN: spre = 2; break;
    case SDLK_RIGHT: spre = 3; break;
    default: return;
    }
    opreste(directie);
    directie[spre] = true;
}

PlayOutcome step(bool directie[4])
{
    if (directie[0]) patrat.y--;
    if (directie[1]) patrat.x--;
    if (directie[2]) patrat.y++;
    if (directie[3]) patrat.x++;
    // Only corners count: the box slides straight through the bodies of obstacles and the exit.
    for (int i = 1; i <= n; i++)
        if (pe_colt(obstacol[i], patrat))
            opreste(directie);
    // The exit is tested first, so an exit on a loss line still wins.
    if (pe_colt(iesire, patrat)) {
        opreste(directie);
        return Won;
    }
    if (patrat.x == 775 || patrat.y == 575 || patrat.x == 0 || patrat.y == 0) {
        opreste(directie);
        return Lost;
    }
    return Continue;
}

void deseneaza(Uint32 color, Uint32 color1, Uint32 color2)
{
    // The fills clip the level's own rectangles; the rules then see the clipped corners.
    for (int i = 1; i <= n; i++)
        fill(&obstacol[i], color1);
    fill(&patrat, color2);
    fill(&iesire, color);
}

Urmare joaca(SDL_Event& evenim, bool directie[4], int& primul, Uint32 color, Uint32 color1, Uint32 color2)
{
    for (;;) {
        // No background clear: without joker.jpg the box leaves a trail.
        show(img3);
        deseneaza(color, color1, color2);
        present();
        while (SDL_PollEvent(&evenim)) {
            if (evenim.type == SDL_QUIT)
                return Sfarsit;
            if (evenim.type == SDL_KEYDOWN || evenim.type == SDL_KEYUP) {
                if (evenim.key.keysym.sym == SDLK_ESCAPE)
                    return Sfarsit;
                // Backspace skips the level: the restart cycle moves on to the next one.
                if (evenim.key.keysym.sym == SDLK_BACKSPACE)
                    return Restart;
                if (evenim.type == SDL_KEYDOWN)
                    steer(evenim.key.keysym.sym, directie, primul);
            }
        }
        PlayOutcome rezultat = step(directie);
        if (rezultat == Won)
            return Castigat;
        if (rezultat == Lost)
            return Pierdut;
    }
}
