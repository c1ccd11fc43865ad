#include "picture.h"

#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display.h"
#include "level.h"
#include "play.h"

namespace {

const int width = marks_width, height = marks_height;

// The frame as 8-bit RGB rows, to lay the marks over and hand to libpng.
struct Canvas {
    std::vector<unsigned char> rgb = std::vector<unsigned char>(size_t(width) * height * 3);
};

Canvas canvas_of(SDL_Surface* s)
{
    Canvas c;
    SDL_LockSurface(s);
    for (int y = 0; y < height && y < s->h; y++)
        for (int x = 0; x < width && x < s->w; x++) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 pixel = 0;
            std::memcpy(&pixel, p, s->format->BytesPerPixel);
            Uint8* rgb = &c.rgb[(size_t(y) * width + x) * 3];
            SDL_GetRGB(pixel, s->format, &rgb[0], &rgb[1], &rgb[2]);
        }
    SDL_UnlockSurface(s);
    return c;
}

// The marks are opaque where drawn and clear elsewhere: laid over, they replace what is under.
void lay_marks(Canvas& c, const std::vector<unsigned char>& marks)
{
    for (size_t i = 0; i < size_t(width) * height; i++)
        if (marks[i * 4 + 3] != 0)
            for (int k = 0; k < 3; k++)
                c.rgb[i * 3 + k] = marks[i * 4 + k];
}

// The sketch's level as the game's level state, for the game's own drawing.
void put_sketch(const Sketch& s)
{
    clear_level();
    n = int(s.obstacol.size());
    patrat = s.patrat;
    for (int i = 1; i <= n; i++)
        obstacol[i] = s.obstacol[size_t(i - 1)];
    iesire = s.iesire;
}

// libpng reports its errors by a jump; nothing here may need a destructor.
bool write_png(std::FILE* f, const Canvas& c)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, &c.rgb[size_t(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string background_for(const std::string& level_path)
{
    size_t slash = level_path.rfind('/');
    return (slash == std::string::npos ? std::string() : level_path.substr(0, slash + 1)) + "joker.jpg";
}

namespace {

// The play screen to draw the first frame on: 800 x 600 in the 32-bit format the game's display
// has, in memory, so that no video mode is set and no driver chosen for the caller.
SDL_Surface* play_surface(std::string& error)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (s == nullptr)
        error = std::string("cannot make the 800x600 surface to draw on: ") + SDL_GetError();
    return s;
}

// The play screen's first frame as the game draws it: no background clear, the background
// when it loads, the level's rectangles clipped as they are filled; then the sketch over it.
bool draw_picture(const std::string& background, const Sketch& sketch, Canvas& c, std::string& error)
{
    SavedLevel kept;
    SDL_Surface* surface = play_surface(error);
    if (surface == nullptr)
        return false;
    screen = surface;
    // Loaded as the game's pictures are but for the display's format, which the blit converts to.
    SDL_Surface* joker = IMG_Load(background.c_str());
    blacken(screen);
    show(joker);
    SDL_FreeSurface(joker);
    put_sketch(sketch);
    draw_level(map_colour(screen->format, exit_rgb), map_colour(screen->format, obstacle_rgb), map_colour(screen->format, box_rgb));
    c = canvas_of(screen);
    SDL_FreeSurface(surface);
    lay_marks(c, draw_marks(sketch));
    return true;
}

bool write_png_file(const std::string& out, const Canvas& c, std::string& error)
{
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    errno = 0;
    bool written = write_png(f, c);
    int write_error = errno;
    if (std::fclose(f) != 0 && written) {
        written = false;
        write_error = errno;
    }
    if (!written) {
        error = write_error ? std::strerror(write_error) : "libpng could not write it";
        std::remove(out.c_str());
    }
    return written;
}

} // namespace

bool write_picture(const std::string& out, const std::string& background, const Sketch& sketch, std::string& error)
{
    Canvas c;
    return draw_picture(background, sketch, c, error) && write_png_file(out, c, error);
}
