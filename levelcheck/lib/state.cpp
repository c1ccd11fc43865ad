/*
 * Copies the level globals and the screen pointer out and back, so the game's rules can run on
 * them and leave no trace. SavedLevel scopes may nest, since each gives back what it found; nivel
 * is not covered.
 */
#include "state.h"

#include "display.h"
#include "level.h"

LevelState save_level()
{
    LevelState s;
    s.n = n;
    s.patrat = patrat;
    // Past n too, as a level loaded meanwhile may overwrite those entries.
    for (int i = 0; i <= obstacle_limit; i++)
        s.obstacol[i] = obstacol[i];
    s.iesire = iesire;
    return s;
}

void restore_level(const LevelState& s)
{
    n = s.n;
    patrat = s.patrat;
    for (int i = 0; i <= obstacle_limit; i++)
        obstacol[i] = s.obstacol[i];
    iesire = s.iesire;
}

bool same_level(const LevelState& a, const LevelState& b)
{
    auto same = [](const SDL_Rect& p, const SDL_Rect& q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; };
    bool all = a.n == b.n && same(a.patrat, b.patrat) && same(a.iesire, b.iesire);
    for (int i = 0; i <= obstacle_limit; i++)
        all = all && same(a.obstacol[i], b.obstacol[i]);
    return all;
}

SDL_Surface* bounds_surface()
{
    // Built once and shared; pixels and format stay null, so it suits clip(), which reads only
    // clip_rect.
    static SDL_Surface bounds = [] {
        SDL_Surface s{};
        s.w = window_width;
        s.h = window_height;
        s.clip_rect.w = window_width;
        s.clip_rect.h = window_height;
        return s;
    }();
    return &bounds;
}

SavedLevel::SavedLevel() : saved(save_level()), shown(screen)
{
    screen = bounds_surface();
}

SavedLevel::~SavedLevel()
{
    restore_level(saved);
    // Frees nothing: a surface put in screen meanwhile is its maker's to free.
    screen = shown;
}

void clear_level()
{
    n = 0;
    patrat = SDL_Rect{0, 0, 0, 0};
    for (int i = 0; i <= obstacle_limit; i++)
        obstacol[i] = SDL_Rect{0, 0, 0, 0};
    iesire = SDL_Rect{0, 0, 0, 0};
}
