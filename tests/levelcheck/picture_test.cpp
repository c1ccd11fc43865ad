// levelcheck --picture as an author runs it: the PNG it writes, decoded with libpng, holds the
// game's colours on the level's rectangles and the way's colour along a known solution.
#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "levelcheck.h"
#include "picture.h"
#include "process.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& o, const Rgb& c)
{
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb box{233, 242, 48}, obstacle{156, 131, 139}, exit_colour{224, 81, 70};
const Rgb way{picture_colours.way[0], picture_colours.way[1], picture_colours.way[2]};
const Rgb plate{picture_colours.label[0], picture_colours.label[1], picture_colours.label[2]};
const Rgb trap{picture_colours.trap[0], picture_colours.trap[1], picture_colours.trap[2]};
const Rgb black{0, 0, 0};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

Picture decode(const std::string& path)
{
    Picture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return p;
    }
    p.w = int(image.width);
    p.h = int(image.height);
    p.rgb = std::move(buffer);
    return p;
}

// A picture a test could not accept is kept, and its name said, to be looked at.
void keep_if_failed(const std::string& path)
{
    if (!::testing::Test::HasFailure())
        return;
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string kept = ::testing::TempDir() + "levelcheck-picture-" + t->name() + ".png";
    std::error_code ec;
    std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, ec);
    std::cerr << "the picture is kept in " << kept << "\n";
}

// Every pixel of the block (x, y, w, h) has the colour c; on the first that has not, a failure
// that names it.
::testing::AssertionResult block_is(const Picture& p, int x, int y, int w, int h, Rgb c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (!(p.at(i, j) == c))
                return ::testing::AssertionFailure() << "pixel (" << i << ", " << j << ") is " << p.at(i, j) << ", not " << c;
    return ::testing::AssertionSuccess();
}

// Inside a rectangle, away from the lines through its corner: its bottom-right 9 x 9.
::testing::AssertionResult inside_is(const Picture& p, SDL_Rect r, Rgb c)
{
    return block_is(p, r.x + r.w - 11, r.y + r.h - 11, 9, 9, c);
}

// The corner's way from (x0, y0) to (x1, y1), along one line.
::testing::AssertionResult way_between(const Picture& p, int x0, int y0, int x1, int y1)
{
    return block_is(p, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1, way);
}

int count_of(const Picture& p, int x, int y, int w, int h, Rgb c)
{
    int k = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            k += p.at(i, j) == c;
    return k;
}

// The joker.jpg the game ships, as SDL_image decodes it for the game.
Rgb joker_at(int x, int y)
{
    SDL_Surface* s = IMG_Load(SLIDEBOX_DATA "/joker.jpg");
    if (s == nullptr)
        return {-1, -1, -1};
    Uint32 pixel = 0;
    const Uint8* q = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&pixel, q, s->format->BytesPerPixel);
    Uint8 c[3];
    SDL_GetRGB(pixel, s->format, &c[0], &c[1], &c[2]);
    SDL_FreeSurface(s);
    return {c[0], c[1], c[2]};
}

std::string joker()
{
    std::ifstream in(SLIDEBOX_DATA "/joker.jpg", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Right rests on (400, 100), Down wins on (400, 300); Down first leads to (100, 500) and on
// to (300, 500) and back, where the exit is never reached.
const char* dead_end = "3\n100 100 25 25\n400 100 25 25\n100 500 25 25\n300 500 25 25\n400 300 25 25\n";

TEST(Picture, ShowsTheLevelItsWayAndItsDeadEnds)
{
    ScratchDir d;
    d.write("d.in", dead_end);
    RunResult r = run_levelcheck({"--picture", "d.png", "d.in"}, d.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("d.in: winnable in 2 moves: Right Down;", 0), 0u) << r.out;
    Picture p = decode(d.path + "/d.png");
    ASSERT_EQ(p.w, 800);
    ASSERT_EQ(p.h, 600);

    // The game's drawing, on the plain black of a folder without joker.jpg.
    EXPECT_TRUE(block_is(p, 600, 150, 50, 50, black));
    EXPECT_TRUE(inside_is(p, {100, 100, 25, 25}, box));
    for (SDL_Rect o : {SDL_Rect{400, 100, 25, 25}, SDL_Rect{100, 500, 25, 25}, SDL_Rect{300, 500, 25, 25}})
        EXPECT_TRUE(inside_is(p, o, obstacle)) << o.x << ", " << o.y;
    EXPECT_TRUE(inside_is(p, {400, 300, 25, 25}, exit_colour));

    // The corner's way: Right along y = 100, then Down along x = 400, onto the exit.
    EXPECT_TRUE(way_between(p, 100, 100, 400, 100));
    EXPECT_TRUE(way_between(p, 400, 100, 400, 300));
    // It goes no further than the exit's corner, and not the other ways.
    EXPECT_FALSE(p.at(400, 305) == way);
    EXPECT_FALSE(p.at(95, 100) == way);
    EXPECT_FALSE(p.at(100, 110) == way);
    // The first move's arrowhead points right, just past the start.
    EXPECT_TRUE(block_is(p, 108, 96, 2, 9, way));
    // The one resting place of the way, numbered 1 above and left of its corner.
    EXPECT_EQ(count_of(p, 380, 80, 18, 18, way), 8 * 4) << "the eight dots of a 1";

    // The two dead ends outlined, the resting place on the way not.
    EXPECT_TRUE(block_is(p, 96, 496, 2, 33, trap));
    EXPECT_TRUE(block_is(p, 296, 527, 33, 2, trap));
    EXPECT_EQ(count_of(p, 390, 90, 45, 45, trap), 0);
    keep_if_failed(d.path + "/d.png");
}

TEST(Picture, DrawsOverJokerJpgFromTheLevelsFolder)
{
    ScratchDir d;
    std::filesystem::create_directory(d.path + "/levels");
    d.write("levels/d.in", dead_end);
    d.write("levels/joker.jpg", joker());
    // Another folder's joker.jpg is not the level's.
    d.write("joker.jpg", "no picture");
    RunResult r = run_levelcheck({"--picture=d.png", "levels/d.in"}, d.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Picture p = decode(d.path + "/d.png");
    ASSERT_EQ(p.w, 800);
    for (auto [x, y] : {std::pair{2, 2}, std::pair{650, 170}, std::pair{797, 590}})
        EXPECT_EQ(p.at(x, y), joker_at(x, y)) << "at " << x << ", " << y;
    EXPECT_TRUE(inside_is(p, {400, 300, 25, 25}, exit_colour));
    EXPECT_TRUE(way_between(p, 100, 100, 400, 100));
    // The number's plate, which the background does not hold.
    EXPECT_EQ(count_of(p, 380, 80, 18, 18, plate), 10 * 14 - 8 * 4);
    keep_if_failed(d.path + "/d.png");
}

// The marks the browser lays over its frame are the program's: draw_marks, opaque in one of the
// three colours where the PNG has them, clear elsewhere, for a level won and one that is not.
TEST(Picture, HoldsTheMarksOfDrawMarks)
{
    for (const char* level : {dead_end, "3\n100 100 25 25\n100 300 25 25\n400 300 25 25\n400 100 25 25\n600 500 25 25\n"}) {
        ScratchDir d;
        d.write("m.in", level);
        d.write("joker.jpg", joker());
        RunResult r = run_levelcheck({"--picture", "m.png", "m.in"}, d.path);
        ASSERT_LT(r.status, 2) << r.out << r.err;
        Picture p = decode(d.path + "/m.png");
        ASSERT_EQ(p.w, 800);
        std::vector<unsigned char> marks = draw_marks(sketch_text(level));
        ASSERT_EQ(marks.size(), size_t(800) * 600 * 4);
        int drawn = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                const unsigned char* m = &marks[(size_t(y) * 800 + x) * 4];
                Rgb c{m[0], m[1], m[2]};
                if (m[3] == 0) {
                    ASSERT_EQ(c, black) << "a clear pixel of the marks at " << x << ", " << y;
                    continue;
                }
                ASSERT_EQ(m[3], 255) << "at " << x << ", " << y;
                ASSERT_TRUE(c == way || c == plate || c == trap) << c << " at " << x << ", " << y;
                ASSERT_EQ(p.at(x, y), c) << "at " << x << ", " << y;
                drawn++;
            }
        EXPECT_GT(drawn, 1000);
        // Where no mark is, the frame: the exit's inside.
        EXPECT_TRUE(inside_is(p, level == dead_end ? SDL_Rect{400, 300, 25, 25} : SDL_Rect{600, 500, 25, 25}, exit_colour));
        keep_if_failed(d.path + "/m.png");
    }
}

// A level that cannot be won shows its four first moves and where each ends.
TEST(Picture, ShowsWhereTheFirstMovesOfAnUnwinnableLevelEnd)
{
    ScratchDir d;
    d.write("u.in", "3\n100 100 25 25\n100 300 25 25\n400 300 25 25\n400 100 25 25\n600 500 25 25\n");
    d.write("joker.jpg", joker());
    RunResult r = run_levelcheck({"--picture", "u.png", "u.in"}, d.path);
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    Picture p = decode(d.path + "/u.png");
    ASSERT_EQ(p.w, 800);
    EXPECT_TRUE(way_between(p, 100, 0, 100, 300));  // Up to the loss line, Down to rest on (100, 300)
    EXPECT_TRUE(way_between(p, 0, 100, 400, 100));  // Left to the loss line, Right to rest on (400, 100)
    // A cross where Up and Left lose.
    EXPECT_TRUE(block_is(p, 104, 4, 3, 3, way));
    EXPECT_TRUE(block_is(p, 4, 104, 3, 3, way));
    // No more than the first moves: nothing of the slides from the places they rest on.
    EXPECT_FALSE(p.at(250, 300) == way);
    EXPECT_FALSE(p.at(400, 200) == way);
    // Every resting place is a dead end here.
    for (SDL_Rect o : {SDL_Rect{100, 300, 25, 25}, SDL_Rect{400, 300, 25, 25}, SDL_Rect{400, 100, 25, 25}}) {
        EXPECT_TRUE(block_is(p, o.x - 4, o.y + 10, 2, 5, trap)) << o.x << ", " << o.y;
        EXPECT_TRUE(inside_is(p, o, obstacle)) << o.x << ", " << o.y;
    }
    EXPECT_TRUE(inside_is(p, {600, 500, 25, 25}, exit_colour));
    keep_if_failed(d.path + "/u.png");
}

// The way of a box that leaves the window and comes back round its 16-bit x is drawn where it
// is on the window; the box, drawn clipped away to nothing, is not there at all.
TEST(Picture, FollowsTheWayRoundAsTheGameClipsIt)
{
    ScratchDir d;
    d.write("w.in", "1\n900 300 25 25\n780 550 100 100\n300 300 25 25\n");
    RunResult r = run_levelcheck({"--picture", "w.png", "w.in"}, d.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    Picture p = decode(d.path + "/w.png");
    ASSERT_EQ(p.w, 800);
    EXPECT_TRUE(way_between(p, 1, 300, 300, 300));
    EXPECT_FALSE(p.at(400, 300) == way);
    EXPECT_EQ(count_of(p, 0, 0, 800, 600, box), 0);
    // The obstacle reaching past the window's corner is drawn to its edge.
    EXPECT_TRUE(block_is(p, 780, 550, 20, 50, obstacle));
    EXPECT_TRUE(inside_is(p, {300, 300, 25, 25}, exit_colour));
    keep_if_failed(d.path + "/w.png");
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    const char* in_err;
};

std::ostream& operator<<(std::ostream& o, const Refusal& c)
{
    return o << c.name;
}

const Refusal refusals[] = {
    {"TwoFiles", {"--picture", "p.png", "a.in", "a.in"}, "levelcheck: --picture draws one level: name one FILE\n"},
    {"NoOutput", {"a.in", "--picture"}, "levelcheck: --picture needs the name of the PNG file to write\n"},
    {"FolderMissing", {"--picture", "nowhere/p.png", "a.in"}, "a.in: cannot write the picture nowhere/p.png: No such file or directory\n"},
    {"FileReadInPart", {"--picture", "p.png", "t.in"}, "t.in: the game would read only part of this file"},
    {"FileLargerThanTheLimit", {"--picture", "p.png", "big.in"}, "big.in: larger than 1 MiB, far more than any level; not read\n"},
    {"EndlessFile", {"--picture", "p.png", "/dev/zero"}, "/dev/zero: larger than 1 MiB, far more than any level; not read\n"},
};

class PictureRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(PictureRefused, IsStatusTwoAndLeavesNoPicture)
{
    ScratchDir d;
    d.write("a.in", dead_end);
    d.write("t.in", "1\n100 100 25 25\n400 100\n");
    d.write("big.in", std::string(dead_end) + std::string(file_limit, '\n'));
    RunResult r = run_levelcheck(GetParam().arguments, d.path);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(GetParam().in_err), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(d.path + "/p.png"));
}

INSTANTIATE_TEST_SUITE_P(Arguments, PictureRefused, ::testing::ValuesIn(refusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

} // namespace
