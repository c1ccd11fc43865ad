// What a reasoning player meets, on small levels built for one idea each: the way back from the
// exit forking, decoys the start never reaches, blockers one move short of the exit, traps that
// come close to the exit's row or column, and the places weighed beyond the way itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "level.h"
#include "levelcheck.h"

namespace {

std::string lines_of(const Exploration& e, const Reasoning& r)
{
    std::string s;
    for (const std::string& l : reasoning_lines(e, r))
        s += l + "\n";
    return s;
}

struct Case {
    const char* name;
    const char* nivel;
    int forks, decoys, blockers, tempting;
    int extra_forward, extra_backward;
    const char* says; // a line the author reads
};

std::ostream& operator<<(std::ostream& o, const Case& c)
{
    return o << c.name;
}

// Loss lines at x 0 and 775, y 0 and 575; every box 25 x 25.
const Case cases[] = {
    // Right, Right, Up, Right: one chain each way, no side branch.
    {"Chain", "2\n100 450 25 25\n500 450 25 25\n500 200 25 25\n700 200 25 25\n", 0, 0, 0, 0, 0, 0,
     "  way back from the exit: forks at 0 of 3 moves, where more than one corner slides onto the way; 0 backward decoys"},
    // Right, Down; the corner below the exit slides Up onto it too, and nothing ever leads there.
    {"Decoy", "2\n100 100 25 25\n400 100 25 25\n400 500 25 25\n400 300 25 25\n", 1, 1, 0, 0, 0, 1,
     "  move 2 (Down) onto the exit (400, 300) can come from obstacle 1 (400, 100) on the way, or obstacle 2 (400, 500), a decoy the "
     "start never reaches\n"},
    // Up, Right or Right, Up: the exit is reached from two places, both in reach.
    {"ForkReachedAnotherWay", "2\n100 300 25 25\n100 100 25 25\n400 300 25 25\n400 100 25 25\n", 1, 0, 0, 0, 1, 1,
     "can come from obstacle 1 (100, 100) on the way, or obstacle 2 (400, 300), reached another way\n"},
    // Up, then Right stops on the corner between the row's start and the exit: one more Right.
    {"Blocker", "2\n100 300 25 25\n100 100 25 25\n400 100 25 25\n600 100 25 25\n", 0, 0, 1, 0, 0, 0,
     "  blocker: from (100, 100) Right toward the exit rests on obstacle 2 (400, 100) first\n"},
    // Up, Right, Right: a branch each way, and the row's first corner is a blocker.
    {"SideBranchesBothWays", "3\n100 450 25 25\n500 450 25 25\n500 200 25 25\n100 200 25 25\n700 200 25 25\n", 1, 0, 1, 0, 1, 1,
     "  extra places: 1 forward, 1 backward, beyond the way's own 3\n"},
    // Left leads to a place 10 px under the exit's row: it looks like the way along it.
    {"TemptingTrapByRow", "3\n400 300 25 25\n400 100 25 25\n150 300 25 25\n150 110 25 25\n700 100 25 25\n", 0, 0, 0, 1, 1, 0,
     "  tempting trap: first move Left leads to (150, 110), 10 px off the exit's row\n"},
    // Left, Down, Right ends 25 px left of the exit's column: the farthest that still tempts.
    {"TemptingTrapByColumn", "4\n400 300 25 25\n400 100 25 25\n150 300 25 25\n150 500 25 25\n675 500 25 25\n700 100 25 25\n", 0, 0, 0, 1,
     1, 0, "  tempting trap: first move Left leads to (675, 500), 25 px off the exit's column\n"},
    // The same 30 px off: a trap, but one the eye passes by.
    {"TrapTooFarToTempt", "4\n400 300 25 25\n400 100 25 25\n150 300 25 25\n150 500 25 25\n670 500 25 25\n700 100 25 25\n", 0, 0, 0, 0, 1,
     0, "  tempting traps: 0 of 1 trap first move, whose region comes within 25 px of the exit's row or column\n"},
};

class Reason : public ::testing::TestWithParam<Case> {};

TEST_P(Reason, SeesWhatTheLevelWasBuiltFor)
{
    const Case& c = GetParam();
    load(c.nivel);
    Exploration e = explore();
    ASSERT_TRUE(e.winnable);
    Reasoning r = reason(e);
    EXPECT_EQ(r.forks, c.forks);
    EXPECT_EQ(r.decoys, c.decoys);
    EXPECT_EQ(int(r.blockers.size()), c.blockers);
    EXPECT_EQ(int(r.tempting.size()), c.tempting);
    EXPECT_EQ(r.extra_forward, c.extra_forward);
    EXPECT_EQ(r.extra_backward, c.extra_backward);
    EXPECT_EQ(r.extra, std::min(c.extra_forward, c.extra_backward));
    EXPECT_EQ(r.back.size(), e.solution.size()) << "one step back for every move of the way";
    std::string said = lines_of(e, r);
    EXPECT_NE(said.find(c.says), std::string::npos) << "missing: " << c.says << "\nin:\n" << said;
}

INSTANTIATE_TEST_SUITE_P(Ideas, Reason, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A decoy's slide is the game's: it goes through a block's body and on to the exit, and stops
// on a corner when one stands in its way.
TEST(ReasonDecoys, SlideAsTheGameDoes)
{
    // Under the exit a tall block, then the decoy: its slide Up goes through the block.
    load("3\n100 100 25 25\n400 100 25 25\n390 350 50 100\n400 500 25 25\n400 300 25 25\n");
    Reasoning r = reason(explore());
    EXPECT_EQ(r.decoys, 1);
    // A corner between it and the exit stops it there: no way in, no decoy.
    load("3\n100 100 25 25\n400 100 25 25\n400 400 25 25\n400 500 25 25\n400 300 25 25\n");
    Exploration e = explore();
    r = reason(e);
    EXPECT_EQ(r.decoys, 1) << "the corner between them slides onto the exit itself";
    ASSERT_EQ(r.back.front().from.size(), 2u);
    EXPECT_EQ(r.spots[r.back.front().from[1]].obstacle, 2);
}

// Only corners the box can rest on without the level ending count: none on a loss line, none on
// the exit's corner, and one for two obstacles that share a corner.
TEST(ReasonSpots, AreTheCornersABoxCanRestOn)
{
    load("5\n100 100 25 25\n400 100 25 25\n400 100 50 50\n400 575 25 25\n400 300 25 25\n0 300 25 25\n400 300 25 25\n");
    Reasoning r = reason(explore());
    ASSERT_EQ(r.spots.size(), 2u) << "the start and (400, 100)";
    EXPECT_EQ(r.spots[0].place, -2);
    EXPECT_EQ(r.spots[1].obstacle, 1);
    EXPECT_EQ(r.spots[1].place, 0);
    EXPECT_EQ(r.spots[1].back, 1);
    EXPECT_EQ(r.spots[0].back, 2);
}

// A corner beyond the loss lines counts only when the start reaches it, from off the field too.
TEST(ReasonSpots, BeyondTheLossLinesOnlyWhenReached)
{
    load("2\n100 100 25 25\n400 100 25 25\n900 300 25 25\n400 300 25 25\n");
    EXPECT_EQ(reason(explore()).spots.size(), 2u) << "the start and (400, 100); (900, 300) is never reached";
    load("1\n900 100 25 25\n900 300 25 25\n400 300 25 25\n");
    Exploration e = explore();
    Reasoning r = reason(e);
    ASSERT_EQ(r.spots.size(), 2u);
    EXPECT_EQ(r.spots[1].place, 0) << "Down from the start rests on it";
}

// A resting place in line with an exit beyond the loss line meets the line first: a blocker in
// a level no one can win, where the reasoning lines say nothing beyond the verdict's reasons.
TEST(ReasonBlockers, ALossLineFirst)
{
    load("1\n100 300 25 25\n100 100 25 25\n100 590 25 25\n");
    Exploration e = explore();
    ASSERT_FALSE(e.winnable);
    Reasoning r = reason(e);
    ASSERT_EQ(r.blockers.size(), 1u);
    EXPECT_EQ(r.blockers[0].arrow, 2);
    EXPECT_EQ(r.blockers[0].end, Loses);
    EXPECT_EQ(lines_of(e, r), "");
}

} // namespace

namespace {

struct DepthCase {
    const char* name;
    const char* nivel;
    bool winnable;
    int moves, forks, forward, backward, losing;
};

std::ostream& operator<<(std::ostream& o, const DepthCase& c)
{
    return o << c.name;
}

const DepthCase depth_cases[] = {
    // Right, Down: nothing else slides onto the way; three first moves lose, and three arrows on
    // (400, 100), whose Left slides on past the start, which is no obstacle.
    {"OneWayIn", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", true, 2, 0, 2, 2, 6},
    // Up, Right; Right, Up would do as well: the exit has two ways in, and each place is weighed.
    {"TwoWaysIn", "2\n100 300 25 25\n100 100 25 25\n400 300 25 25\n400 100 25 25\n", true, 2, 1, 3, 3, 5},
    {"CannotBeWon", "1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n", false, 0, 0, 0, 0, 0},
    {"WonOnTheFirstFrame", "0\n400 100 25 25\n400 100 25 25\n", false, 0, 0, 0, 0, 0},
    {"ReadOnlyInPart", "1\n100 100 25 25\n400 100\n", false, 0, 0, 0, 0, 0},
};

class Depth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(Depth, CountsWhatAThinkingPlayerWeighs)
{
    const DepthCase& c = GetParam();
    LevelDepth d = depth_text(c.nivel);
    EXPECT_EQ(d.winnable, c.winnable);
    EXPECT_EQ(d.moves, c.moves);
    EXPECT_EQ(d.forks, c.forks);
    EXPECT_EQ(d.forward, c.forward);
    EXPECT_EQ(d.backward, c.backward);
    EXPECT_EQ(d.losing, c.losing);
}

INSTANTIATE_TEST_SUITE_P(Levels, Depth, ::testing::ValuesIn(depth_cases),
                         [](const ::testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.name); });

// levelcheck's line says the numbers depth_text gives; a level that cannot be won has none.
TEST(DepthLine, SaysTheDepth)
{
    load(depth_cases[0].nivel);
    Exploration e = explore();
    EXPECT_NE(lines_of(e, reason(e)).find("  depth: 0 forks on the way back from the exit; 2 places to weigh forward and 2 backward, for a "
                                          "way of 2 moves; 6 arrows at the start and along the way that lose at once\n"),
              std::string::npos)
        << lines_of(e, reason(e));
    load(depth_cases[1].nivel);
    e = explore();
    EXPECT_NE(lines_of(e, reason(e)).find("  depth: 1 fork on the way back"), std::string::npos) << lines_of(e, reason(e));
    load(depth_cases[2].nivel);
    e = explore();
    EXPECT_EQ(lines_of(e, reason(e)).find("depth"), std::string::npos);
}

} // namespace
