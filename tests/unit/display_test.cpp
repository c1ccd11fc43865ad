// The display layer on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display.h"
#include "level.h"
#include "play.h"

namespace {

// Each test gets SDL started afresh and shut down again, so no screen or pixel carries over from
// the test before. gtest runs TearDown even when the ASSERT in SetUp fails, though the test body
// is then skipped.
class Display : public testing::Test {
protected:
    void SetUp() override
    {
        // Named here: left to choose, SDL would look for a display or draw in the terminal.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(init_sdl(false)) << SDL_GetError();
    }
    void TearDown() override { close_sdl(); }
};

TEST_F(Display, SetsAnEightHundredBySixHundredModeOfThirtyTwoBits)
{
    EXPECT_EQ(screen->w, 800);
    EXPECT_EQ(screen->h, 600);
    EXPECT_EQ(screen->format->BitsPerPixel, 32);
    EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
}

// A picture with the screen's depth and colour masks can be blitted without converting a pixel,
// which is why the format is compared field by field with the screen's.
TEST_F(Display, ARealPictureLoadsInTheDisplayFormat)
{
    SDL_Surface* pic = incarca_imaginea(SLIDEBOX_DATA "/meniu.jpg");
    ASSERT_NE(pic, nullptr) << SDL_GetError();
    EXPECT_EQ(pic->w, 800);
    EXPECT_EQ(pic->h, 600);
    EXPECT_EQ(pic->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(pic->format->Rmask, screen->format->Rmask);
    EXPECT_EQ(pic->format->Gmask, screen->format->Gmask);
    EXPECT_EQ(pic->format->Bmask, screen->format->Bmask);
    SDL_FreeSurface(pic);
}

// Three ways to fail: no file at all, a file whose content is no picture, and a file of no bytes.
// Each stream is a temporary that closes at the end of its statement, so the content is on disk
// before the loader opens it.
TEST_F(Display, PicturesThatCannotBeDecodedAreNull)
{
    const std::string corrupt = testing::TempDir() + "/slidebox-corrupt.jpg";
    std::ofstream(corrupt, std::ios::binary) << "\xff\xd8\xff\xe0 this is no picture";
    const std::string empty = testing::TempDir() + "/slidebox-empty.jpg";
    std::ofstream(empty, std::ios::binary).flush();
    for (const std::string& name : {std::string("/nonexistent/meniu.jpg"), corrupt, empty})
        EXPECT_EQ(incarca_imaginea(name), nullptr) << name;
    std::remove(corrupt.c_str());
    std::remove(empty.c_str());
}

// The pitch counts bytes, so dividing by 4 gives the row length in 32-bit pixels, padding
// included. With a pitch of 3200, pixel (100, 200) is entry 200 * 800 + 100 = 160100. It holds
// only for a 32-bit mode and for points on the screen, as nothing is checked here.
Uint32 pixel(int x, int y)
{
    return static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x];
}

// The screen is painted a known colour first, so a null picture that cleared or overdrew it would
// show at the centre.
TEST_F(Display, ShowingANullPictureKeepsTheScreen)
{
    SDL_Rect whole{0, 0, 800, 600};
    Uint32 red = SDL_MapRGB(screen->format, exit_rgb.r, exit_rgb.g, exit_rgb.b);
    fill(&whole, red);
    show(nullptr);
    EXPECT_EQ(pixel(400, 300), red);
}

struct ClipCase {
    const char* name;
    SDL_Rect before, after;
};

// SDL writes the clipped rectangle back through the pointer; the rules then see the clipped corner.
void PrintTo(const ClipCase& d, std::ostream* os)
{
    *os << d.name;
}

// The window is 800x600. At x 790 a width of 25 would reach 815, so 10 is left; at x -10 the first
// 10 columns go, leaving 15 from 0. At y -30 a height of 25 ends at -5, above the window, so y
// becomes 0 and the height 0. Past the right edge x stays and only the width drops to 0.
const ClipCase clip_cases[] = {
    {"inside_unchanged", {100, 100, 25, 25}, {100, 100, 25, 25}},
    {"past_the_right_edge_loses_width", {790, 100, 25, 25}, {790, 100, 10, 25}},
    {"past_the_bottom_edge_loses_height", {100, 590, 25, 25}, {100, 590, 25, 10}},
    {"left_of_the_screen_moves_to_zero", {-10, 100, 25, 25}, {0, 100, 15, 25}},
    {"above_the_screen_moves_to_zero", {100, -30, 25, 25}, {100, 0, 25, 0}},
    {"wholly_off_to_the_right_keeps_x_and_gets_no_width", {900, 100, 25, 25}, {900, 100, 0, 25}},
};

class Fill : public Display, public testing::WithParamInterface<ClipCase> {};

// fill changes the rectangle it is given, so the test hands it a copy of the parameter and
// compares that copy afterwards.
TEST_P(Fill, ClipsTheLevelsOwnRectangle)
{
    SDL_Rect r = GetParam().before;
    fill(&r, SDL_MapRGB(screen->format, box_rgb.r, box_rgb.g, box_rgb.b));
    const SDL_Rect& e = GetParam().after;
    EXPECT_EQ(r.x, e.x);
    EXPECT_EQ(r.y, e.y);
    EXPECT_EQ(r.w, e.w);
    EXPECT_EQ(r.h, e.h);
    // and once clipped, a second fill changes nothing more
    SDL_Rect again = r;
    fill(&again, 0);
    EXPECT_EQ(again.x, r.x);
    EXPECT_EQ(again.w, r.w);
}

// The case's name becomes the end of the test's name, so it must be unique in the table and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rectangles, Fill, testing::ValuesIn(clip_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// The checker clips without painting: clip_level must clip the level's rectangles as a drawn
// frame does, and draw_level leave them just so, for levels whose rectangles the clip moves,
// shrinks or empties.
struct LevelClipCase {
    const char* name;
    int n;
    // obstacol[k] is `obstacle` moved 30 px right and down for each step of k past 1
    SDL_Rect patrat, obstacle, iesire;
    SDL_Rect patrat_after, obstacle_after, iesire_after; // obstacle_after: obstacol[1]
};

// Without this gtest would print the struct as raw bytes when a case fails.
void PrintTo(const LevelClipCase& d, std::ostream* os)
{
    *os << d.name;
}

// Sizes are unsigned 16-bit and corners signed 16-bit, so the extremes are 65535 and -32768. An
// exit from x -32768 with width 65535 ends at 32767 and so covers all 800 columns, while its
// height of 100 from y -32768 never reaches the window and becomes 0. With n 0 the obstacle at x
// -100 must stay unclipped, since it is not part of the level.
const LevelClipCase level_clip_cases[] = {
    {"all_inside", 3, {100, 100, 25, 25}, {400, 100, 25, 25}, {400, 300, 25, 25},
     {100, 100, 25, 25}, {400, 100, 25, 25}, {400, 300, 25, 25}},
    {"window_sized", 20, {50, 350, 800, 600}, {0, 0, 800, 600}, {750, 550, 800, 600},
     {50, 350, 750, 250}, {0, 0, 800, 600}, {750, 550, 50, 50}},
    {"past_every_edge", 5, {790, 590, 25, 25}, {-10, -20, 40, 45}, {-5, 580, 65535, 65535},
     {790, 590, 10, 10}, {0, 0, 30, 25}, {0, 580, 800, 20}},
    {"wholly_off_the_window", 4, {900, 300, 25, 25}, {1000, 1000, 25, 25}, {-32768, -32768, 65535, 100},
     {900, 300, 0, 25}, {1000, 1000, 0, 0}, {0, 0, 800, 0}},
    {"box_wrapped_round", 1, {-32768, 325, 25, 25}, {32767, 32767, 65535, 65535}, {300, 325, 0, 0},
     {0, 325, 0, 25}, {32767, 32767, 0, 0}, {300, 325, 0, 0}},
    {"no_obstacles", 0, {-40, 300, 25, 25}, {-100, 100, 25, 25}, {-40, 300, 25, 25},
     {0, 300, 0, 25}, {-100, 100, 25, 25}, {0, 300, 0, 25}},
};

std::string text(const SDL_Rect& r)
{
    return "{" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h) + "}";
}

// SDL_Rect is a plain C struct without a comparison of its own.
bool same(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The level lives in globals that clipping overwrites. load puts the case's rectangles there and
// now copies them out, so results of two runs can be compared.
class LevelClip : public Display, public testing::WithParamInterface<LevelClipCase> {
protected:
    static void load()
    {
        const LevelClipCase& c = GetParam();
        n = c.n;
        patrat = c.patrat;
        iesire = c.iesire;
        // All 21 entries are filled whatever n is, so a clip that strays outside 1..n has
        // something to change. Entry 0 lies 30 px up and left of entry 1.
        for (int k = 0; k <= 20; k++)
            obstacol[k] = SDL_Rect{Sint16(c.obstacle.x + 30 * (k - 1)), Sint16(c.obstacle.y + 30 * (k - 1)), c.obstacle.w,
                                   c.obstacle.h};
    }
    // The box, obstacol[0..20], the exit.
    static std::vector<SDL_Rect> now()
    {
        // Index 0 is the box, index 1 + k is obstacol[k], and index 22 is the exit.
        std::vector<SDL_Rect> s{patrat};
        for (int k = 0; k <= 20; k++)
            s.push_back(obstacol[k]);
        s.push_back(iesire);
        return s;
    }
};

// The same level is clipped once by clip_level and once by drawing it, and the two results must
// agree in all 23 rectangles. The table's expected values also pin the first result, so both being
// wrong in the same way would not pass.
TEST_P(LevelClip, ClipLevelClipsAsDrawLevelDoes)
{
    const LevelClipCase& c = GetParam();
    load();
    std::vector<SDL_Rect> before = now();
    clip_level();
    std::vector<SDL_Rect> clipped = now();
    EXPECT_TRUE(same(patrat, c.patrat_after)) << text(patrat);
    EXPECT_TRUE(same(obstacol[1], c.obstacle_after)) << text(obstacol[1]);
    EXPECT_TRUE(same(iesire, c.iesire_after)) << text(iesire);
    // entry 0 and the entries past n are not the level's
    for (int k = 0; k <= 20; k++) {
        // With n 20 only entry 0 is checked here; with n 0 all 21 entries must be as loaded.
        if (k == 0 || k > c.n) {
            EXPECT_TRUE(same(clipped[1 + k], before[1 + k])) << "obstacol[" << k << "] " << text(clipped[1 + k]);
        }
    }

    // Load again, or draw_level would start from rectangles already clipped and the comparison
    // would prove nothing about its own clipping.
    load();
    draw_level(map_colour(screen->format, exit_rgb), map_colour(screen->format, obstacle_rgb), map_colour(screen->format, box_rgb));
    std::vector<SDL_Rect> drawn = now();
    for (size_t k = 0; k < drawn.size(); k++)
        EXPECT_TRUE(same(clipped[k], drawn[k]))
            << "rectangle " << k << ": clip_level " << text(clipped[k]) << ", draw_level " << text(drawn[k]);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelClip, testing::ValuesIn(level_clip_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// A width of 25 from x 100 covers columns 100 to 124, and a height of 25 from y 200 covers rows
// 200 to 224. The points tested are two opposite corners and the first pixels outside on the
// right, left and bottom. The screen is set to 0 first so that the outside pixels have a known
// value.
TEST_F(Display, FillPaintsExactlyTheRectangle)
{
    SDL_Rect whole{0, 0, 800, 600};
    fill(&whole, 0);
    Uint32 yellow = SDL_MapRGB(screen->format, box_rgb.r, box_rgb.g, box_rgb.b);
    SDL_Rect r{100, 200, 25, 25};
    fill(&r, yellow);
    EXPECT_EQ(pixel(100, 200), yellow);
    EXPECT_EQ(pixel(124, 224), yellow);
    EXPECT_EQ(pixel(125, 200), 0u);
    EXPECT_EQ(pixel(99, 200), 0u);
    EXPECT_EQ(pixel(100, 225), 0u);
}

TEST_F(Display, BlackenTurnsAPictureBlackAndSkipsANullOne)
{
    SDL_Surface* pic = incarca_imaginea(SLIDEBOX_DATA "/meniu.jpg");
    ASSERT_NE(pic, nullptr);
    blacken(pic);
    // SDL asks for a lock before a surface's pixels are read directly.
    SDL_LockSurface(pic);
    // Reading the pixels as Uint32 relies on the picture having the screen's 32-bit depth. The
    // mask below leaves out the top byte, which carries no colour when the three colours fill the
    // lower 24 bits.
    const Uint32* p = static_cast<Uint32*>(pic->pixels);
    bool black = true;
    for (int y = 0; y < pic->h; y++)
        for (int x = 0; x < pic->w; x++)
            black = black && (p[y * pic->pitch / 4 + x] & 0xffffff) == 0;
    SDL_UnlockSurface(pic);
    EXPECT_TRUE(black);
    SDL_FreeSurface(pic);
    // Nothing is compared here: the call passes by returning.
    blacken(nullptr);
}

}  // namespace
