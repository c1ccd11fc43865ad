// Level files and pictures broken in every way a hand edit or a half-finished copy breaks them:
// the game keeps running, shows what it can, still answers Backspace and Escape, and ends with
// status 0 without a word on stderr.
#include "frames.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const Uint32 black = 0x000000;

// At rest in the bottom-right corner, away from the top-left of any picture.
const Level resting{{600, 500, 25, 25}, {{700, 500, 25, 25}}, {650, 550, 30, 20}};
// The box starts on the exit's corner: won on the first frame.
const Level won_at_once{{300, 200, 25, 25}, {}, {300, 200, 30, 20}};
// The box starts on the left loss line: lost on the first frame.
const Level lost_at_once{{0, 200, 25, 25}, {}, {400, 300, 25, 25}};

// `pic` drawn at the top-left corner of a copy of the 800 x 600 `under`, clipped as a blit clips it.
Image over(Image under, const Image& pic, const std::string& name)
{
    under.name = name;
    for (int y = 0; y < std::min(pic.h, under.h); y++)
        for (int x = 0; x < std::min(pic.w, under.w); x++)
            under.px[static_cast<size_t>(y) * under.w + x] = pic.at(x, y);
    return under;
}

Image blank()
{
    return solid("black", 800, 600, black);
}

// Colours that change across the picture, so that a shift or a scaling shows.
Uint32 pattern(int x, int y)
{
    Uint32 r = static_cast<Uint32>(x * 255 / 4000), g = static_cast<Uint32>(y * 255 / 3000);
    Uint32 b = ((x / 40 + y / 40) % 2) ? 0xE0 : 0x20;
    return r << 16 | g << 8 | b;
}

// Writes a w x h BMP of pattern() (or of one colour) to path, whatever its name says.
::testing::AssertionResult write_bmp(const fs::path& path, int w, int h, const Uint32* colour = nullptr)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (!s)
        return ::testing::AssertionFailure() << "no " << w << "x" << h << " surface: " << SDL_GetError();
    SDL_LockSurface(s);
    for (int y = 0; y < h; y++) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; x++) {
            Uint32 c = colour ? *colour : pattern(x, y);
            Uint32 p = SDL_MapRGB(s->format, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
            std::memcpy(row + 3 * x, &p, 3);
        }
    }
    SDL_UnlockSurface(s);
    int saved = SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    if (saved != 0)
        return ::testing::AssertionFailure() << "cannot write " << path << ": " << SDL_GetError();
    return ::testing::AssertionSuccess();
}

// A real JPEG of the pattern's top-left, cut after half its bytes, as a copy that stopped
// half-way; the whole one stays beside it as NAME.whole.jpg.
::testing::AssertionResult write_truncated_jpeg(const fs::path& path)
{
    fs::path bmp = path.string() + ".bmp", jpg = path.string() + ".whole.jpg";
    if (auto made = write_bmp(bmp, 800, 600); !made)
        return made;
    std::string cmd = "/usr/bin/convert '" + bmp.string() + "' -quality 90 '" + jpg.string() + "'";
    int status = std::system(cmd.c_str());
    if (status != 0)
        return ::testing::AssertionFailure() << "'" << cmd << "' gave status " << status
                                             << " (ImageMagick comes with tools/packages-test.txt)";
    std::string whole = read_file(jpg.string());
    fs::remove(bmp);
    if (whole.size() < 1000)
        return ::testing::AssertionFailure() << "the JPEG is only " << whole.size() << " bytes";
    std::ofstream(path, std::ios::binary) << whole.substr(0, whole.size() / 2);
    return ::testing::AssertionSuccess();
}

// --- broken level files ---------------------------------------------------------------

struct LevelCase {
    const char* name;
    // Makes nivel1.in (a file, or whatever stands in its place) in the working directory.
    std::function<void(const fs::path&)> make;
    // What the window shows once 'p' is released on the first menu.
    std::function<Image()> after_play;
};

void write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string garbage(size_t size)
{
    std::string s(size, '\0');
    Uint32 v = 12345;
    for (char& c : s) {
        v = v * 1103515245u + 12345u;
        c = static_cast<char>(v >> 24);
    }
    // A byte that starts no number, so that not even the count is read.
    s[0] = '\x89';
    return s;
}

// 25 obstacles for a count of a million: only the first twenty are the level's.
std::string million_text()
{
    std::string s = "1000000\n100 100 25 25\n";
    for (int k = 1; k <= 25; k++)
        s += std::to_string(25 * k + 50) + " 400 20 20\n";
    return s;
}

Level million_level()
{
    Level l{{100, 100, 25, 25}, {}, {0, 0, 0, 0}};
    for (int k = 1; k <= 20; k++)
        l.obstacles.push_back({25 * k + 50, 400, 20, 20});
    return l;
}

// Nothing read: the level state is all zeros, so the box stands on the exit's corner (0, 0).
Image won_page()
{
    return picture("you-win.jpg");
}

const LevelCase level_cases[] = {
    {"binary_garbage", [](const fs::path& p) { write(p, garbage(64 * 1024)); }, won_page},
    {"only_white_space", [](const fs::path& p) { write(p, " \t\n\r\n\v\f   \n\n\t"); }, won_page},
    {"a_directory", [](const fs::path& p) { fs::create_directory(p); }, won_page},
    {"megabytes_of_blank_lines_before_the_level",
     [](const fs::path& p) {
         std::string blank;
         while (blank.size() < (6u << 20))
             blank += " \t\r\n\n";
         write(p, blank + resting.text());
     },
     [] { return frame(resting); }},
    {"a_count_of_a_million", [](const fs::path& p) { write(p, million_text()); },
     [] { return frame(million_level()); }},
};

class BrokenLevel : public E2e, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(BrokenLevel, PlaysWhatItCanAndAnswersBackspaceAndEscape)
{
    fs::path dir = work_dir();
    fs::create_directories(dir);
    GetParam().make(dir / "nivel1.in");
    ASSERT_TRUE(start_game({.omit = {"nivel1.in"}}));
    ASSERT_TRUE(shows("meniu.jpg"));
    tap(XK_p);
    Image want = GetParam().after_play();
    ASSERT_FALSE(want.empty()) << want.name;
    ASSERT_TRUE(shows(want));
    EXPECT_TRUE(keeps(want, 5));
    tap(XK_BackSpace);
    ASSERT_TRUE(shows("meniu.jpg"));
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(game_stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Robust, BrokenLevel, ::testing::ValuesIn(level_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// --- broken pictures ------------------------------------------------------------------

// Where the game draws nothing: on each of `times` reads no pixel of the window has one of its
// three colours. What a window holds where it was never drawn is the library's own: classic
// SDL 1.2 clears it to black, while the compatibility layer over SDL 2 may show a few stray
// pixels once the video mode is set again, or, under AddressSanitizer, its fill of fresh memory.
::testing::AssertionResult draws_nothing(int times = 5)
{
    for (int i = 0; i < times; i++) {
        Image got = grab();
        if (got.empty())
            return ::testing::AssertionFailure() << "there is no game window";
        for (int y = 0; y < got.h; y++)
            for (int x = 0; x < got.w; x++)
                for (Uint32 c : {box_colour, obstacle_colour, exit_colour})
                    if (got.at(x, y) == c) {
                        char rgb[8];
                        std::snprintf(rgb, sizeof rgb, "%06x", c);
                        return ::testing::AssertionFailure() << "read " << i + 1 << ": the game drew (" << x << ", "
                                                             << y << ") in its colour #" << rgb << screenshot(got);
                    }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionSuccess();
}


struct Fault {
    const char* name;
    std::function<::testing::AssertionResult(const fs::path&)> make;
    bool decodes;  // whether SDL_image still makes a picture of it
    int w = 0, h = 0;
    // More about what it decodes to, given the picture's file name.
    std::function<::testing::AssertionResult(const Image&, const std::string&)> also = nullptr;
};

Image rows(const Image& pic, int from, int to)
{
    Image part = solid(pic.name + " rows " + std::to_string(from) + " to " + std::to_string(to - 1), pic.w, to - from, 0);
    for (int y = from; y < to; y++)
        for (int x = 0; x < pic.w; x++)
            part.px[static_cast<size_t>(y - from) * pic.w + x] = pic.at(x, y);
    return part;
}

// Decoded up to where the bytes stop: the top as the whole picture has it, the bottom not.
::testing::AssertionResult cut_short(const Image& pic, const std::string& name)
{
    Image whole = picture(name + ".whole.jpg");
    if (whole.empty() || whole.w != pic.w || whole.h != pic.h)
        return ::testing::AssertionFailure() << "the whole JPEG beside " << name << " does not decode to " << pic.w
                                             << "x" << pic.h;
    if (!alike(rows(pic, 0, 16), rows(whole, 0, 16)))
        return ::testing::AssertionFailure() << "the top of " << name << " is not the whole picture's";
    if (alike(rows(pic, pic.h - 16, pic.h), rows(whole, whole.h - 16, whole.h)))
        return ::testing::AssertionFailure() << "the bottom of " << name << " decodes as if the file were whole";
    return ::testing::AssertionSuccess();
}

const Uint32 one_colour = 0x3366CC;

const Fault faults[] = {
    {"empty", [](const fs::path& p) { write(p, ""); return ::testing::AssertionSuccess(); }, false},
    {"truncated_half_way", write_truncated_jpeg, true, 800, 600, cut_short},
    {"not_an_image",
     [](const fs::path& p) {
         write(p, "This was going to be a picture.\nIt is only words.\n");
         return ::testing::AssertionSuccess();
     },
     false},
    {"one_pixel", [](const fs::path& p) { return write_bmp(p, 1, 1, &one_colour); }, true, 1, 1},
    {"4000x3000", [](const fs::path& p) { return write_bmp(p, 4000, 3000); }, true, 4000, 3000},
};

// Where a picture is seen, how to get there from the start, and what the window shows there
// given the picture as decoded (empty when it does not decode: the screen draws nothing and
// the window keeps what it held).
struct Screen {
    const char* name;
    const char* picture;
    const Level* level;  // nullptr: the shipped level
    std::function<::testing::AssertionResult()> reach;
    std::function<Image(const Image&)> view;
    bool leaves_on_backspace;  // the menu ignores Backspace; every other screen restarts
    // The menu is the first thing drawn into a new window: where its picture does not reach,
    // nothing was ever drawn.
    bool first_drawing = false;
};

// Holds the key until the menu has gone black, so that what the next screen leaves undrawn is black.
::testing::AssertionResult through_black_menu(KeySym key)
{
    if (auto menu = shows("meniu.jpg"); !menu)
        return menu;
    press(key);
    auto dark = shows(blank());
    release(key);
    return dark;
}

::testing::AssertionResult play_from_menu()
{
    if (auto menu = shows("meniu.jpg"); !menu)
        return menu;
    tap(XK_p);
    return ::testing::AssertionSuccess();
}

const Screen screens[] = {
    {"menu", "meniu.jpg", nullptr, [] { return wait_window(); },
     [](const Image& pic) { return over(blank(), pic, "the menu"); }, false, true},
    {"help", "help.jpg", nullptr, [] { return through_black_menu(XK_h); },
     [](const Image& pic) { return over(blank(), pic, "the help page"); }, true},
    {"play", "joker.jpg", &resting, [] { return through_black_menu(XK_p); },
     [](const Image& pic) { return frame(resting, {}, over(blank(), pic, "the play screen")); }, true},
    {"won", "you-win.jpg", &won_at_once, play_from_menu,
     [](const Image& pic) { return over(frame(won_at_once), pic, "the won page"); }, true},
    {"lost", "you-lost.jpg", &lost_at_once, play_from_menu,
     [](const Image& pic) { return over(frame(lost_at_once), pic, "the lost page"); }, true},
};

class BrokenPicture : public E2e, public ::testing::WithParamInterface<std::tuple<Fault, Screen>> {};

TEST_P(BrokenPicture, ShowsWhatDecodesAndAnswersBackspaceAndEscape)
{
    const auto& [fault, screen] = GetParam();
    fs::path dir = work_dir();
    fs::create_directories(dir);
    ASSERT_TRUE(fault.make(dir / screen.picture));
    GameSetup setup{.omit = {screen.picture}};
    if (screen.level)
        setup.files["nivel1.in"] = screen.level->text();
    ASSERT_TRUE(start_game(setup));

    // The fixture is what it claims: SDL_image makes a picture of it, of that size, or none.
    Image pic = picture(screen.picture);
    ASSERT_EQ(!pic.empty(), fault.decodes) << screen.picture;
    if (fault.decodes) {
        ASSERT_EQ(pic.w, fault.w);
        ASSERT_EQ(pic.h, fault.h);
    }
    if (fault.also) {
        ASSERT_TRUE(fault.also(pic, screen.picture));
    }

    ASSERT_TRUE(screen.reach());
    Image want = screen.view(pic);
    // Only what the screen draws is compared; what it never drew must still hold none of the
    // game's colours.
    Area drawn = screen.first_drawing ? Area{0, 0, pic.w, pic.h} : Area{};
    auto still_shows = [&] {
        if (screen.first_drawing && pic.empty())
            return draws_nothing();
        return keeps(want, 5, drawn);
    };
    if (!(screen.first_drawing && pic.empty())) {
        ASSERT_TRUE(shows(want, 20, drawn));
    }
    EXPECT_TRUE(still_shows());
    tap(XK_BackSpace);
    if (screen.leaves_on_backspace) {
        ASSERT_TRUE(shows("meniu.jpg"));
    } else {
        EXPECT_TRUE(still_shows());
    }
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(game_stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Robust, BrokenPicture, ::testing::Combine(::testing::ValuesIn(faults), ::testing::ValuesIn(screens)),
                         [](const auto& test) {
                             return std::string(std::get<1>(test.param).name) + "_" + std::get<0>(test.param).name;
                         });

// --- nothing at all -------------------------------------------------------------------

using EmptyFolder = E2e;

// No picture and no level: the level is all zeros and won on its first frame, nothing is ever
// drawn, and every key still does what it does.
TEST_F(EmptyFolder, DrawsNothingAndStillAnswersEveryKey)
{
    GameSetup setup;
    for (const char* p : {"meniu.jpg", "help.jpg", "joker.jpg", "you-win.jpg", "you-lost.jpg"})
        setup.omit.insert(p);
    for (int k = 1; k <= 9; k++)
        setup.omit.insert("nivel" + std::to_string(k) + ".in");
    ASSERT_TRUE(start_game(setup));
    for (const std::string& name : setup.omit)
        ASSERT_FALSE(fs::exists(fs::path(work_dir()) / name)) << name;
    ASSERT_TRUE(wait_window());
    ASSERT_TRUE(draws_nothing());
    // help, back, play (won at once), back: two restarts, each setting the video mode again.
    for (KeySym k : {XK_h, XK_BackSpace, XK_p, XK_BackSpace}) {
        tap(k);
        ASSERT_TRUE(wait_window()) << "after " << k;
        ASSERT_TRUE(draws_nothing()) << "after " << k;
    }
    EXPECT_TRUE(alive());
    EXPECT_TRUE(fs::is_regular_file(fs::path(work_dir()) / "nivele.out"));
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(game_stderr(), "");
}

} // namespace
