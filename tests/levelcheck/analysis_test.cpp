// What the analysis sees on small levels built for one idea each: traps, dead ends, bodies slid
// through, corners slid past, why a level cannot be won, and the random player.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "level.h"
#include "levelcheck.h"

namespace {

std::string lines_of(const Exploration& e, const Analysis& a)
{
    std::string s;
    for (const std::string& l : explain(e, a))
        s += l + "\n";
    return s;
}

struct Case {
    const char* name;
    const char* nivel;
    int traps;          // first moves into a region the exit cannot be reached from
    int dead;           // resting places the exit cannot be reached from
    int body, near, unfair; // on the shortest way: bodies slid through, corners slid past, of those under 10 px
    const char* says;   // a line the author reads
};

std::ostream& operator<<(std::ostream& o, const Case& c)
{
    return o << c.name;
}

// Loss lines at x 0 and 775, y 0 and 575; every box 25 x 25.
const Case cases[] = {
    // Up rests where Right then wins; Left rests where every arrow loses.
    {"TrapFirstMove", "2\n400 300 25 25\n400 100 25 25\n150 300 25 25\n700 100 25 25\n", 1, 1, 0, 0, 0,
     "  first move Left: a trap: rests on obstacle 2's corner (150, 300), which opens 1 resting place; the exit cannot be reached"},
    // Left leads to two places that send the box to and fro; Up to the way out.
    {"TrapOfTwoPlaces", "3\n400 300 25 25\n150 300 25 25\n150 500 25 25\n400 100 25 25\n650 100 25 25\n", 1, 2, 0, 0, 0,
     "which opens 2 resting places; the exit cannot be reached from any of them"},
    {"NoTrap", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", 0, 0, 0, 0, 0,
     "  first move Right: rests on obstacle 1's corner (400, 100), which opens 1 resting place; the exit can be reached\n"},
    // A block across the box's row, its corner off the row: the box slides through it.
    {"BodyPass", "2\n100 300 25 25\n300 250 100 100\n600 300 25 25\n600 100 25 25\n", 0, 0, 1, 0, 0,
     "  move 1 (Right) slides through the body of obstacle 1 (300, 250), 100 x 100: only corners stop the box\n"},
    // Sliding up into a square's body to rest on its corner, or off the one it rests on, is no pass.
    {"IntoAndOffTheRestingObstacle", "1\n700 300 25 25\n400 300 25 25\n400 100 25 25\n", 0, 0, 0, 0, 0, "first move Left: rests"},
    // A corner 10 px under the box's row, slid past.
    {"NearMiss", "2\n100 300 25 25\n400 310 25 25\n650 300 25 25\n650 100 25 25\n", 0, 0, 0, 1, 0,
     "  move 1 (Right) slides past the corner of obstacle 1 (400, 310), 25 x 25, 10 px off its line\n"},
    // 2 px: a near miss no eye can be asked to see.
    {"NearMissTooClose", "2\n100 300 25 25\n400 302 25 25\n650 300 25 25\n650 100 25 25\n", 0, 0, 0, 1, 1, "2 px off its line (under 10 px"},
    // A big block whose corner is 10 px above the row: its corner is what the eye meets.
    {"NearMissOfABigBlock", "2\n100 300 25 25\n400 290 100 100\n650 300 25 25\n650 100 25 25\n", 0, 0, 0, 1, 0, "10 px off its line"},
    // A column slid down past a corner 15 px to its left.
    {"NearMissAcross", "2\n300 100 25 25\n285 300 25 25\n300 500 25 25\n600 500 25 25\n", 0, 0, 0, 1, 0,
     "  move 1 (Down) slides past the corner of obstacle 1 (285, 300), 25 x 25, 15 px off its line"},
    // An obstacle on a loss line looks like a place to stop, and loses in the same frame.
    {"ObstacleOnALossLine", "1\n100 100 25 25\n100 575 25 25\n400 100 25 25\n", 0, 0, 0, 0, 0,
     "  first move Down: loses at once: it rests on obstacle 1's corner, on a loss line\n  first move Right: wins at once\n"},
    {"NoLineToTheExit", "1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n", 0, 1, 0, 0, 0,
     "  cannot be won: no resting place, nor the start, shares a row or a column with the exit's corner (600, 300)"},
    {"EveryFirstMoveLoses", "0\n100 100 25 25\n600 300 25 25\n", 0, 0, 0, 0, 0, "  cannot be won: every first move loses at once\n"},
    // The exit right of the window, on the row of a resting place: the slide meets x = 775 first.
    {"ExitBeyondALossLine", "1\n100 300 25 25\n100 100 25 25\n900 100 25 25\n", 0, 1, 0, 0, 0,
     "  cannot be won: 1 place shares a row or a column with the exit's corner (900, 100), but 1 slide toward it meets a loss line first"},
    // The only slide toward the exit rests on an obstacle on the loss line before it.
    {"ExitBehindALossLineObstacle", "1\n100 300 25 25\n100 575 25 25\n100 600 25 25\n", 0, 0, 0, 0, 0,
     "  cannot be won: every first move loses at once"},
};

class Analyse : public ::testing::TestWithParam<Case> {};

TEST_P(Analyse, SeesWhatTheLevelWasBuiltFor)
{
    const Case& c = GetParam();
    load(c.nivel);
    Exploration e = explore();
    Analysis a = analyse(e);
    EXPECT_EQ(a.trap_first_moves, c.traps);
    EXPECT_EQ(a.dead, c.dead);
    EXPECT_EQ(a.body_passes, c.body);
    EXPECT_EQ(a.near_misses, c.near);
    EXPECT_EQ(a.unfair_near_misses, c.unfair);
    EXPECT_EQ(a.why_not.kind == WhyNot::Winnable, e.winnable) << "reasons are given exactly when the level cannot be won";
    std::string said = lines_of(e, a);
    EXPECT_NE(said.find(c.says), std::string::npos) << "missing: " << c.says << "\nin:\n" << said;
}

// Why a level cannot be won, as a kind and its counts, whatever words explain makes of it.
TEST(AnalyseWhyNot, GivesTheKindAndItsCounts)
{
    struct WhyCase {
        const char* name;
        const char* nivel;
        WhyNot::Kind kind;
        int in_line, blocked, lost;
    };
    const WhyCase why_cases[] = {
        {"Winnable", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n", WhyNot::Winnable, 0, 0, 0},
        {"NoLineToTheExit", "1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n", WhyNot::NoneInLine, 0, 0, 0},
        {"EveryFirstMoveLoses", "0\n100 100 25 25\n600 300 25 25\n", WhyNot::EveryFirstMoveLoses, 0, 0, 0},
        {"ExitBeyondALossLine", "1\n100 300 25 25\n100 100 25 25\n900 100 25 25\n", WhyNot::InLineStopped, 1, 0, 1},
        // The start and the obstacle in the column of an exit below the loss line: the start's slide
        // down rests on the obstacle, the obstacle's meets y = 575.
        {"ExitBehindAnObstacle", "1\n100 100 25 25\n100 300 25 25\n100 700 25 25\n", WhyNot::InLineStopped, 2, 1, 1},
    };
    for (const WhyCase& c : why_cases) {
        load(c.nivel);
        Exploration e = explore();
        WhyNot w = analyse(e).why_not;
        EXPECT_EQ(w.kind, c.kind) << c.name;
        EXPECT_EQ(w.in_line, c.in_line) << c.name;
        EXPECT_EQ(w.blocked, c.blocked) << c.name;
        EXPECT_EQ(w.lost, c.lost) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ideas, Analyse, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(AnalysePasses, NamesTheMoveTheObstacleAndTheOffset)
{
    // Down, then Right through a tall block and past a corner 10 px above the row, then Up.
    load("4\n100 100 25 25\n100 400 25 25\n300 300 50 200\n500 390 25 25\n650 400 25 25\n650 250 25 25\n");
    Exploration e = explore();
    ASSERT_EQ(e.solution, (std::vector<int>{2, 3, 0}));
    Analysis a = analyse(e);
    ASSERT_EQ(a.passes.size(), 2u);
    EXPECT_EQ(a.passes[0].kind, Pass::Body);
    EXPECT_EQ(a.passes[0].move, 2);
    EXPECT_EQ(a.passes[0].obstacle, 2);
    EXPECT_EQ(a.passes[1].kind, Pass::NearMiss);
    EXPECT_EQ(a.passes[1].move, 2);
    EXPECT_EQ(a.passes[1].obstacle, 3);
    EXPECT_EQ(a.passes[1].offset, -10);
}

TEST(AnalyseFirstMoves, RegionsAndWhereTheyRest)
{
    load("3\n400 300 25 25\n150 300 25 25\n150 500 25 25\n400 100 25 25\n650 100 25 25\n");
    Exploration e = explore();
    Analysis a = analyse(e);
    EXPECT_EQ(a.first[0].end, Rests);
    EXPECT_EQ(a.first[0].obstacle, 3);
    EXPECT_EQ(a.first[0].region, 1);
    EXPECT_TRUE(a.first[0].exit_reachable);
    EXPECT_FALSE(a.first[0].trap);
    EXPECT_EQ(a.first[1].end, Rests);
    EXPECT_EQ(a.first[1].obstacle, 1);
    EXPECT_EQ(a.first[1].region, 2);
    EXPECT_TRUE(a.first[1].trap);
    EXPECT_EQ(a.first[2].end, Loses);
    EXPECT_EQ(a.first[3].end, Loses);
    // In a level no one can win, a first move that rests is no trap: there is no other choice.
    load("1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n");
    Exploration u = explore();
    Analysis b = analyse(u);
    EXPECT_EQ(b.first[3].end, Rests);
    EXPECT_FALSE(b.first[3].exit_reachable);
    EXPECT_FALSE(b.first[3].trap);
    std::string said = lines_of(u, b);
    EXPECT_NE(said.find("first move Right: rests on obstacle 1's corner (400, 100), which opens 1 resting place; the exit cannot be "
                        "reached from any of them\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("a trap"), std::string::npos) << said;
}

// The random player walks the exploration's moves: where every way but one loses at once it
// always wins; behind a first move that is half a trap it wins about half its games.
TEST(RandomPlayer, WinsWhatTheLevelLeavesItToWin)
{
    load("0\n100 300 25 25\n400 300 25 25\n");
    EXPECT_EQ(random_player_wins(explore(), 500, 60, 1), 1.0);

    load("2\n400 300 25 25\n400 100 25 25\n150 300 25 25\n700 100 25 25\n");
    Exploration e = explore();
    double share = random_player_wins(e, 4000, 60, 7);
    EXPECT_GT(share, 0.45);
    EXPECT_LT(share, 0.55);
    EXPECT_EQ(random_player_wins(e, 4000, 60, 7), share) << "the same seed plays the same games";
    EXPECT_EQ(random_player_wins(e, 4000, 1, 7), 0.0) << "no win takes a single press";

    load("1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n");
    EXPECT_EQ(random_player_wins(explore(), 500, 60, 1), 0.0);
}

// Far from the exit, with ways round and round: the presses allowed are what limits the wins.
TEST(RandomPlayer, MorePressesWinMore)
{
    // Down, Right, Up, Right, Down, Right, Up: seven presses, and a loop off every turn.
    load("8\n100 100 25 25\n100 500 25 25\n250 500 25 25\n250 100 25 25\n400 100 25 25\n400 500 25 25\n550 500 25 25\n"
         "550 100 25 25\n100 300 25 25\n700 100 25 25\n");
    Exploration e = explore();
    ASSERT_TRUE(e.winnable);
    double share = random_player_wins(e, 2000, 10, 1);
    EXPECT_GT(share, 0.0);
    EXPECT_LT(share, random_player_wins(e, 2000, 100, 1)) << "more presses, more wins";
}

// The random player's share is measured once, by analyse, and the text is made from it: what
// the analysis holds is what the author reads, and a search that does not ask does not play.
TEST(RandomPlayer, PlayedOnceByAnalyseAndReadByExplain)
{
    load("2\n400 300 25 25\n400 100 25 25\n150 300 25 25\n700 100 25 25\n");
    Exploration e = explore();
    Analysis a = analyse(e);
    ASSERT_TRUE(a.random_wins.has_value());
    EXPECT_EQ(*a.random_wins, random_player_wins(e, random_games, random_presses, random_seed));
    a.random_wins = 0.37;
    EXPECT_NE(lines_of(e, a).find("  random arrows (never one that loses at once) win 37% of games within 60 presses\n"),
              std::string::npos)
        << lines_of(e, a);
    Measures m;
    m.random_player = false;
    Analysis quick = analyse(e, m);
    EXPECT_FALSE(quick.random_wins.has_value());
    EXPECT_EQ(lines_of(e, quick).find("random arrows"), std::string::npos);
    EXPECT_EQ(quick.trap_first_moves, a.trap_first_moves) << "the rest is measured all the same";
    // A level no one can win is not played at random.
    load("1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n");
    EXPECT_FALSE(analyse(explore()).random_wins.has_value());
}

} // namespace

namespace {

// The random player as it was first written, on the standard library's engine, each press
// scanning the arrows: what the one the checker runs must give, game for game.
double random_player_as_written(const Exploration& e, int games, int presses, unsigned seed)
{
    if (e.start != Continue)
        return e.start == Won ? 1 : 0;
    std::mt19937 g(seed);
    int won = 0;
    for (int game = 0; game < games; game++) {
        int here = -1;
        for (int press = 0; press < presses; press++) {
            const Move* moves = here < 0 ? e.first_moves : e.places[size_t(here)].moves;
            int choices[4], k = 0;
            for (int s = 0; s < 4; s++)
                if (moves[s].end == Rests || moves[s].end == Wins)
                    choices[k++] = s;
            if (k == 0)
                break;
            const Move& m = moves[choices[g() % unsigned(k)]];
            if (m.end == Wins) {
                won++;
                break;
            }
            here = m.place;
        }
    }
    return games > 0 ? double(won) / games : 0;
}

TEST(RandomPlayer, DrawsTheStandardEnginesNumbers)
{
    // The standard's own check: the 10,000th number of a default-seeded std::mt19937.
    EXPECT_EQ(mersenne_twister_number(5489, 9999), 4123659995u);
    for (uint32_t seed : {0u, 1u, 7u, 20261219u, 4294967295u}) {
        std::mt19937 g(seed);
        long at = 0;
        for (long k : {0L, 1L, 623L, 624L, 625L, 1247L, 5000L, 123457L}) {
            g.discard(static_cast<unsigned long long>(k - at));
            EXPECT_EQ(mersenne_twister_number(seed, k), uint32_t(g())) << "seed " << seed << ", number " << k;
            at = k + 1;
        }
    }
}

// Levels where presses end in dead ends that never stop (whose games are passed over), in dead
// ends that do, in places with no arrow left, and in wins, with the seeds and lengths the checker and levelgen use.
TEST(RandomPlayer, PlaysTheGamesAsFirstWritten)
{
    std::vector<std::string> levels;
    for (int k = 1; k <= 9; k++) {
        std::string text;
        int error = 0;
        read_file(std::string(SLIDEBOX_DATA) + "/nivel" + std::to_string(k) + ".in", text, error);
        levels.push_back(text);
    }
    levels.push_back("3\n100 100 25 25\n400 100 25 25\n100 500 25 25\n300 500 25 25\n400 300 25 25\n"); // a loop beside the way
    levels.push_back("2\n400 300 25 25\n400 100 25 25\n150 300 25 25\n700 100 25 25\n");
    levels.push_back("1\n100 100 25 25\n100 575 25 25\n400 300 25 25\n"); // every arrow loses
    // Right wins; Down rests below, from where only Right, round the 16 bits, rests, on a corner
    // whose every arrow loses: a dead end whose games stop short of their presses.
    levels.push_back("2\n900 200 25 25\n900 300 25 25\n100 300 25 25\n300 200 25 25\n");
    for (const std::string& text : levels) {
        SavedLevel kept;
        read_level_text(text);
        Exploration e = explore();
        for (unsigned seed : {1u, 2u, 99u})
            for (int presses : {1, 7, 60})
                EXPECT_EQ(random_player_wins(e, 700, presses, seed), random_player_as_written(e, 700, presses, seed))
                    << "seed " << seed << ", " << presses << " presses, level\n"
                    << text;
    }
}

// Maps of resting places made up at random, of 1 to 200 places: the checker plays their games a
// few presses at a time from tables, on numbers kept as remainders a twist at a time, so every
// mix of arrow counts (1 to 4), every length of those runs, a game ending inside a run or in the
// presses left after the last whole one, and games spanning twists must give the very games.
TEST(RandomPlayer, PlaysMadeUpMapsAsFirstWritten)
{
    std::mt19937 g(20270103);
    auto pick = [&g](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    for (int map = 0; map < 300; map++) {
        Exploration e;
        e.places.resize(size_t(pick(1, map % 10 == 0 ? 200 : 20)));
        int loses = pick(0, 6), wins = pick(0, 30), most = pick(1, 4); // in tenths, and the arrows a place may keep
        auto moves = [&](Move* m) {
            for (int s = 0; s < 4; s++) {
                int roll = pick(0, 99);
                m[s].end = s >= most || roll < loses * 10 ? Loses : roll < loses * 10 + wins ? Wins : Rests;
                m[s].place = pick(0, int(e.places.size()) - 1);
            }
        };
        moves(e.first_moves);
        for (Place& l : e.places)
            moves(l.moves);
        for (unsigned seed : {1u, unsigned(map)})
            for (int presses : {1, 2, 3, 5, 8, 60, 61})
                ASSERT_EQ(random_player_wins(e, 150, presses, seed), random_player_as_written(e, 150, presses, seed))
                    << "map " << map << ", seed " << seed << ", " << presses << " presses";
    }
}

} // namespace
