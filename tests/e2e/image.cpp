/*
 * Turns an image file or a rectangle of an X window into one form, unpadded rows of 0xRRGGBB
 * values, so that the two can be compared pixel by pixel. Both readers fill a local Image and
 * return it still empty on failure, so callers test for that. The colour comparison then judges
 * one pair of pixels at a time. No state is kept between calls.
 */
#include "image.h"
#include "tolerance.h"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

Image decode(const std::string& path)
{
    Image out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return out;
    // Only its pixel format is wanted.
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* conv = rgb ? SDL_ConvertSurface(loaded, rgb->format, SDL_SWSURFACE) : nullptr;
    if (conv) {
        out.name = path;
        out.w = conv->w;
        out.h = conv->h;
        out.px.resize(static_cast<size_t>(out.w) * out.h);
        SDL_LockSurface(conv);
        for (int y = 0; y < out.h; y++) {
            // pitch counts bytes and may exceed 4 * w, so the row is found on a byte pointer
            // before the cast.
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) + y * conv->pitch);
            for (int x = 0; x < out.w; x++)
                out.px[static_cast<size_t>(y) * out.w + x] = row[x] & 0xFFFFFF;
        }
        SDL_UnlockSurface(conv);
        SDL_FreeSurface(conv);
    }
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    return out;
}

// Position of the mask's lowest set bit: 0xFF00 gives 8. A zero mask gives 0 instead of looping
// forever.
static int shift_of(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

Image read_window(Display* dpy, Window win, int x, int y, int w, int h)
{
    Image out;
    if (!dpy || win == None)
        return out;
    // A rectangle reaching outside the window is an X error too; the null check is reached only if
    // the installed error handler returns.
    XImage* xi = XGetImage(dpy, win, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!xi)
        return out;
    int rs = shift_of(xi->red_mask), gs = shift_of(xi->green_mask), bs = shift_of(xi->blue_mask);
    out.name = "the window";
    out.w = w;
    out.h = h;
    out.px.resize(static_cast<size_t>(w) * h);
    // Whole-window reads are many: 32-bit pixels in this machine's byte order are read
    // straight from the rows rather than a call per pixel.
    bool direct = xi->bits_per_pixel == 32 && xi->byte_order == (SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            unsigned long p;
            if (direct) {
                Uint32 word;
                std::memcpy(&word, xi->data + static_cast<size_t>(j) * xi->bytes_per_line + 4 * static_cast<size_t>(i), 4);
                p = word;
            } else {
                p = XGetPixel(xi, i, j);
            }
            out.px[static_cast<size_t>(j) * w + i] = static_cast<Uint32>(((p & xi->red_mask) >> rs) << 16 |
                                                                         ((p & xi->green_mask) >> gs) << 8 |
                                                                         ((p & xi->blue_mask) >> bs));
        }
    XDestroyImage(xi);
    return out;
}

bool near(Uint32 a, Uint32 b)
{
    // Blue, green, then red. The casts to int keep 0x10 - 0x12 at -2 rather than wrapping; a
    // difference equal to the tolerance still passes.
    for (int s = 0; s <= 16; s += 8)
        if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > picture_tolerance)
            return false;
    return true;
}
