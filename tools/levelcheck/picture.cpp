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
#include "explore.h"
#include "level.h"
#include "play.h"

namespace {

const int width = 800, height = 600;

// The frame as 8-bit RGB rows, to draw the marks into and hand to libpng.
struct Canvas {
    std::vector<unsigned char> rgb = std::vector<unsigned char>(width * height * 3);

    void put(int x, int y, const unsigned char c[3])
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }

    void block(int x, int y, int w, int h, const unsigned char c[3])
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                put(i, j, c);
    }

    // A point of the way, three pixels wide so that it shows over the level.
    void dot(int x, int y, const unsigned char c[3]) { block(x - 1, y - 1, 3, 3, c); }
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
            Uint8 rgb[3];
            SDL_GetRGB(pixel, s->format, &rgb[0], &rgb[1], &rgb[2]);
            c.put(x, y, rgb);
        }
    SDL_UnlockSurface(s);
    return c;
}

// Digits and the few letters the marks need, three by five, drawn two pixels a dot.
const char* glyph(char ch)
{
    switch (ch) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001001010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'U': return "101101101101111";
    case 'L': return "100100100100111";
    case 'D': return "110101101101110";
    case 'R': return "110101110101101";
    default: return "000000000000000";
    }
}

const int dot_size = 2, glyph_w = 3 * dot_size, glyph_h = 5 * dot_size, gap = 2, plate_margin = 2;

int plate_w(const std::string& text)
{
    return int(text.size()) * (glyph_w + gap) - gap + 2 * plate_margin;
}
const int plate_h = glyph_h + 2 * plate_margin;

void text_at(Canvas& c, int x, int y, const std::string& text)
{
    c.block(x, y, plate_w(text), plate_h, picture_colours.label);
    for (size_t k = 0; k < text.size(); k++) {
        const char* g = glyph(text[k]);
        int gx = x + plate_margin + int(k) * (glyph_w + gap), gy = y + plate_margin;
        for (int j = 0; j < 5; j++)
            for (int i = 0; i < 3; i++)
                if (g[j * 3 + i] == '1')
                    c.block(gx + i * dot_size, gy + j * dot_size, dot_size, dot_size, picture_colours.way);
    }
}

// Steps of one arrow on the screen, in directie's order: up, left, down, right.
const int dx[4] = {0, -1, 0, 1}, dy[4] = {-1, 0, 1, 0};

// A label above and left of a corner, clear of both lines through it and of the rectangles,
// which reach right and down; moved across a line where the window's edge is too near.
void label_at(Canvas& c, int x, int y, const std::string& text)
{
    int w = plate_w(text);
    int px = x - 4 - w, py = y - 4 - plate_h;
    if (px < 0)
        px = x + 4;
    if (py < 0)
        py = y + 4;
    text_at(c, px, py, text);
}

// An arrowhead on the way just past the start, pointing the way the first move goes.
void arrowhead(Canvas& c, int x, int y, int arrow)
{
    for (int t = 0; t <= 14; t++) {
        int half = 7 * (14 - t) / 14;
        int cx = x + dx[arrow] * (6 + t), cy = y + dy[arrow] * (6 + t);
        for (int s = -half; s <= half; s++)
            c.put(cx + dy[arrow] * s, cy + dx[arrow] * s, picture_colours.way);
    }
}

// A cross where a slide ends on a loss line.
void cross(Canvas& c, int x, int y)
{
    for (int t = -6; t <= 6; t++) {
        c.dot(x + t, y + t, picture_colours.way);
        c.dot(x + t, y - t, picture_colours.way);
    }
}

void outline(Canvas& c, const SDL_Rect& r)
{
    int w = r.w > 0 ? r.w : 1, h = r.h > 0 ? r.h : 1;
    int x0 = r.x - 4, y0 = r.y - 4, x1 = r.x + w + 3, y1 = r.y + h + 3;
    c.block(x0, y0, x1 - x0 + 1, 2, picture_colours.trap);
    c.block(x0, y1 - 1, x1 - x0 + 1, 2, picture_colours.trap);
    c.block(x0, y0, 2, y1 - y0 + 1, picture_colours.trap);
    c.block(x1 - 1, y0, 2, y1 - y0 + 1, picture_colours.trap);
}

// Every pixel of a stretch of the way, each three pixels wide.
void draw_line(Canvas& c, const Line& l)
{
    int sx = l.to.x > l.from.x ? 1 : l.to.x < l.from.x ? -1 : 0, sy = l.to.y > l.from.y ? 1 : l.to.y < l.from.y ? -1 : 0;
    for (Point p = l.from;; p.x += sx, p.y += sy) {
        c.dot(p.x, p.y, picture_colours.way);
        if (p.x == l.to.x && p.y == l.to.y)
            break;
    }
}

// The marks after the whole way, so that no later stretch of it covers them.
void draw_sketch(Canvas& c, const Sketch& s)
{
    for (const SDL_Rect& r : s.dead_ends)
        outline(c, r);
    for (const Line& l : s.way)
        draw_line(c, l);
    for (const Arrowhead& a : s.arrowheads)
        arrowhead(c, a.at.x, a.at.y, a.arrow);
    for (const Point& p : s.crosses)
        cross(c, p.x, p.y);
    for (const Label& l : s.labels)
        label_at(c, l.at.x, l.at.y, l.text);
}

// The sketch's level as the game's level state, for the game's own drawing.
void place_sketch(const Sketch& s)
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
    auto [color, color1, color2] = level_colours(screen->format);
    place_sketch(sketch);
    draw_level(color, color1, color2);
    c = canvas_of(screen);
    SDL_FreeSurface(surface);
    draw_sketch(c, sketch);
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
