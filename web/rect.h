#pragma once
// The desktop's rectangle in the browser build, included before every source file (web/build.sh).
// SDL 1.2's SDL_Rect has a signed 16-bit x and y and an unsigned 16-bit w and h: the level
// reader refuses what does not fit them, a minus sign wraps a size round 65,536, and a sliding
// box's coordinate wraps at 16 bits. Emscripten's SDL_Rect has int fields, and its SDL reads
// them as ints. So the game and the checker get SDL 1.2's rectangle under SDL's own name, and
// Emscripten's, renamed SDL_IntRect, is met only at the few calls that hand a rectangle to SDL.
#define SDL_Rect SDL_IntRect
#include <SDL.h>
#undef SDL_Rect

#include <cstddef>

struct SDL_Rect {
    Sint16 x, y;
    Uint16 w, h;

    SDL_Rect() = default;
    constexpr SDL_Rect(Sint16 x_, Sint16 y_, Uint16 w_, Uint16 h_) : x(x_), y(y_), w(w_), h(h_) {}
    // A surface's clip rectangle, always within the window, so it fits.
    constexpr SDL_Rect(const SDL_IntRect& r)
        : x(static_cast<Sint16>(r.x)), y(static_cast<Sint16>(r.y)), w(static_cast<Uint16>(r.w)),
          h(static_cast<Uint16>(r.h))
    {
    }
};

inline SDL_IntRect wide(const SDL_Rect& r)
{
    return SDL_IntRect{r.x, r.y, r.w, r.h};
}

// SDL 1.2 writes what it clipped back into the caller's rectangle; so do these, in its fields.
inline int SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 colour)
{
    SDL_IntRect r = wide(*rect);
    int result = SDL_FillRect(dst, &r, colour);
    *rect = r;
    return result;
}

inline int SDL_FillRect(SDL_Surface* dst, std::nullptr_t, Uint32 colour)
{
    return SDL_FillRect(dst, static_cast<const SDL_IntRect*>(nullptr), colour);
}

inline int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    SDL_IntRect s, d;
    if (srcrect != nullptr)
        s = wide(*srcrect);
    if (dstrect != nullptr)
        d = wide(*dstrect);
    int result = SDL_UpperBlit(src, srcrect != nullptr ? &s : nullptr, dst, dstrect != nullptr ? &d : nullptr);
    if (dstrect != nullptr)
        *dstrect = d;
    return result;
}

inline int SDL_UpperBlit(SDL_Surface* src, std::nullptr_t, SDL_Surface* dst, std::nullptr_t)
{
    return SDL_UpperBlit(src, static_cast<const SDL_IntRect*>(nullptr), dst, static_cast<SDL_IntRect*>(nullptr));
}
