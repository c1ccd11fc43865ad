// The slide by leaps against the slide frame by frame: the same end, the same frame, the same box
// to the clipped pixel, on slides whose answers are known, on thousands of random ones, and the
// same explorations and reports on random levels and on every level file the project keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "level.h"
#include "levelcheck.h"
#include "ways.h"

namespace {

std::string rect_fields(const SDL_Rect& r)
{
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
}

// One slide both ways from the level state as it stands; the leap's Move, and the first way the
// two differ in words (empty when none). Leaves the level state where the leap left it.
std::string both_ways(int arrow, int primul, Move& leapt)
{
    LevelState from = save_level();
    Move framed;
    {
        EveryFrame oracle;
        framed = slide(arrow, primul);
    }
    LevelState framed_end = save_level();
    restore_level(from);
    leapt = leap(arrow, primul);
    std::string d;
    if (leapt.end != framed.end || leapt.frames != framed.frames)
        d = "end " + std::to_string(leapt.end) + " after " + std::to_string(leapt.frames) + " frames, every frame gives " +
            std::to_string(framed.end) + " after " + std::to_string(framed.frames);
    else if (!same_level(save_level(), framed_end))
        d = "the box left at " + rect_fields(patrat) + ", every frame leaves it at " + rect_fields(framed_end.patrat) +
            " (or an obstacle or the exit differs)";
    return d;
}

struct SlideCase {
    const char* name;
    const char* nivel; // read as the game reads it; the slide starts from there, no frame before
    int primul, arrow;
    SlideEnd end;
    long frames;
    SDL_Rect box; // where the slide leaves it
};

std::ostream& operator<<(std::ostream& o, const SlideCase& c)
{
    return o << c.name;
}

const int up = 0, left = 1, down = 2, right = 3;

const SlideCase slide_cases[] = {
    {"RestsOnTheCornerInLine", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", 0, right, Rests, 300, {400, 100, 25, 25}},
    {"PassesACornerOnePixelOff", "1\n100 100 25 25\n400 101 25 25\n400 300 25 25\n", 0, right, Loses, 675, {775, 100, 25, 25}},
    {"RestsOnTheNearerOfTwo", "2\n100 300 25 25\n100 100 25 25\n100 200 25 25\n700 700 25 25\n", 0, up, Rests, 100,
     {100, 200, 25, 25}},
    {"ExitOnTheLossLineWins", "0\n100 100 25 25\n0 100 25 25\n", 0, left, Wins, 100, {0, 100, 25, 25}},
    {"ObstacleOnTheLossLineLoses", "1\n100 100 25 25\n100 575 25 25\n400 300 25 25\n", 0, down, Loses, 475, {100, 575, 25, 25}},
    {"ObstacleOnTheExitWins", "1\n100 100 25 25\n100 400 25 25\n100 400 25 25\n", 0, down, Wins, 300, {100, 400, 25, 25}},
    // 900 up to 32767, round to -32768, the clip takes it to 0 and the step to 1, on to 300.
    {"WrapsRoundRightOntoTheExit", "0\n900 300 25 25\n300 300 25 25\n", 0, right, Wins, 32168, {300, 300, 0, 25}},
    {"WrapsRoundDownOntoTheLossLine", "0\n100 700 25 25\n400 100 25 25\n", 0, down, Loses, 32643, {100, 575, 25, 0}},
    {"WrapsRoundOntoACornerAtOne", "1\n900 300 25 25\n1 300 25 25\n400 100 25 25\n", 0, right, Rests, 31869, {1, 300, 0, 25}},
    // Past x 0 the clip never lets it come back: it steps round and never reaches 0.
    {"WrapsRoundPastACornerAtZero", "1\n900 300 25 25\n0 300 25 25\n400 100 25 25\n", 0, right, Loses, 32643, {775, 300, 0, 25}},
    // Each frame's clip cuts the width at the window's edge as the box nears it.
    {"TheClipCutsTheWidthOnTheWay", "0\n700 100 60 25\n400 300 25 25\n", 0, right, Loses, 75, {775, 100, 26, 25}},
    {"TheClipCutsTheHeightOnTheWay", "0\n100 500 25 90\n400 300 25 25\n", 0, down, Loses, 75, {100, 575, 25, 26}},
    // Left from x 0: the step takes it to -1, the clip back to 0, the width shrinking a pixel a
    // frame until none is left; then every frame is the one before.
    {"LeftFromTheLossLineNeverEnds", "1\n0 100 25 25\n0 100 25 25\n400 300 25 25\n", 1, left, Endless, max_frames,
     {-1, 100, 0, 25}},
    {"UpFromAboveTheWindowNeverEnds", "0\n100 -30 25 25\n400 100 25 25\n", 0, up, Endless, max_frames, {100, -1, 25, 0}},
    {"DownFromAboveTheWindow", "0\n100 -30 25 25\n400 100 25 25\n", 0, down, Loses, 575, {100, 575, 25, 0}},
    {"NoArrowOffACorner", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", 1, right, Rests, 1, {100, 100, 25, 25}},
    {"FreeMoveFromAnywhere", "0\n123 456 25 25\n400 100 25 25\n", 0, left, Loses, 123, {0, 456, 25, 25}},
};

class Leap : public ::testing::TestWithParam<SlideCase> {};

TEST_P(Leap, EndsWhereEveryFrameEnds)
{
    const SlideCase& c = GetParam();
    load(c.nivel);
    SavedLevel kept;
    Move m;
    std::string d = both_ways(c.arrow, c.primul, m);
    EXPECT_EQ(d, "");
    EXPECT_EQ(m.end, c.end);
    EXPECT_EQ(m.frames, c.frames);
    EXPECT_EQ(rect_fields(patrat), rect_fields(c.box));
}

INSTANTIATE_TEST_SUITE_P(Slides, Leap, ::testing::ValuesIn(slide_cases),
                         [](const ::testing::TestParamInfo<SlideCase>& i) { return std::string(i.param.name); });

// Random levels whose pieces share rows and columns often, and sit on the loss lines, off the
// window, at the ends of the 16-bit range, clipped, a few pixels off a line: the places where a
// leap could go wrong.
struct RandomLevels {
    std::mt19937 g;
    explicit RandomLevels(unsigned seed) : g(seed) {}

    int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }

    int coordinate(int loss)
    {
        const int edges[] = {0, 1, 24, 25, 100, 200, 300, 400, 500, loss - 1, loss, loss + 1, 790, 800, 900, 1000, 2000,
                             32766, 32767, -1, -30, -32768};
        if (pick(0, 3) > 0)
            return edges[pick(0, int(sizeof edges / sizeof edges[0]) - 1)];
        return pick(-50, 850);
    }

    int side()
    {
        const int sides[] = {0, 1, 25, 25, 25, 40, 90, 800, 65535};
        return pick(0, 4) > 0 ? sides[pick(0, int(sizeof sides / sizeof sides[0]) - 1)] : pick(0, 120);
    }

    std::string rect(int x, int y)
    {
        return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(side()) + " " + std::to_string(side()) + "\n";
    }

    // n obstacles; the box and the exit often on an obstacle's row or column.
    std::string level(int obstacles)
    {
        std::vector<std::pair<int, int>> corners;
        for (int k = 0; k < obstacles; k++)
            corners.push_back({coordinate(loss_x), coordinate(loss_y)});
        return with_box_and_exit(corners, {coordinate(loss_x), coordinate(loss_y)}, {coordinate(loss_x), coordinate(loss_y)});
    }

    // A level to explore: most corners on a few rows and columns of the field, so that the box
    // rests often and goes far; some on the loss lines, and some beyond the window's right and
    // bottom edges, where slides run round the 16-bit range. The box starts on those rows and
    // columns; in a level of three, half of them lie beyond the window, where the box may start.
    std::string field_level(int obstacles)
    {
        int xs[6], ys[6];
        bool beyond = pick(0, 2) == 0;
        for (int k = 0; k < 6; k++) {
            xs[k] = beyond && k < 3 ? 900 + 25 * pick(0, 8) : 25 * pick(1, 30);
            ys[k] = beyond && k < 3 ? 700 + 25 * pick(0, 8) : 25 * pick(1, 22);
        }
        auto along = [&](int* lines, int loss) {
            int roll = pick(0, 9);
            if (roll == 6)
                return lines[pick(0, 5)] + (pick(0, 1) ? 1 : -1) * pick(1, 24); // a near miss to be
            return roll < 7 ? lines[pick(0, 5)] : roll == 7 ? (pick(0, 1) ? 0 : loss) : pick(0, 1) ? 900 + 25 * pick(0, 8) : 32767;
        };
        std::vector<std::pair<int, int>> corners;
        for (int k = 0; k < obstacles; k++)
            corners.push_back({along(xs, loss_x), along(ys, loss_y)});
        return with_box_and_exit(corners, {xs[pick(0, 5)], ys[pick(0, 5)]}, {along(xs, loss_x), along(ys, loss_y)});
    }

    std::string with_box_and_exit(const std::vector<std::pair<int, int>>& corners, std::pair<int, int> box, std::pair<int, int> exit)
    {
        if (!corners.empty() && pick(0, 3) > 0) {
            const auto& o = corners[size_t(pick(0, int(corners.size()) - 1))];
            (pick(0, 1) ? exit.first : exit.second) = pick(0, 1) ? o.first : o.second;
        }
        std::string s = std::to_string(corners.size()) + "\n" + rect(box.first, box.second);
        for (const auto& c : corners)
            s += rect(c.first, c.second);
        return s + rect(exit.first, exit.second);
    }
};

// Thousands of single slides from random states: the box on an obstacle's corner or anywhere,
// the free move used or not, clipped by a first frame or not.
TEST(LeapAgainstEveryFrame, RandomSlides)
{
    RandomLevels r(20270103);
    for (int k = 0; k < 3000; k++) {
        std::string text = r.level(r.pick(0, obstacle_limit));
        SavedLevel kept;
        read_level_text(text); // not load: the level's own exploration both ways is RandomLevels' work
        if (r.pick(0, 1))
            first_frame();
        if (n > 0 && r.pick(0, 2) > 0) {
            const SDL_Rect& o = obstacol[r.pick(1, n)];
            patrat.x = o.x;
            patrat.y = o.y;
        }
        int arrow = r.pick(0, 3), primul = r.pick(0, 1);
        std::string start = rect_fields(patrat);
        Move m;
        std::string d = both_ways(arrow, primul, m);
        ASSERT_EQ(d, "") << "slide " << k << ": " << arrow_name(arrow) << " from " << start << ", primul " << primul << ", level\n"
                         << text;
    }
}

TEST(LeapAgainstEveryFrame, RandomLevels)
{
    RandomLevels r(1086832545);
    for (int k = 0; k < 400; k++) {
        std::string text = r.field_level(r.pick(0, obstacle_limit));
        EXPECT_EQ(ways_differ(text), "") << "level " << k << ":\n" << text;
    }
}

// Every level file the project keeps: the nine levels and the fuzz target's seeds.
TEST(LeapAgainstEveryFrame, EveryKeptLevelFile)
{
    int files = 0;
    for (const char* dir : {SLIDEBOX_DATA, SLIDEBOX_FUZZ_CORPUS})
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string path = entry.path().string();
            if (std::string(dir) == SLIDEBOX_DATA && entry.path().extension() != ".in")
                continue;
            std::string text;
            int error = 0;
            ASSERT_TRUE(read_file(path, text, error)) << path;
            EXPECT_EQ(ways_differ(text), "") << path;
            files++;
        }
    EXPECT_GE(files, 9 + 1);
}

} // namespace
