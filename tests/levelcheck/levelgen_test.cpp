// The level search as an author runs it: its arguments, what it finds when asked for a
// quality, and the same level for the same arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "levelcheck.h"
#include "presets.h"
#include "process.h"

namespace {

// The directory given here is where levelgen runs, so a bare file name among the arguments, such
// as "start.in", means a file the test has written there with ScratchDir::write.
RunResult levelgen(const std::vector<std::string>& arguments, const std::string& dir)
{
    return run_program(LEVELGEN, arguments, dir);
}

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* says; // on standard error, before the usage
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the struct's raw bytes.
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
    {"FromWithoutFile", {"5", "--from"}, "--from needs a file's name"},
    {"PinWithoutFrom", {"5", "--pin", "0"}, "--pin needs --from"},
    {"PinBeyondTheExit", {"5", "--from", "a.in", "--pin", "22"}, "--pin needs a number from 0 to 21"},
    {"PresetWithoutName", {"--preset"}, "--preset needs a preset's name"},
    {"UnknownPreset", {"--preset", "impossible", "5"}, "--preset needs a preset's name, as below"},
    {"PresetWithMoves", {"--preset", "easy", "5", "1"}, "with --preset, SEED is the one positional"},
    {"PresetWithABadSeed", {"--preset", "easy", "x"}, "SEED must be a whole number"},
    {"ANumberThatClearsTheTerminal", {"8\033[2J"}, "MOVES must be a whole number from 1 to 60, not \"8\\x1b[2J\""},
    {"AnOptionThatClearsTheTerminal", {"--\033]0;title\007", "5"}, "unknown option \"--\\x1b]0;title\\x07\""},
    {"DayWithoutDate", {"--day"}, "--day takes a date, YYYY-MM-DD, and nothing else"},
    {"DayWithMore", {"--day", "2027-01-03", "--traps", "1"}, "--day takes a date, YYYY-MM-DD, and nothing else"},
    {"DayAfterOptions", {"5", "--day"}, "--day takes a date, YYYY-MM-DD, and nothing else"},
    {"DayAsANumber", {"--day", "20270103"}, "--day needs a date, YYYY-MM-DD, not \"20270103\""},
    {"DayWithoutZeros", {"--day", "2027-1-3"}, "--day needs a date, YYYY-MM-DD, not \"2027-1-3\""},
    {"DayWithASign", {"--day", "2027-+1-03"}, "--day needs a date, YYYY-MM-DD, not \"2027-+1-03\""},
    {"DayOfNoMonth", {"--day", "2027-13-01"}, "--day needs a date, YYYY-MM-DD, not \"2027-13-01\""},
    {"DayBeyondTheMonth", {"--day", "2027-04-31"}, "--day needs a date, YYYY-MM-DD, not \"2027-04-31\""},
    {"LeapDayOfNoLeapYear", {"--day", "2100-02-29"}, "--day needs a date, YYYY-MM-DD, not \"2100-02-29\""},
    {"ADayThatClearsTheTerminal", {"--day", "\033[2J"}, "--day needs a date, YYYY-MM-DD, not \"\\x1b[2J\""},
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
    EXPECT_EQ(r.err.find_first_of("\033\007"), std::string::npos) << "a control character on stderr";
    EXPECT_NE(r.err.find("usage: levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]"), std::string::npos) << r.err;
}

// The name of each row becomes part of a test's name, so it must be unique in the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Bad, LevelgenArguments, ::testing::ValuesIn(bad_cases),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(Levelgen, HelpAndVersion)
{
    ScratchDir d;
    RunResult h = levelgen({"--help"}, d.path);
    EXPECT_EQ(h.status, 0);
    // With 0 as its last argument rfind looks at the start of the text alone, so this asks that
    // the help begins with the usage line, not that it holds it somewhere.
    EXPECT_EQ(h.out.rfind("usage: levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]\n", 0), 0u) << h.out;
    EXPECT_NE(h.out.find("--traps N"), std::string::npos);
    EXPECT_EQ(h.err, "");
    RunResult v = levelgen({"--version"}, d.path);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("levelgen ") + SLIDEBOX_VERSION + "\n");
}

// The level of the day: the day's preset with the date as YYYYMMDD for its seed, the same on
// every run; leap days where the calendar has them.
TEST(Levelgen, DayIsThePresetSeededByTheDate)
{
    ScratchDir d;
    const std::pair<const char*, const char*> days[] = {{"2027-01-03", "20270103"}, {"2028-02-29", "20280229"}, {"2000-02-29", "20000229"}};
    for (const auto& [date, seed] : days) {
        RunResult day = levelgen({"--day", date}, d.path);
        ASSERT_EQ(day.status, 0) << date << ": " << day.err;
        RunResult preset = levelgen({"--preset", day_preset, seed}, d.path);
        EXPECT_EQ(day.out, preset.out) << date;
        EXPECT_EQ(levelgen({"--day", date}, d.path).out, day.out) << date;
    }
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

// A level levelgen found, and what levelcheck says of it.
struct Found {
    std::string level, report;
};

Found find(const std::vector<std::string>& arguments)
{
    ScratchDir d;
    RunResult g = levelgen(arguments, d.path);
    EXPECT_EQ(g.status, 0) << g.err;
    d.write("g.in", g.out);
    RunResult r = run_levelcheck({"g.in"}, d.path);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("too close to see"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  unfair: "), std::string::npos) << g.out << r.out;
    return {g.out, r.out};
}

// Counts the report's lines that hold s and do not hold but_not. The default is a control
// character that printed text does not contain, so it rules out no line; an empty string would not
// do, as it is found in every line and the count would stay 0.
int lines_with(const Found& f, const std::string& s, const std::string& but_not = "\x01")
{
    std::istringstream in(f.report);
    int k = 0;
    for (std::string l; std::getline(in, l);)
        k += l.find(s) != std::string::npos && l.find(but_not) == std::string::npos;
    return k;
}

// The number right after `after` in the report, or -1.
int number_after(const Found& f, const std::string& after)
{
    size_t at = f.report.find(after);
    // atoi stops at the first character that is no digit, so text may follow the number directly,
    // as a percent sign or a word does.
    return at == std::string::npos ? -1 : std::atoi(f.report.c_str() + at + after.size());
}

int traps(const Found& f) { return lines_with(f, ": a trap: "); }
int dead_ends(const Found& f) { return number_after(f, "  dead ends: "); }
int bodies(const Found& f) { return lines_with(f, " slides through the body of obstacle "); }
// A corner passed at a distance the report calls too close is no fair near miss and is not
// counted.
int near_misses(const Found& f) { return lines_with(f, " slides past the corner of obstacle ", "too close"); }
int random_percent(const Found& f) { return number_after(f, "  random arrows (never one that loses at once) win "); }
int decoys(const Found& f) { return number_after(f, " corner slides onto the way; "); }
int blockers(const Found& f) { return lines_with(f, "  blocker: from "); }
int tempting(const Found& f) { return lines_with(f, "  tempting trap: first move "); }
// The lesser of the two directions, so a level has to offer enough both ways: 9 forward and 6
// backward count as 6. If either number is absent from the report the result is -1.
int extra_places(const Found& f) { return std::min(number_after(f, "  extra places: "), number_after(f, " forward, ")); }

// Measured on the level's own text. The first read takes the count and the box's four numbers, the
// loop then takes as many rectangles as the count says, and the exit after them stays unread. An
// obstacle is big when either side is over 25: 40 x 25 counts, 25 x 25 does not.
int big_obstacles(const Found& f)
{
    std::istringstream in(f.level);
    int n = 0, k = 0, x, y, w, h;
    in >> n >> x >> y >> w >> h;
    for (int i = 0; i < n && in >> x >> y >> w >> h; i++)
        k += w > 25 || h > 25;
    return k;
}

// Each option asks for more of a quality than the search finds without it, on the same
// arguments, and the level found has that many (for --random, at most that share).
struct AskCase {
    const char* name;
    std::vector<std::string> arguments; // MOVES SEED TRIES OBSTACLES
    const char* option;
    int asked;
    int (*measure)(const Found&);
    // Set where a lower number is the better one; it turns both comparisons in the test round.
    bool at_most = false;
};

std::ostream& operator<<(std::ostream& o, const AskCase& c)
{
    return o << c.name;
}

const AskCase ask_cases[] = {
    {"Traps", {"5", "3", "400", "10"}, "--traps", 2, traps},
    {"DeadEnds", {"5", "1", "400", "10"}, "--dead", 4, dead_ends},
    {"Bodies", {"5", "1", "400", "10"}, "--body", 2, bodies},
    {"NearMisses", {"3", "1", "600", "10"}, "--near", 2, near_misses},
    {"BigObstacles", {"5", "1", "400", "10"}, "--big", 3, big_obstacles},
    {"RandomArrows", {"3", "4", "400", "10"}, "--random", 40, random_percent, true},
    {"Decoys", {"5", "2", "400", "10"}, "--decoys", 3, decoys},
    {"Blockers", {"5", "2", "400", "10"}, "--blockers", 3, blockers},
    {"TemptingTraps", {"5", "1", "400", "10"}, "--tempting", 2, tempting},
    {"ExtraPlaces", {"5", "1", "400", "10"}, "--extra", 6, extra_places},
};

class LevelgenAsks : public ::testing::TestWithParam<AskCase> {};

TEST_P(LevelgenAsks, FindsMoreThanChanceGives)
{
    const AskCase& c = GetParam();
    std::vector<std::string> asking = c.arguments;
    // The option goes after the bare arguments, giving for the first row: 5 2 400 10 --traps 2.
    asking.insert(asking.end(), {c.option, std::to_string(c.asked)});
    Found chance = find(c.arguments), found = find(asking);
    int by_chance = c.measure(chance), got = c.measure(found);
    std::string moves = "winnable in " + c.arguments[0] + " moves";
    EXPECT_NE(found.report.find(moves), std::string::npos) << found.report;
    if (c.at_most) {
        // Equality counts as already found: for 40 asked, the plain level must be won by 41
        // percent or more and the asked one by 40 or less.
        EXPECT_GT(by_chance, c.asked) << "the search finds it without " << c.option << ": ask for less\n" << chance.report;
        EXPECT_LE(got, c.asked) << c.option << " " << c.asked << " is not in the level found:\n" << found.level << found.report;
    } else {
        EXPECT_LT(by_chance, c.asked) << "the search finds it without " << c.option << ": ask for more\n" << chance.report;
        EXPECT_GE(got, c.asked) << c.option << " " << c.asked << " is not in the level found:\n" << found.level << found.report;
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, LevelgenAsks, ::testing::ValuesIn(ask_cases),
                         [](const ::testing::TestParamInfo<AskCase>& i) { return std::string(i.param.name); });

// Two decoys, a blocker and a tempting trap at once, as a level author asks for them.
TEST(Levelgen, FindsAllAReasonerMeetsAtOnce)
{
    Found f = find({"8", "3", "--decoys", "2", "--blockers", "1", "--tempting", "1"});
    EXPECT_NE(f.report.find("winnable in 8 moves"), std::string::npos) << f.report;
    EXPECT_GE(decoys(f), 2) << f.report;
    EXPECT_GE(blockers(f), 1) << f.report;
    EXPECT_GE(tempting(f), 1) << f.report;
}

// The level's rectangles as lines "x y w h", the count's line left out.
std::vector<std::string> rectangles(const std::string& level)
{
    // Since the box comes first and the exit last, obstacle k stands at index k of the result.
    std::istringstream in(level);
    std::vector<std::string> r;
    std::string l;
    std::getline(in, l);
    while (std::getline(in, l))
        r.push_back(l);
    return r;
}

// Started from a level, the search judges that level first: one try gives it back when it has
// all that was asked. What --pin names stays where it was, whatever else moves.
TEST(Levelgen, StartsFromALevelAndKeepsItsPinnedPieces)
{
    ScratchDir d;
    RunResult g = levelgen({"5", "1", "400", "10"}, d.path);
    ASSERT_EQ(g.status, 0) << g.err;
    d.write("start.in", g.out);
    // The seed is 9 where the start was made with 1, so equal output can only come from the file.
    RunResult same = levelgen({"5", "9", "1", "--from", "start.in"}, d.path);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, g.out);

    std::vector<std::string> before = rectangles(g.out);
    // The box, the three obstacles pinned below and the exit make five; with fewer, before[3]
    // would not be an obstacle.
    ASSERT_GE(before.size(), 5u);
    // Asking for 6 moves of a level made for 5 keeps the start itself from being the answer, so
    // the search has to move something that is not pinned. The path is whole because find runs in
    // a directory of its own.
    Found f = find({"6", "1", "2000", "--from", d.path + "/start.in", "--pin", "0", "--pin", "1", "--pin", "2", "--pin", "3", "--pin", "21"});
    EXPECT_NE(f.report.find("winnable in 6 moves"), std::string::npos) << f.report;
    std::vector<std::string> after = rectangles(f.level);
    // The range searched below leaves out the first and last rectangle, so there must be at least
    // these two.
    ASSERT_GE(after.size(), 2u) << f.level;
    EXPECT_NE(after, before) << "the search changed nothing";
    EXPECT_EQ(after.front(), before.front()) << "the pinned box moved:\n" << f.level;
    EXPECT_EQ(after.back(), before.back()) << "the pinned exit moved:\n" << f.level;
    // A pinned obstacle is looked for anywhere between box and exit, as its number may change
    // while its place may not. A failed std::find returns the end of the range it was given, here
    // after.end() - 1 and not after.end().
    for (int k = 1; k <= 3; k++)
        EXPECT_NE(std::find(after.begin() + 1, after.end() - 1, before[size_t(k)]), after.end() - 1)
            << "pinned obstacle " << k << " (" << before[size_t(k)] << ") is gone:\n" << f.level;
}

TEST(Levelgen, RefusesAStartItCannotRead)
{
    ScratchDir d;
    d.write("part.in", "2 100 100 25 25 300 100\n");
    d.write("\033[2J.in", "2 100 100 25 25 300 100\n");
    ASSERT_EQ(mkfifo((d.path + "/fifo.in").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"5", "--from", "missing.in"}, "levelgen: missing.in: cannot open: "},
        {{"5", "--from", "part.in"}, "levelgen: part.in: the game reads only part of it"},
        {{"5", "--from", "part.in", "--pin", "1"}, "levelgen: part.in: the game reads only part of it"},
        {{"5", "--from", "\033[2J.in"}, "levelgen: \"\\x1b[2J.in\": the game reads only part of it"},
        {{"5", "--from", "fifo.in"}, "levelgen: fifo.in: cannot open: a pipe with nothing written to it\n"},
    };
    for (const auto& c : cases) {
        // Bounded, should a pipe nothing writes to hold it again.
        std::vector<std::string> bounded = {"20", LEVELGEN};
        bounded.insert(bounded.end(), c.arguments.begin(), c.arguments.end());
        RunResult r = run_program("/usr/bin/timeout", bounded, d.path);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    }
    d.write("two.in", "2 100 100 25 25 300 100 25 25 300 300 25 25 500 500 25 25\n");
    RunResult r = levelgen({"5", "--from", "two.in", "--pin", "3"}, d.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "levelgen: --pin 3: two.in has 2 obstacles\n");
}

// Asked for what it cannot find, it says so, and what to try.
TEST(Levelgen, SaysWhatToTryWhenItFindsNothing)
{
    ScratchDir d;
    RunResult r = levelgen({"30", "1", "5", "3"}, d.path);
    // Status 1 means a search that ran and found nothing, apart from the 2 given for arguments or
    // files that are refused.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("levelgen: no level of 30 moves with all that was asked found in 5 tries"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("try more tries (say 20), another seed, fewer moves or fewer demands"), std::string::npos) << r.err;
}

// A search that cannot succeed says how far it has got while it runs, whether it could lay out
// nothing at all (60 moves need more than 20 obstacles) or judges levels that fall short. Run
// for six seconds of the machine's clock, as the search words its progress by that clock.
TEST(Levelgen, SaysHowFarItHasGotWhileASearchRuns)
{
    for (const char* asked : {"60 1 10000000", "10 1 10000000 --dead 60 --big 20"}) {
        ScratchDir d;
        // The shell splits the asked string into arguments, and exec puts timeout in the shell's
        // place, so the status seen is that of timeout: 124 when it had to stop the command. That
        // shows the search was still running after six seconds.
        RunResult r = run_program("/bin/sh", {"-c", std::string("exec timeout 6 " LEVELGEN " ") + asked}, d.path);
        EXPECT_EQ(r.status, 124) << asked << ": " << r.err;
        EXPECT_EQ(r.out, "") << asked;
        size_t words = 0;
        std::istringstream err(r.err);
        for (std::string line; std::getline(err, line);) {
            // Holds for every line on standard error, so any other message during the search fails
            // the test.
            EXPECT_EQ(line.rfind("levelgen: ", 0), 0u) << line;
            EXPECT_NE(line.find(" of 10000000 tried, "), std::string::npos) << line;
            words++;
        }
        // Two lines or more show that progress is told again as the search goes on, not just once.
        EXPECT_GE(words, 2u) << asked << ": " << r.err;
    }
}

// --pin names obstacles from 1 to the level's last, that one included, even at the limit of 20;
// one past the last is refused. Searched for one try, a level with all asked is given back as it
// was, the pinned obstacle with it.
TEST(Levelgen, PinsTheLastObstacle)
{
    ScratchDir d;
    std::string level9;
    int error = 0;
    ASSERT_TRUE(read_file(std::string(SLIDEBOX_DATA) + "/nivel9.in", level9, error));
    d.write("nine.in", level9);
    d.write("two.in", "2\n100 100 25 25\n300 100 25 25\n300 300 25 25\n500 300 25 25\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* kept; // the last obstacle's line, in the level found
    } cases[] = {
        {{"13", "1", "1", "--from", "nine.in", "--pin", "20"}, 0, nullptr},
        {{"3", "1", "1", "--from", "two.in", "--pin", "2"}, 0, "300 300 25 25"},
    };
    for (const auto& c : cases) {
        RunResult r = levelgen(c.arguments, d.path);
        EXPECT_EQ(r.status, c.status) << r.err;
        std::vector<std::string> found = rectangles(r.out);
        std::string last = c.kept ? c.kept : rectangles(level9)[20];
        EXPECT_NE(std::find(found.begin(), found.end(), last), found.end()) << "the last obstacle, pinned, is gone:\n" << r.out;
    }
    RunResult past = levelgen({"3", "1", "1", "--from", "two.in", "--pin", "3"}, d.path);
    EXPECT_EQ(past.status, 2);
    EXPECT_EQ(past.err, "levelgen: --pin 3: two.in has 2 obstacles\n");
}

// A preset's words, SEED given its place, as levelgen --help lists them.
std::vector<std::string> words_of(const Preset& p, const std::string& seed)
{
    std::istringstream in(p.arguments);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s == "SEED" ? seed : s);
    return w;
}

// What a preset asks for of each quality, from its own words: 0 for what it does not name.
const struct {
    const char* option;
    int (*measure)(const Found&);
} asked_qualities[] = {{"--traps", traps},       {"--dead", dead_ends},       {"--decoys", decoys},
                       {"--blockers", blockers}, {"--tempting", tempting}};

int asks(const Preset& p, const char* option)
{
    std::vector<std::string> w = words_of(p, "1");
    auto at = std::find(w.begin(), w.end(), option);
    return at == w.end() || at + 1 == w.end() ? 0 : std::atoi((at + 1)->c_str());
}

// The presets grow from easy to expert: the way longer each time, and every quality a player
// must see through asked for as often or more, and more of them in all.
TEST(Presets, GrowFromEasyToExpert)
{
    const size_t count = sizeof presets / sizeof presets[0];
    ASSERT_EQ(count, 4u);
    EXPECT_STREQ(presets[0].name, "easy");
    EXPECT_STREQ(presets[count - 1].name, "expert");
    for (size_t k = 1; k < count; k++) {
        const Preset &before = presets[k - 1], &p = presets[k];
        EXPECT_GE(std::atoi(p.arguments), std::atoi(before.arguments) + 3) << p.name << " is not longer than " << before.name;
        int more = 0;
        for (const auto& q : asked_qualities) {
            EXPECT_GE(asks(p, q.option), asks(before, q.option)) << p.name << " asks fewer " << q.option << " than " << before.name;
            more += asks(p, q.option) - asks(before, q.option);
        }
        EXPECT_GT(more, 0) << p.name << " asks nothing more than " << before.name;
    }
}

// The step of the board a level was laid on: the commonest gap between two neighbouring columns
// or rows its corners stand in (the smaller of two as common).
int board_step(const std::string& level)
{
    std::vector<int> xs, ys;
    for (const std::string& line : rectangles(level)) {
        std::istringstream in(line);
        int x = 0, y = 0;
        in >> x >> y;
        xs.push_back(x);
        ys.push_back(y);
    }
    std::vector<int> gaps;
    for (std::vector<int>* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
        for (size_t k = 1; k < v->size(); k++)
            gaps.push_back((*v)[k] - (*v)[k - 1]);
    }
    std::sort(gaps.begin(), gaps.end());
    int best = 0;
    long most = 0;
    for (int g : gaps)
        if (std::count(gaps.begin(), gaps.end(), g) > most) {
            most = std::count(gaps.begin(), gaps.end(), g);
            best = g;
        }
    return best;
}

struct PresetCase {
    const char* name;
    std::vector<std::string> seeds; // each of which finds a level in the preset's tries
};

std::ostream& operator<<(std::ostream& o, const PresetCase& c)
{
    return o << c.name;
}

const PresetCase preset_cases[] = {
    {"easy", {"1", "2", "3"}},
    {"medium", {"1", "2", "3"}},
    {"hard", {"1", "2", "3"}},
    {"expert", {"2", "3", "5"}},
};

class LevelgenPresets : public ::testing::TestWithParam<PresetCase> {};

// Each seed's level: the preset's arguments' own, byte for byte (for the first seed); winnable
// in the preset's moves, with at least what it asks for; fair by every rule levelcheck prints
// and fairness_text names. The seeds' levels stand on boards of more than one step.
TEST_P(LevelgenPresets, FindFairLevelsOfWhatTheyAsk)
{
    const PresetCase& c = GetParam();
    const Preset* p = nullptr;
    for (const Preset& q : presets)
        if (c.name == std::string(q.name))
            p = &q;
    ASSERT_NE(p, nullptr) << "no preset " << c.name;
    std::vector<std::string> levels;
    for (const std::string& seed : c.seeds) {
        Found f = find({"--preset", c.name, seed});
        ASSERT_FALSE(f.level.empty()) << c.name << " " << seed;
        if (levels.empty()) {
            ScratchDir d;
            EXPECT_EQ(levelgen(words_of(*p, seed), d.path).out, f.level) << "--preset " << c.name << " is not its own arguments";
        }
        levels.push_back(f.level);
        std::string moves = std::string("winnable in ") + std::to_string(std::atoi(p->arguments)) + " moves";
        EXPECT_NE(f.report.find(moves), std::string::npos) << c.name << " " << seed << ":\n" << f.report;
        for (const auto& q : asked_qualities)
            EXPECT_GE(q.measure(f), asks(*p, q.option)) << c.name << " " << seed << ": " << q.option << "\n" << f.level << f.report;
        for (const Warning& w : fairness_text(f.level))
            ADD_FAILURE() << c.name << " " << seed << ": unfair: " << warning_words(w) << "\n" << f.level;
    }
    std::vector<int> steps;
    for (const std::string& level : levels)
        steps.push_back(board_step(level));
    EXPECT_NE(std::count(steps.begin(), steps.end(), steps[0]), long(steps.size()))
        << c.name << ": every seed's level stands on a board of " << steps[0] << " px";
}

INSTANTIATE_TEST_SUITE_P(Each, LevelgenPresets, ::testing::ValuesIn(preset_cases),
                         [](const ::testing::TestParamInfo<PresetCase>& i) { return std::string(i.param.name); });

} // namespace
