// The marks of levelcheck --picture, drawn alone into plain RGBA pixels so that the program lays
// them over the game's first frame and the browser over its own: one drawing for both.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "levelcheck.h"

namespace {

const int width = marks_width, height = marks_height;

// The marks' pixels: a mark's colour, opaque, or nothing at all.
struct Canvas {
    std::vector<unsigned char> rgba = std::vector<unsigned char>(size_t(width) * height * 4);

    void put(int x, int y, const unsigned char c[3])
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = 255;
    }

    // Only what reaches the window: a way may run far off it.
    void block(int x, int y, int w, int h, const unsigned char c[3])
    {
        for (int j = std::max(y, 0); j < std::min(y + h, height); j++)
            for (int i = std::max(x, 0); i < std::min(x + w, width); i++)
                put(i, j, c);
    }

    // A point of the way, three pixels wide so that it shows over the level.
    void dot(int x, int y, const unsigned char c[3]) { block(x - 1, y - 1, 3, 3, c); }
};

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

// Every pixel of a stretch of the way, in a row or a column, each three pixels wide.
void draw_line(Canvas& c, const Line& l)
{
    c.block(std::min(l.from.x, l.to.x) - 1, std::min(l.from.y, l.to.y) - 1, std::abs(l.to.x - l.from.x) + 3,
            std::abs(l.to.y - l.from.y) + 3, picture_colours.way);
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

} // namespace

std::vector<unsigned char> draw_marks(const Sketch& sketch)
{
    Canvas c;
    draw_sketch(c, sketch);
    return std::move(c.rgba);
}
