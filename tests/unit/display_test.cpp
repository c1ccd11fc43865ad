// The display layer on SDL's dummy video driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "display.h"

namespace {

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

Uint32 pixel(int x, int y)
{
    return static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x];
}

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

const ClipCase clip_cases[] = {
    {"inside_unchanged", {100, 100, 25, 25}, {100, 100, 25, 25}},
    {"past_the_right_edge_loses_width", {790, 100, 25, 25}, {790, 100, 10, 25}},
    {"past_the_bottom_edge_loses_height", {100, 590, 25, 25}, {100, 590, 25, 10}},
    {"left_of_the_screen_moves_to_zero", {-10, 100, 25, 25}, {0, 100, 15, 25}},
    {"above_the_screen_moves_to_zero", {100, -30, 25, 25}, {100, 0, 25, 0}},
    {"wholly_off_to_the_right_keeps_x_and_gets_no_width", {900, 100, 25, 25}, {900, 100, 0, 25}},
};

class Fill : public Display, public testing::WithParamInterface<ClipCase> {};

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

INSTANTIATE_TEST_SUITE_P(Rectangles, Fill, testing::ValuesIn(clip_cases),
                         [](const auto& test) { return std::string(test.param.name); });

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
    SDL_LockSurface(pic);
    const Uint32* p = static_cast<Uint32*>(pic->pixels);
    bool black = true;
    for (int y = 0; y < pic->h; y++)
        for (int x = 0; x < pic->w; x++)
            black = black && (p[y * pic->pitch / 4 + x] & 0xffffff) == 0;
    SDL_UnlockSurface(pic);
    EXPECT_TRUE(black);
    SDL_FreeSurface(pic);
    blacken(nullptr);
}

}  // namespace
