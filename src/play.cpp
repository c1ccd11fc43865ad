#include "play.h"

#include "display.h"
#include "level.h"

bool same_corner(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y;
}

bool on_loss_line(const SDL_Rect& r)
{
    return r.x == 0 || r.x == loss_x || r.y == 0 || r.y == loss_y;
}

static void stop_box(bool directie[4])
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
            if (same_corner(obstacol[i], patrat))
                pe_obs = 1;
        if (pe_obs == 0)
            return;
    }
    int dir = 0;
    while (dir < 4 && arrows[dir] != key)
        dir++;
    if (dir == 4)
        return;
    stop_box(directie);
    directie[dir] = true;
}

PlayOutcome step(bool directie[4])
{
    if (directie[0]) patrat.y--;
    if (directie[1]) patrat.x--;
    if (directie[2]) patrat.y++;
    if (directie[3]) patrat.x++;
    // Only corners count: the box slides straight through the bodies of obstacles and the exit.
    for (int i = 1; i <= n; i++)
        if (same_corner(obstacol[i], patrat))
            stop_box(directie);
    // The exit is tested first, so an exit on a loss line still wins.
    if (same_corner(iesire, patrat)) {
        stop_box(directie);
        return Won;
    }
    if (on_loss_line(patrat)) {
        stop_box(directie);
        return Lost;
    }
    return Continue;
}

void clip_level()
{
    for (int i = 1; i <= n; i++)
        clip(&obstacol[i]);
    clip(&patrat);
    clip(&iesire);
}

void draw_level(Uint32 color, Uint32 color1, Uint32 color2)
{
    // The fills clip the level's own rectangles; the rules then see the clipped corners.
    clip_level();
    for (int i = 1; i <= n; i++)
        paint(obstacol[i], color1);
    paint(patrat, color2);
    paint(iesire, color);
}

Next play_screen(SDL_Event& evenim, bool directie[4], int& primul, Uint32 color, Uint32 color1, Uint32 color2)
{
    for (;;) {
        // No background clear: without joker.jpg the box leaves a trail.
        show(img3);
        draw_level(color, color1, color2);
        present();
        while (SDL_PollEvent(&evenim)) {
            if (evenim.type == SDL_QUIT)
                return Quit;
            KeyEffect effect = key_effect(play_keys, evenim);
            if (effect == Quits)
                return Quit;
            if (effect == NextLevel)
                return Restart;
            if (effect == Steers)
                steer(evenim.key.keysym.sym, directie, primul);
        }
        PlayOutcome outcome = step(directie);
        if (outcome == Won)
            return WonPage;
        if (outcome == Lost)
            return LostPage;
    }
}
