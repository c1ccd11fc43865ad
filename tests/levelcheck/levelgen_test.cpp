// The level search as an author runs it: its arguments, what it finds when asked for a
// quality, and the same level for the same arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process.h"

namespace {

RunResult levelgen(const std::vector<std::string>& arguments, const std::string& dir)
{
    return run_program(LEVELGEN, arguments, dir);
}

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* says; // on standard error, before the usage
};

std::ostream& operator<<(std::ostream& o, const BadCase& c)
{
    return o << c.name;
}

const BadCase bad_cases[] = {
    {"NoArguments", {}, "MOVES is missing"},
    {"NotANumber", {"abc"}, "MOVES must be a whole number from 1 to 60, not \"abc\""},
    {"ZeroMoves", {"0"}, "MOVES must be a whole number from 1 to 60, not \"0\""},
    {"NegativeMoves", {"-3"}, "MOVES must be a whole number from 1 to 60, not \"-3\""},
    {"NumberWithText", {"5x"}, "MOVES must be a whole number from 1 to 60, not \"5x\""},
    {"TooManyObstacles", {"5", "1", "100", "21"}, "OBSTACLES must be a whole number from 0 to 20, not \"21\""},
    {"NoTries", {"5", "1", "0"}, "TRIES must be a whole number from 1 to 10000000"},
    {"SeedOutOfRange", {"5", "99999999999"}, "SEED must be a whole number"},
    {"TooManyArguments", {"5", "1", "100", "8", "9"}, "too many arguments"},
    {"UnknownOption", {"--fast", "5"}, "unknown option --fast"},
    {"OptionWithoutNumber", {"5", "--traps"}, "--traps needs a number from 0 to 4"},
    {"OptionOutOfRange", {"--traps", "5", "5"}, "--traps needs a number from 0 to 4"},
};

class LevelgenArguments : public ::testing::TestWithParam<BadCase> {};

TEST_P(LevelgenArguments, AreRefusedWithUsageAndStatusTwo)
{
    const BadCase& c = GetParam();
    ScratchDir d;
    RunResult r = levelgen(c.arguments, d.path);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(std::string("levelgen: ") + c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Bad, LevelgenArguments, ::testing::ValuesIn(bad_cases),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(Levelgen, HelpAndVersion)
{
    ScratchDir d;
    RunResult h = levelgen({"--help"}, d.path);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.rfind("usage: levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]\n", 0), 0u) << h.out;
    EXPECT_NE(h.out.find("--traps N"), std::string::npos);
    EXPECT_EQ(h.err, "");
    RunResult v = levelgen({"--version"}, d.path);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("levelgen ") + SLIDEBOX_VERSION + "\n");
}

TEST(Levelgen, SameArgumentsSameLevel)
{
    ScratchDir d;
    RunResult a = levelgen({"4", "11", "80", "10", "--traps", "1"}, d.path);
    RunResult b = levelgen({"4", "11", "80", "10", "--traps", "1"}, d.path);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    RunResult c = levelgen({"4", "12", "80", "10", "--traps", "1"}, d.path);
    EXPECT_NE(c.out, a.out) << "another seed, another level";
}

// Each quality asked for is in the level found, as levelcheck's analysis reads it.
struct AskCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> in_levelcheck;
};

std::ostream& operator<<(std::ostream& o, const AskCase& c)
{
    return o << c.name;
}

const AskCase ask_cases[] = {
    {"Trap", {"4", "3", "400", "10", "--traps", "1"}, {"winnable in 4 moves", ": a trap: rests on"}},
    {"BodyPass", {"3", "3", "400", "10", "--body", "1"}, {"winnable in 3 moves", "slides through the body of obstacle"}},
    {"NearMiss", {"3", "3", "600", "10", "--near", "1"}, {"winnable in 3 moves", "px off its line\n"}},
    {"Decoy", {"4", "3", "400", "10", "--decoys", "1"}, {"winnable in 4 moves", ", a decoy the start never reaches"}},
    {"Blocker", {"4", "3", "400", "10", "--blockers", "1"}, {"winnable in 4 moves", "  blocker: from ("}},
    {"TemptingTrap", {"4", "3", "400", "10", "--tempting", "1"}, {"winnable in 4 moves", "  tempting trap: first move "}},
    {"AllAReasonerMeets",
     {"6", "2", "2000", "--decoys", "2", "--blockers", "1", "--tempting", "1"},
     {"winnable in 6 moves", ", a decoy the start never reaches", "  blocker: from (", "  tempting trap: first move "}},
};

class LevelgenAsks : public ::testing::TestWithParam<AskCase> {};

TEST_P(LevelgenAsks, FindsWhatWasAskedFor)
{
    const AskCase& c = GetParam();
    ScratchDir d;
    RunResult g = levelgen(c.arguments, d.path);
    ASSERT_EQ(g.status, 0) << g.err;
    d.write("g.in", g.out);
    RunResult r = run_levelcheck({"g.in"}, d.path);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& s : c.in_levelcheck)
        EXPECT_NE(r.out.find(s), std::string::npos) << "missing: " << s << "\n" << r.out;
    EXPECT_EQ(r.out.find("too close to see"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Qualities, LevelgenAsks, ::testing::ValuesIn(ask_cases),
                         [](const ::testing::TestParamInfo<AskCase>& i) { return std::string(i.param.name); });

// Extra places asked for are there both ways, forward and backward.
TEST(Levelgen, FindsExtraPlacesBothWays)
{
    ScratchDir d;
    RunResult g = levelgen({"5", "3", "600", "12", "--extra", "2"}, d.path);
    ASSERT_EQ(g.status, 0) << g.err;
    d.write("g.in", g.out);
    RunResult r = run_levelcheck({"g.in"}, d.path);
    size_t at = r.out.find("  extra places: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    int forward = -1, backward = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "  extra places: %d forward, %d backward", &forward, &backward), 2) << r.out;
    EXPECT_GE(forward, 2) << r.out;
    EXPECT_GE(backward, 2) << r.out;
}

// Asked for what it cannot find, it says so, and what to try.
TEST(Levelgen, SaysWhatToTryWhenItFindsNothing)
{
    ScratchDir d;
    RunResult r = levelgen({"30", "1", "5", "3"}, d.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("levelgen: no level of 30 moves with all that was asked found in 5 tries"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("try more tries (say 20), another seed, fewer moves or fewer demands"), std::string::npos) << r.err;
}

} // namespace
