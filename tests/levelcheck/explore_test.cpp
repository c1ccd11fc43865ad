// The exploration on small levels whose every way through is known.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "explore.h"
#include "level.h"

namespace {

void incarca(const std::string& text)
{
    goleste_nivel();
    std::istringstream in(text);
    long long cerute = 0;
    int citite = citeste(in, &cerute);
    ASSERT_EQ(citite, cerute) << "the fixture itself must be a whole level";
}

std::string drumul(const Explorare& e)
{
    std::string s;
    for (int sageata : e.drum)
        s += (s.empty() ? "" : " ") + std::string(nume_sageata(sageata));
    return s;
}

struct Caz {
    const char* nume;
    const char* nivel;
    PlayOutcome start;
    bool castigabil;
    const char* drum;  // the shortest winning arrows
    int locuri;        // resting places reachable
    int pierd_prime;   // first moves that lose at once
    int capcane;       // wrong turns on the resting places of the shortest way
    int infundate;     // resting places from which the exit cannot be reached
};

std::ostream& operator<<(std::ostream& o, const Caz& c)
{
    return o << c.nume;
}

// The box is 25 x 25 at (100, 100) unless said otherwise; loss lines at x 0 and 775, y 0 and 575.
const Caz cazuri[] = {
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

class Exploration : public ::testing::TestWithParam<Caz> {};

TEST_P(Exploration, FindsEveryWayThrough)
{
    const Caz& c = GetParam();
    incarca(c.nivel);
    Explorare e = exploreaza();
    EXPECT_EQ(e.start, c.start);
    EXPECT_EQ(e.castigabil, c.castigabil);
    EXPECT_EQ(drumul(e), c.drum);
    EXPECT_EQ(int(e.locuri.size()), c.locuri);
    EXPECT_EQ(e.pierd_prime, c.pierd_prime);
    EXPECT_EQ(e.capcane, c.capcane);
    EXPECT_EQ(infundate(e), c.infundate);
    EXPECT_EQ(e.nesfarsite, 0);
}

TEST_P(Exploration, LeavesTheLevelAsItFoundIt)
{
    const Caz& c = GetParam();
    incarca(c.nivel);
    SDL_Rect p = patrat, o1 = obstacol[1], x = iesire;
    int k = n;
    Explorare prima = exploreaza();
    EXPECT_EQ(n, k);
    EXPECT_EQ(patrat.x, p.x);
    EXPECT_EQ(patrat.y, p.y);
    EXPECT_EQ(patrat.w, p.w);
    EXPECT_EQ(obstacol[1].x, o1.x);
    EXPECT_EQ(iesire.x, x.x);
    EXPECT_EQ(iesire.w, x.w);
    // And so a second look sees the same level.
    Explorare a_doua = exploreaza();
    EXPECT_EQ(drumul(a_doua), drumul(prima));
    EXPECT_EQ(a_doua.locuri.size(), prima.locuri.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, Exploration, ::testing::ValuesIn(cazuri),
                         [](const ::testing::TestParamInfo<Caz>& i) { return std::string(i.param.nume); });

// The way is walked frame by frame: each slide takes as many frames as pixels it covers.
TEST(ExplorationFrames, SlidesTakeOneFramePerPixel)
{
    incarca("1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n");
    Explorare e = exploreaza();
    ASSERT_EQ(e.prime[3].capat, Odihna);
    EXPECT_EQ(e.prime[3].cadre, 300);
    ASSERT_EQ(e.locuri.size(), 1u);
    EXPECT_EQ(e.locuri[0].mutari[2].capat, Castig);
    EXPECT_EQ(e.locuri[0].mutari[2].cadre, 200);
    // Up from the start loses when the box's y reaches 0.
    EXPECT_EQ(e.prime[0].capat, Pierdere);
    EXPECT_EQ(e.prime[0].cadre, 100);
}

TEST(ExplorationFrames, WrapRoundIsFollowedToTheEnd)
{
    incarca("0\n900 300 25 25\n300 300 25 25\n");
    Explorare e = exploreaza();
    ASSERT_EQ(e.prime[3].capat, Castig);
    // 900 up to 32767, one more wraps to -32768, drawing moves it to 0 and that frame's step
    // to 1, then on to 300.
    EXPECT_EQ(e.prime[3].cadre, (32767 - 900) + 1 + 1 + 299);
    EXPECT_LT(e.prime[3].cadre, cadre_max);
}

TEST(ExplorationFrames, RestingPlaceKeepsTheBoxAsDrawn)
{
    // The box's width reaches past the right edge and is clipped on the first frame.
    incarca("1\n770 100 40 25\n770 300 25 25\n100 300 25 25\n");
    Explorare e = exploreaza();
    ASSERT_EQ(e.locuri.size(), 1u);
    EXPECT_EQ(e.locuri[0].patrat.x, 770);
    EXPECT_EQ(e.locuri[0].patrat.y, 300);
    EXPECT_EQ(e.locuri[0].patrat.w, 30);
    EXPECT_EQ(drumul(e), "Down Left");
}

} // namespace
