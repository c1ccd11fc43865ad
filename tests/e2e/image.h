#pragma once
// Pictures as 0xRRGGBB pixels, whether decoded from a file or read back from a window; shared
// by the end-to-end harness and the install test's window tool.
#include <SDL.h>

#include <string>
#include <vector>

// name says where the picture came from, for failure messages.
struct Image {
    std::string name;
    int w = 0, h = 0;
    std::vector<Uint32> px;
    Uint32 at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    bool empty() const { return w == 0; }
};

// The file as SDL_image decodes it for the game, named path; empty if it does not decode.
Image decode(const std::string& path);

// Xlib's own header defines None, Bool and Status as macros, which break other headers; the
// X types used here are plain integers and an opaque pointer.
using Window = unsigned long;
typedef struct _XDisplay Display;

// The (x, y, w, h) part of the window's content, named "the window"; empty if the window
// cannot be read (it may have just gone).
Image read_window(Display* dpy, Window win, int x, int y, int w, int h);

// Small differences are the display's rounding; a different screen differs by far more.
bool near(Uint32 a, Uint32 b);
