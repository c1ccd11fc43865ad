// Any bytes at all as a level file: through the game's own reader, then through the checker's
// exploration. For every input the reader must store exactly what the file says up to the
// number it stops at, keep every field after that as it was, never touch entry 0 nor anything
// past entry 20; the clip the exploration makes in place of drawing must leave the level as
// drawing does, and the exploration must end, the same by leaps as frame by frame (and the
// whole report); every public function of the checker must hand the level and screen back as
// it found them.
// AddressSanitizer sees a write that runs off the obstacle table into the gap after it; the
// comparison below sees one that lands inside a neighbour (n, the box, the exit, nivel, screen).
//
// What the file says comes from a tokenizer of its own below: formatted stream input as the
// reader's comments describe it (white space skipped, an optional sign, decimal digits up to
// the first other character, refused outside the field's range, w and h wrapping modulo
// 65536). It checks the reader only; the slide is the game's, run through explore both ways.
#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display.h"
#include "level.h"
#include "levelcheck.h"
#include "play.h"
#include "ways.h"

namespace {

// A level state no file is likely to repeat, so that a field the reader must leave alone but
// writes shows up. Off the loss lines and off every corner, so the exploration runs too; small,
// for a frame costs what its rectangles cover.
LevelState before()
{
    LevelState s;
    s.n = 7;
    s.patrat = SDL_Rect{101, 103, 11, 13};
    for (int k = 0; k <= 20; k++)
        s.obstacol[k] = SDL_Rect{Sint16(211 + 17 * k), Sint16(307 + 5 * k), Uint16(5 + k), Uint16(9 + k)};
    s.iesire = SDL_Rect{601, 409, 31, 37};
    return s;
}

bool same(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "level_fuzz: %s\n", what.c_str());
    std::abort();
}

std::string fields_words(const SDL_Rect& r)
{
    return "{" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h) + "}";
}

// The numbers of the file, one at a time.
struct Tokens {
    const uint8_t* p;
    size_t len;
    size_t pos = 0;

    static bool is_space(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    // False at the end of the bytes or where no number starts. The magnitude stops growing
    // past 2^40, which is already outside every field.
    bool next(long long& v)
    {
        while (pos < len && is_space(p[pos]))
            pos++;
        bool minus = false;
        if (pos < len && (p[pos] == '+' || p[pos] == '-'))
            minus = p[pos++] == '-';
        long long m = 0;
        size_t digits = 0;
        for (; pos < len && p[pos] >= '0' && p[pos] <= '9'; pos++, digits++)
            if (m < (1LL << 40))
                m = m * 10 + (p[pos] - '0');
        v = minus ? -m : m;
        return digits > 0;
    }
};

enum FieldKind { Count, Coord, Side };

// A number as its field takes it, or false when the field refuses it.
bool fits(FieldKind kind, long long v, long long& stored)
{
    switch (kind) {
    case Count:
        stored = v;
        return v >= INT_MIN && v <= INT_MAX;
    case Coord:
        stored = v;
        return v >= -32768 && v <= 32767;
    case Side:
        if (v < -65535 || v > 65535)
            return false;
        stored = (v % 65536 + 65536) % 65536;
        return true;
    }
    return false;
}

// x, y, w and h of a rectangle by number.
long long field_of(const SDL_Rect& r, int c)
{
    return c == 0 ? r.x : c == 1 ? r.y : c == 2 ? r.w : r.h;
}

void set_field(SDL_Rect& r, int c, long long v)
{
    if (c == 0)
        r.x = Sint16(v);
    else if (c == 1)
        r.y = Sint16(v);
    else if (c == 2)
        r.w = Uint16(v);
    else
        r.h = Uint16(v);
}

// What the file says, laid over the state before: the fields up to the one reading stops at.
struct Expected {
    LevelState s;
    bool are_n = false;     // the count was read
    long long written = 0;   // the count as the file gives it
    int taken = 0;
    long long needed = 1;
    // The field reading stopped at, whose value is the stream's business: which rectangle
    // (-1 the box, 1 to 20 an obstacle, 21 the exit, 0 none) and which of x, y, w, h.
    int broken_rect = 0, broken_field = -1;
};

Expected read_alone(const uint8_t* data, size_t size, const LevelState& old)
{
    Expected a;
    a.s = old;
    Tokens in{data, size};
    long long v, stored;
    if (!in.next(v) || !fits(Count, v, stored))
        return a;
    a.are_n = true;
    a.written = stored;
    a.s.n = stored > 20 ? 20 : int(stored);
    a.taken = 1;
    a.needed = 1 + 4 * (2 + (stored > 0 ? stored : 0));
    // Rectangles in file order: the box, every obstacle the count gives (those past 20 are
    // read and dropped), the exit.
    auto rect_at = [&](int which) {
        SDL_Rect skipped{};
        SDL_Rect& r = which == -1 ? a.s.patrat : which == 21 ? a.s.iesire : which <= 20 ? a.s.obstacol[which] : skipped;
        for (int c = 0; c < 4; c++) {
            FieldKind kind = c < 2 ? Coord : Side;
            if (!in.next(v) || !fits(kind, v, stored)) {
                a.broken_rect = which <= 21 ? which : 0;
                a.broken_field = which <= 21 ? c : -1;
                return false;
            }
            set_field(r, c, stored);
            a.taken++;
        }
        return true;
    };
    if (!rect_at(-1))
        return a;
    for (long long k = 1; k <= a.written; k++)
        if (!rect_at(k <= 20 ? int(k) : 22))
            return a;
    rect_at(21);
    return a;
}

void compare(const char* name, int which, const SDL_Rect& got, const SDL_Rect& want, const Expected& a)
{
    if (a.broken_rect == which && a.broken_rect != 0) {
        // Only the one field the stream gave up on may differ.
        SDL_Rect x = got;
        set_field(x, a.broken_field, field_of(want, a.broken_field));
        if (!same(x, want))
            fail(std::string(name) + " is " + fields_words(got) + ", the file says " + fields_words(want) +
                     " up to field " + std::to_string(a.broken_field));
        return;
    }
    if (!same(got, want))
        fail(std::string(name) + " is " + fields_words(got) + ", the file and the state before say " + fields_words(want));
}

void check_reading(const Expected& a, const LevelRead& got)
{
    int taken = got.taken;
    long long needed = got.needed;
    if (n > 20)
        fail("n is " + std::to_string(n) + ", past the table of 20");
    if (a.are_n && n != a.s.n)
        fail("n is " + std::to_string(n) + ", the file says " + std::to_string(a.s.n));
    if (taken != a.taken)
        fail("the reader took " + std::to_string(taken) + " numbers, the file has " + std::to_string(a.taken) +
                 " it can take");
    if (needed != a.needed)
        fail("the reader says the level needs " + std::to_string(needed) + " numbers, the count gives " +
                 std::to_string(a.needed));
    if (got.count != (a.are_n ? a.written : 0))
        fail("the reader gives the count as " + std::to_string(got.count) + ", the file says " +
                 (a.are_n ? std::to_string(a.written) : std::string("nothing readable")));
    compare("patrat", -1, patrat, a.s.patrat, a);
    compare("obstacol[0]", 0, obstacol[0], a.s.obstacol[0], a);
    for (int k = 1; k <= 20; k++)
        compare(("obstacol[" + std::to_string(k) + "]").c_str(), k, obstacol[k], a.s.obstacol[k], a);
    compare("iesire", 21, iesire, a.s.iesire, a);
}

// The exploration clips without painting: the clip must leave the level as a drawn frame does.
void check_clip(const LevelState& given)
{
    clip_level();
    LevelState clipped = save_level();
    restore_level(given);
    draw_level(0, 0, 0);
    LevelState drawn = save_level();
    restore_level(given);
    if (!same_level(clipped, drawn))
        fail("clip_level leaves the level otherwise than draw_level: box " + fields_words(clipped.patrat) + " against " +
             fields_words(drawn.patrat) + ", exit " + fields_words(clipped.iesire) + " against " + fields_words(drawn.iesire));
}

void check_exploration(const Exploration& e, const LevelState& given)
{
    if (!same_level(save_level(), given))
        fail("the exploration did not give the level state back as it found it");
    // Every slide ends: a box leaving the screen wraps round its 16-bit coordinate onto a loss line.
    if (e.endless != 0)
        fail(std::to_string(e.endless) + " slides still going after " + std::to_string(max_frames) + " frames");
    long places = long(e.places.size());
    auto valid_place = [&](const Move& m) { return m.end != Rests || (m.place >= 0 && m.place < places); };
    for (const Move& m : e.first_moves)
        if (!valid_place(m))
            fail("a first move rests on place " + std::to_string(m.place) + " of " + std::to_string(places));
    for (const Place& l : e.places)
        for (const Move& m : l.moves)
            if (!valid_place(m))
                fail("a move rests on place " + std::to_string(m.place) + " of " + std::to_string(places));
    if (e.start == Continue && e.winnable != !e.solution.empty())
        fail("winnable and a way to win disagree");
    if (!e.solution.empty() && e.solution_places.size() + 1 != e.solution.size())
        fail("the way to win passes " + std::to_string(e.solution_places.size()) + " places for " +
                 std::to_string(e.solution.size()) + " arrows");
}

// What a reasoning player meets is read off the exploration and slides from the corners it
// never reached: it must end, give the level back, and land every resting slide on a corner.
void check_reasoning(const Exploration& e, const LevelState& given)
{
    Reasoning r = reason(e);
    if (!same_level(save_level(), given))
        fail("the reasoning did not give the level state back as it found it");
    for (const Spot& s : r.spots)
        for (int a = 0; a < 4; a++)
            if (s.end[a] == Rests && (s.to[a] < 0 || s.to[a] >= long(r.spots.size())))
                fail("a slide from a corner rests on no corner the reasoning knows");
    if (e.start == Continue && e.winnable && (r.back.size() != e.solution.size() || r.extra_forward < 0 || r.extra_backward < 0))
        fail("the way back and the way disagree");
}

// The checker's other public functions on this input (explore is checked above), with no screen
// set: each must make do with its own and leave screen and the level as it found them.
// Nothing from the file reaches a terminal as it stands: every line is text with no control
// character (C0, DEL, C1), no mark that turns text round, no byte outside a whole UTF-8
// sequence; and a report on the reading no longer than a cut word makes it.
void check_lines_plain(const Report& r)
{
    for (const auto* lines : {&r.out, &r.err})
        for (const std::string& l : *lines) {
            auto byte = [&l](size_t k) { return k < l.size() ? static_cast<unsigned char>(l[k]) : 0u; };
            for (size_t k = 0; k < l.size(); k++) {
                unsigned b = byte(k);
                size_t more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
                bool whole = b < 0x80 || (b <= 0xF4 && more > 0);
                for (size_t j = 1; j <= more; j++)
                    whole = whole && (byte(k + j) & 0xC0) == 0x80;
                bool acts = b < 0x20 || b == 0x7F || (b == 0xC2 && byte(k + 1) < 0xA0) ||
                            (b == 0xE2 && byte(k + 1) == 0x80 && byte(k + 2) >= 0xA8 && byte(k + 2) <= 0xAE) ||
                            (b == 0xE2 && byte(k + 1) == 0x81 && byte(k + 2) >= 0xA6 && byte(k + 2) <= 0xA9);
                if (!whole || acts)
                    fail("check_text's line holds the byte " + std::to_string(b) + " as it stands at " + std::to_string(k) +
                         ", round " + safely_quoted(l.substr(k < 20 ? 0 : k - 20, 40)));
                k += whole ? more : 0;
            }
            if (lines == &r.err && l.size() > 600)
                fail("check_text's report is " + std::to_string(l.size()) + " bytes long");
        }
}

void check_entry_points(const std::string& text, const Exploration& e, const LevelState& given)
{
    SDL_Surface* shown = screen;
    screen = nullptr;
    auto handed_back = [&given](const char* what) {
        if (screen != nullptr)
            fail(std::string(what) + " left screen set");
        if (!same_level(save_level(), given))
            fail(std::string(what) + " did not give the level state back as it found it");
    };
    analyse(e);
    handed_back("analyse");
    reason(e);
    handed_back("reason");
    Report r = check_text(text, "f.in");
    handed_back("check_text");
    check_lines_plain(r);
    // The marks of any sketch, however far off the window its points lie, stay in their pixels.
    if (draw_marks(sketch_text(text)).size() != size_t(marks_width) * marks_height * 4)
        fail("draw_marks drew other than the window's pixels");
    handed_back("sketch_text");
    fairness_text(text);
    handed_back("fairness_text");
    // The editor's one call, whose report the browser words as levelcheck's.
    Answer got = answer_text(text, "f.in");
    handed_back("answer_text");
    if (got.report.out != r.out || got.report.err != r.err || got.report.unfair != r.unfair || got.report.status != r.status)
        fail("answer_text's report is not check_text's");
    depth_text(text);
    handed_back("depth_text");
    screen = shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const LevelState old = before();
    restore_level(old);
    Expected a = read_alone(data, size, old);

    // The level's neighbours among the process-wide variables, which no file may reach either.
    nivel = 3;
    SDL_Surface* bounds = screen;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The checker takes no more than its limit of a file: above it, one line and no verdict.
    if (size > file_limit) {
        Report r = check_text(text, "f.in");
        if (r.status != 2 || !r.out.empty() || r.err.size() != 1)
            fail("a text above the checker's limit was read");
        if (!answer_text(text, "f.in").large)
            fail("answer_text read a text above the checker's limit");
        check_lines_plain(r);
        return 0;
    }
    std::istringstream fin(text);
    check_reading(a, read_level(fin));
    if (nivel != 3 || screen != bounds)
        fail("reading the level changed nivel or screen");

    LevelState given = save_level();
    // The drawing check_clip compares the clip with paints pixels: a surface to paint them on.
    if (screen == nullptr)
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, window_width, window_height, 8, 0, 0, 0, 0);
    check_clip(given);
    Exploration e = explore();
    check_exploration(e, given);
    std::string differ = ways_differ_as_it_stands(text);
    if (!differ.empty())
        fail(differ);
    check_reasoning(e, given);
    check_entry_points(text, e, given);
    return 0;
}
