// The exploration on small levels whose every way through is known.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "level.h"
#include "levelcheck.h"

namespace {

std::string solution_of(const Exploration& e)
{
    std::string s;
    for (int arrow : e.solution)
        s += (s.empty() ? "" : " ") + std::string(arrow_name(arrow));
    return s;
}

struct Case {
    const char* name;
    const char* nivel;
    PlayOutcome start;
    bool winnable;
    const char* solution;  // the shortest winning arrows
    int places;        // resting places reachable
    int first_moves_lost;   // first moves that lose at once
    int wrong_turns;       // wrong turns on the resting places of the shortest way
    int dead_places;     // resting places from which the exit cannot be reached
};

std::ostream& operator<<(std::ostream& o, const Case& c)
{
    return o << c.name;
}

// The box is 25 x 25 at (100, 100) unless said otherwise; loss lines at x 0 and 775, y 0 and 575.
const Case cases[] = {
    // Right rests on the obstacle; from there only Down reaches the exit.
    {"Example", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", Continue, true, "Right Down", 1, 3, 3, 0},
    // The exit is on no line the box can slide along.
    {"Unwinnable", "1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n", Continue, false, "", 1, 3, 0, 1},
    // No obstacle at all: the free first move is the only move there is.
    {"FreeFirstMoveAlone", "0\n100 100 25 25\n400 100 25 25\n", Continue, true, "Right", 0, 3, 0, 0},
    // The box stops on the obstacle's corner before the exit further along the same line.
    {"ExitBehindObstacleCorner", "1\n100 100 25 25\n300 100 25 25\n500 100 25 25\n", Continue, true, "Right Right", 1, 3, 3, 0},
    // The exit further along Up is reached in one; the way round by Up, Right, Down takes three.
    {"ShortestOfTwoWays", "2\n100 300 25 25\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", Continue, true, "Right", 2, 2, 0, 0},
    // Right then Down wins; Down, Right, Up, Left reaches the exit along another line, later.
    {"NearerOfTwoWinningPlaces", "4\n100 100 25 25\n400 100 25 25\n100 500 25 25\n700 500 25 25\n700 300 25 25\n400 300 25 25\n",
     Continue, true, "Right Down", 4, 2, 3, 0},
    // Down leads into a loop of two obstacles that never reaches the exit.
    {"DeadEndBesideTheWay", "3\n100 100 25 25\n400 100 25 25\n100 500 25 25\n300 500 25 25\n400 300 25 25\n", Continue, true,
     "Right Down", 3, 2, 3, 2},
    // Three obstacles the box can go round and round, and no exit on their lines.
    {"LoopWithoutExit", "3\n100 100 25 25\n100 300 25 25\n400 300 25 25\n400 100 25 25\n600 500 25 25\n", Continue, false, "", 3,
     2, 0, 3},
    {"StartOnLeftLossLine", "0\n0 100 25 25\n400 100 25 25\n", Lost, false, "", 0, 0, 0, 0},
    {"StartOnRightLossLine", "0\n775 100 25 25\n400 100 25 25\n", Lost, false, "", 0, 0, 0, 0},
    {"StartOnTopLossLine", "0\n100 0 25 25\n100 400 25 25\n", Lost, false, "", 0, 0, 0, 0},
    {"StartOnBottomLossLine", "0\n100 575 25 25\n100 400 25 25\n", Lost, false, "", 0, 0, 0, 0},
    {"StartOnExitCorner", "1\n100 100 25 25\n400 100 25 25\n100 100 25 25\n", Won, true, "", 0, 0, 0, 0},
    // The exit is tested before the loss lines, so an exit on one wins.
    {"ExitOnLossLineWins", "0\n100 100 25 25\n0 100 25 25\n", Continue, true, "Left", 0, 3, 0, 0},
    // Drawing moves an exit that starts left of the screen to x = 0, onto the box's line.
    {"ClippedExitMovedOntoTheLine", "0\n100 300 25 25\n-40 300 25 25\n", Continue, true, "Left", 0, 3, 0, 0},
    // Drawing moves a box that starts above the screen to y = 0, a loss line.
    {"ClippedBoxMovedOntoLossLine", "0\n100 -30 25 25\n400 100 25 25\n", Lost, false, "", 0, 0, 0, 0},
    // Off the right edge, Right runs the box's x round through 32767, drawing pulls it back to
    // x = 0 and it comes in from the left onto the exit.
    {"BoxWrapsRoundTheScreen", "0\n900 300 25 25\n300 300 25 25\n", Continue, true, "Right", 0, 3, 0, 0},
    // An obstacle on a loss line: the box rests there and loses in the same step.
    {"ObstacleOnLossLine", "1\n100 100 25 25\n100 575 25 25\n400 300 25 25\n", Continue, false, "", 0, 4, 0, 0},
};

class Explore : public ::testing::TestWithParam<Case> {};

TEST_P(Explore, FindsEveryWayThrough)
{
    const Case& c = GetParam();
    load(c.nivel);
    Exploration e = explore();
    EXPECT_EQ(e.start, c.start);
    EXPECT_EQ(e.winnable, c.winnable);
    EXPECT_EQ(solution_of(e), c.solution);
    EXPECT_EQ(int(e.places.size()), c.places);
    EXPECT_EQ(e.first_moves_lost, c.first_moves_lost);
    EXPECT_EQ(e.wrong_turns, c.wrong_turns);
    EXPECT_EQ(dead_places(e), c.dead_places);
    EXPECT_EQ(e.endless, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, Explore, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The way is walked frame by frame: each slide takes as many frames as pixels it covers.
TEST(ExplorationFrames, SlidesTakeOneFramePerPixel)
{
    load("1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n");
    Exploration e = explore();
    ASSERT_EQ(e.first_moves[3].end, Rests);
    EXPECT_EQ(e.first_moves[3].frames, 300);
    ASSERT_EQ(e.places.size(), 1u);
    EXPECT_EQ(e.places[0].moves[2].end, Wins);
    EXPECT_EQ(e.places[0].moves[2].frames, 200);
    // Up from the start loses when the box's y reaches 0.
    EXPECT_EQ(e.first_moves[0].end, Loses);
    EXPECT_EQ(e.first_moves[0].frames, 100);
}

TEST(ExplorationFrames, WrapRoundIsFollowedToTheEnd)
{
    load("0\n900 300 25 25\n300 300 25 25\n");
    Exploration e = explore();
    ASSERT_EQ(e.first_moves[3].end, Wins);
    // 900 up to 32767, one more wraps to -32768, drawing moves it to 0 and that frame's step
    // to 1, then on to 300.
    EXPECT_EQ(e.first_moves[3].frames, (32767 - 900) + 1 + 1 + 299);
    EXPECT_LT(e.first_moves[3].frames, max_frames);
}

TEST(ExplorationFrames, RestingPlaceKeepsTheBoxAsDrawn)
{
    // The box's width reaches past the right edge and is clipped on the first frame.
    load("1\n770 100 40 25\n770 300 25 25\n100 300 25 25\n");
    Exploration e = explore();
    ASSERT_EQ(e.places.size(), 1u);
    EXPECT_EQ(e.places[0].patrat.x, 770);
    EXPECT_EQ(e.places[0].patrat.y, 300);
    EXPECT_EQ(e.places[0].patrat.w, 30);
    EXPECT_EQ(solution_of(e), "Down Left");
}

// One slide replayed frame by frame: the observer sees the level after every step, as the game
// has it then, and the slide leaves the level where it ended.
TEST(Slide, ShowsEveryFrameAndEndsWhereTheSlideEnds)
{
    load("1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n");
    SavedLevel kept; // its screen, the window's bounds, is all a slide needs
    std::vector<SDL_Rect> seen;
    auto record = [&] { seen.push_back(patrat); };
    Move right = slide(3, 0, record);
    EXPECT_EQ(right.end, Rests);
    EXPECT_EQ(right.frames, 300);
    ASSERT_EQ(seen.size(), 300u);
    for (size_t k = 0; k < seen.size(); k++)
        ASSERT_TRUE(seen[k].x == 101 + int(k) && seen[k].y == 100) << "frame " << k + 1 << ": " << seen[k].x << ", " << seen[k].y;
    EXPECT_EQ(patrat.x, 400);

    seen.clear();
    Move down = slide(2, 1, record);
    EXPECT_EQ(down.end, Wins);
    ASSERT_EQ(seen.size(), 200u);
    EXPECT_EQ(seen.back().y, 300);
    EXPECT_EQ(patrat.y, 300);

    // Off an obstacle's corner no arrow steers once the free move is used: the box stays and
    // the slide ends on its first frame.
    load("1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n");
    seen.clear();
    Move stuck = slide(3, 1, record);
    EXPECT_EQ(stuck.end, Rests);
    EXPECT_EQ(stuck.frames, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 100);
}

TEST(Slide, ShowsTheWrapRoundAsTheGameHasIt)
{
    load("0\n900 300 25 25\n300 300 25 25\n");
    SavedLevel kept; // its screen, the window's bounds, is all a slide needs
    std::vector<Sint16> x;
    Move m = slide(3, 0, [&] { x.push_back(patrat.x); });
    ASSERT_EQ(m.end, Wins);
    ASSERT_EQ(x.size(), size_t(m.frames));
    // 901 .. 32767, then round to -32768; the next frame's clip moves it to 0 and its step to 1.
    size_t top = 32767 - 900;
    ASSERT_GT(x.size(), top + 2);
    EXPECT_EQ(x[0], 901);
    EXPECT_EQ(x[top - 1], 32767);
    EXPECT_EQ(x[top], -32768);
    EXPECT_EQ(x[top + 1], 1);
    EXPECT_EQ(x.back(), 300);
}

} // namespace
