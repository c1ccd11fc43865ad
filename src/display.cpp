#include "display.h"

#include <SDL_image.h>

#include <iterator>

SDL_Surface* screen = nullptr;
SDL_Surface *img = nullptr, *img2 = nullptr, *img3 = nullptr, *img4 = nullptr, *img5 = nullptr;

bool init_sdl(bool is_fullscreen)
{
    SDL_Init(0xFFFF);
    screen = SDL_SetVideoMode(window_width, window_height, 32, is_fullscreen ? SDL_FULLSCREEN : 0);
    return screen != nullptr;
}

Uint32 map_colour(const SDL_PixelFormat* format, Rgb c)
{
    return SDL_MapRGB(format, c.r, c.g, c.b);
}

void close_sdl()
{
    SDL_Quit();
}

SDL_Surface* incarca_imaginea(std::string filename)
{
    SDL_Surface* loadedImage = IMG_Load(filename.c_str());
    if (loadedImage == nullptr)
        return nullptr;
    SDL_Surface* optimizedImage = SDL_DisplayFormat(loadedImage);
    SDL_FreeSurface(loadedImage);
    return optimizedImage;
}

static void replace_picture(SDL_Surface*& picture, const char* filename)
{
    SDL_FreeSurface(picture);
    picture = incarca_imaginea(filename);
}

void load_pictures()
{
    SDL_Surface** const pictures[] = {&img, &img2, &img3, &img4, &img5};
    static_assert(std::size(pictures) == std::size(picture_files), "a file for every picture");
    for (size_t k = 0; k < std::size(pictures); k++)
        replace_picture(*pictures[k], picture_files[k]);
}

// A missing picture is null; SDL refuses to blit it and the screen keeps what it had.
void show(SDL_Surface* picture)
{
    SDL_UpperBlit(picture, nullptr, screen, nullptr);
}

// SDL 1.2 writes the clip back into the caller's rectangle even when nothing of it is left on
// the screen; the compatibility layer over SDL 2 does not, so the write-back is made here, the
// same on both, and the rules see the same corners.
void clip(SDL_Rect* r)
{
    const SDL_Rect& bounds = screen->clip_rect;
    int x1 = r->x, x2 = r->x + r->w, y1 = r->y, y2 = r->y + r->h;
    if (x1 < bounds.x) x1 = bounds.x;
    if (x2 > bounds.x + bounds.w) x2 = bounds.x + bounds.w;
    if (y1 < bounds.y) y1 = bounds.y;
    if (y2 > bounds.y + bounds.h) y2 = bounds.y + bounds.h;
    // Inside the bounds now, so each fits its field.
    r->x = static_cast<Sint16>(x1);
    r->y = static_cast<Sint16>(y1);
    r->w = static_cast<Uint16>(x2 > x1 ? x2 - x1 : 0);
    r->h = static_cast<Uint16>(y2 > y1 ? y2 - y1 : 0);
}

void paint(const SDL_Rect& rect, Uint32 colour)
{
    SDL_Rect clipped = rect;
    SDL_FillRect(screen, &clipped, colour);
}

void fill(SDL_Rect* rect, Uint32 colour)
{
    clip(rect);
    paint(*rect, colour);
}

void blacken(SDL_Surface* picture)
{
    // Black as the picture's format spells it: pixel value 0 on the desktop's display format,
    // but an opaque black where the format carries alpha (in the browser 0 is transparent).
    if (picture != nullptr)
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0, 0, 0));
}

#ifdef __EMSCRIPTEN__
void give_way();  // web/platform.cpp
#endif

void present()
{
    SDL_Flip(screen);
#ifdef __EMSCRIPTEN__
    give_way();
#endif
}
