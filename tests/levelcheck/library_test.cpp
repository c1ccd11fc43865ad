// The checker's face (levelcheck.h) as the program and the browser call it: check_text's lines
// are the program's, sketch_text holds what the picture shows, fairness_text names the pieces
// that break an author's rules, and each hands the level back as it found it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "level.h"
#include "levelcheck.h"
#include "process.h"

namespace {

std::vector<std::string> lines(const std::string& s)
{
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

std::string shipped(int k)
{
    std::string text;
    int error = 0;
    read_file(std::string(SLIDEBOX_DATA) + "/nivel" + std::to_string(k) + ".in", text, error);
    return text;
}

std::string too_many()
{
    std::string s = "22\n100 100 25 25\n";
    for (int k = 1; k <= 20; k++)
        s += std::to_string(150 + 25 * k) + " 550 25 25\n";
    return s + "400 100 25 25\n700 550 25 25\n400 300 25 25\n";
}

struct TextCase {
    const char* name;
    std::string text;
};

std::ostream& operator<<(std::ostream& o, const TextCase& c)
{
    return o << c.name;
}

const TextCase text_cases[] = {
    {"Winnable", "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n"},
    {"NotWinnable", "1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n"},
    {"LostOnTheFirstFrame", "0\n0 100 25 25\n400 100 25 25\n"},
    {"WonOnTheFirstFrame", "0\n400 100 25 25\n400 100 25 25\n"},
    {"EndsEarly", "1\n100 100 25 25\n400 100\n"},
    {"NotANumber", "1\n100 100 25 25\n400 abc 25 25\n400 300 25 25\n"},
    {"Empty", ""},
    {"CountAboveTwenty", too_many()},
    {"TextAfterTheExit", "1\n100 100 25 25\n400 100 25 25\n400 200 25 25\n400 300 25 25\n"},
    {"Level4", shipped(4)},
    {"Level9", shipped(9)},
    {"EscapeSequences", "1\n100 \033]0;PWNED\007\033[2J 25 25\n"},
    {"ARunOfNuls", "1\n100 100 " + std::string(100000, '\0') + " 25\n"},
    {"AtTheLimit", "0\n100 100 25 25\n100 100 25 25\n" + std::string(file_limit - 30, ' ')},
    {"ALargerFile", "0\n100 100 25 25\n100 100 25 25\n" + std::string(file_limit - 29, ' ')},
};

class CheckText : public ::testing::TestWithParam<TextCase> {};

// The program's standard output and error, line for line, and its exit status.
TEST_P(CheckText, SaysWhatTheProgramSays)
{
    ScratchDir d;
    d.write("f.in", GetParam().text);
    RunResult run = run_levelcheck({"f.in"}, d.path);
    Report r = check_text(GetParam().text, "f.in");
    std::vector<std::string> printed = r.out;
    printed.insert(printed.end(), r.unfair.begin(), r.unfair.end());
    EXPECT_EQ(printed, lines(run.out));
    EXPECT_EQ(r.err, lines(run.err));
    EXPECT_EQ(r.status, run.status);
    EXPECT_FALSE(r.out.empty() && r.err.empty()) << "it says something of every text";
}

// Without a name, the same lines without the "NAME: " the program puts before a path's lines.
TEST_P(CheckText, WithoutANameDropsOnlyThePrefix)
{
    Report with_name = check_text(GetParam().text, "f.in"), bare = check_text(GetParam().text, "");
    ASSERT_EQ(with_name.out.size(), bare.out.size());
    ASSERT_EQ(with_name.err.size(), bare.err.size());
    for (size_t k = 0; k < bare.out.size(); k++)
        EXPECT_EQ(with_name.out[k], with_name.out[k].rfind("f.in: ", 0) == 0 ? "f.in: " + bare.out[k] : bare.out[k]);
    for (size_t k = 0; k < bare.err.size(); k++)
        EXPECT_EQ(with_name.err[k], "f.in: " + bare.err[k]);
    EXPECT_EQ(with_name.status, bare.status);
}

// The same words whether the checker leaps or runs every frame.
TEST_P(CheckText, TheSameByLeapsAsFrameByFrame)
{
    EXPECT_EQ(ways_differ(GetParam().text), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, CheckText, ::testing::ValuesIn(text_cases),
                         [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// A word from a file as it is shown: nothing a terminal or a page would act on, at most
// quoted_width characters wide.
struct QuotedCase {
    const char* name;
    std::string word, quoted;
};

std::ostream& operator<<(std::ostream& o, const QuotedCase& c)
{
    return o << c.name;
}

const QuotedCase quoted_cases[] = {
    {"Plain", "abc", "\"abc\""},
    {"TitleAndClear", "\033]0;PWNED\007\033[2J", "\"\\x1b]0;PWNED\\x07\\x1b[2J\""},
    {"Nuls", std::string(3, '\0'), "\"\\x00\\x00\\x00\""},
    {"DeleteAndBell", "\x7f\a", "\"\\x7f\\x07\""},
    {"ARawC1Byte", "\x9b" "31m", "\"\\x9b31m\""},
    {"AC1ControlInUtf8", "\xc2\x9b" "31m", "\"\\u009b31m\""},
    {"TextTurnedRound", "a\u202eb\u2066c", "\"a\\u202eb\\u2066c\""},
    {"ALineSeparator", "a\u2028b", "\"a\\u2028b\""},
    // Each range's first and last, and the characters just outside them.
    {"TheFirstAndLastC1Controls", "\u0080\u009f", "\"\\u0080\\u009f\""},
    {"TheDirectionMarks", "\u061c\u200e\u200f", "\"\\u061c\\u200e\\u200f\""},
    {"SeparatorsToTheLastOverride", "\u2028\u202e", "\"\\u2028\\u202e\""},
    {"TheFirstAndLastIsolates", "\u2066\u2069", "\"\\u2066\\u2069\""},
    {"JustOutsideTheRanges", "\u00a0\u061b\u061d\u200d\u2027\u202f\u2065\u206a",
     "\"\u00a0\u061b\u061d\u200d\u2027\u202f\u2065\u206a\""},
    {"OtherScriptsKept", "réussi✓", "\"réussi✓\""},
    {"AnOverlongSlash", "\xc0\xaf", "\"\\xc0\\xaf\""},
    {"ASurrogate", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
    {"BeyondUnicode", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
    {"ACutSequence", "\xe2\x80", "\"\\xe2\\x80\""},
    {"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"FortyWide", std::string(40, 'a'), "\"" + std::string(40, 'a') + "\""},
    {"FortyOneWide", std::string(41, 'a'), "\"" + std::string(39, 'a') + "…\" (a word of 41 bytes)"},
    {"TwentyLettersOfTwoBytes", [] { std::string s; for (int k = 0; k < 20; k++) s += "é"; return s; }(),
     [] { std::string s = "\""; for (int k = 0; k < 20; k++) s += "é"; return s + "\""; }()},
    {"AMillionNuls", std::string(1000000, '\0'), "\"" + [] { std::string s; for (int k = 0; k < 9; k++) s += "\\x00"; return s; }() +
                                                      "…\" (a word of 1000000 bytes)"},
    {"AnEscapeNeverSplit", std::string(38, 'a') + "\033\033", "\"" + std::string(38, 'a') + "…\" (a word of 40 bytes)"},
};

class SafelyQuoted : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(SafelyQuoted, WritesOutWhatWouldActAndCutsTheRest)
{
    EXPECT_EQ(safely_quoted(GetParam().word), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Words, SafelyQuoted, ::testing::ValuesIn(quoted_cases),
                         [](const ::testing::TestParamInfo<QuotedCase>& i) { return std::string(i.param.name); });

// A file's name as it is printed: as given when nothing in it would act, else written out and
// quoted as a word is, however long.
const QuotedCase name_cases[] = {
    {"Plain", "levels/nivel 1.in", "levels/nivel 1.in"},
    {"OtherScriptsKept", "niveluri/ş✓.in", "niveluri/ş✓.in"},
    {"Empty", "", "\"\""},
    {"TitleAndClear", "a\033]0;PWNED\007\033[2J.in", "\"a\\x1b]0;PWNED\\x07\\x1b[2J.in\""},
    {"ANewline", "a\nb.in", "\"a\\x0ab.in\""},
    {"ABareC1Byte", "\x9b" "2J.in", "\"\\x9b2J.in\""},
    {"AQuote", "say\"hi\".in", "\"say\\\"hi\\\".in\""},
    {"LongAndNeverCut", std::string(60, 'a') + "\033", "\"" + std::string(60, 'a') + "\\x1b\""},
};

class SafeName : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(SafeName, IsAsGivenOrWrittenOut)
{
    EXPECT_EQ(safe_name(GetParam().word), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Words, SafeName, ::testing::ValuesIn(name_cases),
                         [](const ::testing::TestParamInfo<QuotedCase>& i) { return std::string(i.param.name); });

TEST(CheckText, RefusesATextLargerThanTheLimit)
{
    std::string level = "0\n100 100 25 25\n100 100 25 25\n";
    Report at = check_text(level + std::string(file_limit - level.size(), ' '), "f.in");
    EXPECT_EQ(at.status, 0) << (at.err.empty() ? "" : at.err[0]);
    Report over = check_text(level + std::string(file_limit - level.size() + 1, ' '), "f.in");
    EXPECT_EQ(over.status, 2);
    EXPECT_EQ(over.out, std::vector<std::string>{});
    EXPECT_EQ(over.err, std::vector<std::string>{"f.in: larger than 1 MiB, far more than any level; not read"});
}

std::string joined(const std::vector<std::string>& l)
{
    std::string s;
    for (const std::string& x : l)
        s += x + "\n";
    return s;
}

// Every public function of the checker, and what it says, so that a second call can be
// compared with the first. Those that take a text read it themselves; the others work on the
// level the reader left, as the text's own (on_text false).
struct Entry {
    const char* name;
    bool on_text;
    std::string (*call)(const std::string& text);
};

const Entry entries[] = {
    {"explore", false, [](const std::string&) { return describe(explore()); }},
    {"analyse", false, [](const std::string&) { Exploration e = explore(); return joined(explain(e, analyse(e))); }},
    {"reason", false, [](const std::string&) { Exploration e = explore(); return joined(reasoning_lines(e, reason(e))); }},
    {"check_text", true, [](const std::string& t) { Report r = check_text(t, "f.in"); return joined(r.out) + joined(r.err); }},
    {"sketch_text", true, [](const std::string& t) {
         Sketch s = sketch_text(t);
         std::string said = std::to_string(s.way.size()) + " " + std::to_string(s.crosses.size());
         for (const Label& l : s.labels)
             said += " " + l.text;
         return said;
     }},
    {"fairness_text", true, [](const std::string& t) {
         std::string said;
         for (const Warning& w : fairness_text(t))
             said += warning_words(w) + "\n";
         return said;
     }},
    {"answer_text", true, [](const std::string& t) {
         Answer a = answer_text(t, "f.in");
         return joined(a.report.out) + joined(a.report.err) + joined(a.report.unfair) + std::to_string(a.sketch.way.size());
     }},
    {"depth_text", true, [](const std::string& t) {
         LevelDepth d = depth_text(t);
         return std::to_string(d.forks) + " " + std::to_string(d.forward) + " " + std::to_string(d.backward) + " " + std::to_string(d.losing);
     }},
};

// The editor's one call says what levelcheck says: its report is check_text's, line for line,
// and a text far larger than any level is marked so, unread.
TEST(Library, AnswerTextReportsAsCheckTextDoes)
{
    for (const TextCase& c : text_cases) {
        Report want = check_text(c.text, "f.in");
        Answer got = answer_text(c.text, "f.in");
        EXPECT_EQ(got.report.out, want.out) << c.name;
        EXPECT_EQ(got.report.err, want.err) << c.name;
        EXPECT_EQ(got.report.unfair, want.unfair) << c.name;
        EXPECT_EQ(got.report.status, want.status) << c.name;
        EXPECT_EQ(got.large, c.text.size() > file_limit) << c.name;
    }
}

// Each hands the game's level state and screen back as it found them, whatever it was given,
// and so says the same again when called twice.
TEST(Library, EveryEntryHandsTheLevelAndTheScreenBackAsItFoundThem)
{
    const char* loaded = "2\n120 130 25 25\n300 130 40 40\n300 330 25 25\n500 330 25 25\n";
    SDL_Surface* shown = screen;
    SDL_Surface game_screen{}; // never drawn on: it only has to come back
    for (const Entry& f : entries)
        for (const TextCase& c : text_cases) {
            if (f.on_text)
                load(loaded);
            else
                read_level_text(c.text);
            LevelState before = save_level();
            screen = &game_screen;
            std::string first = f.call(c.text);
            EXPECT_TRUE(same_level(save_level(), before)) << f.name << " of " << c.name << " changed the level";
            EXPECT_EQ(screen, &game_screen) << f.name << " of " << c.name << " did not give the screen back";
            EXPECT_EQ(f.call(c.text), first) << f.name << " of " << c.name << " said otherwise the second time";
        }
    screen = shown;
}

// What was loaded does not leak into a text read in part: it is read from a zeroed level.
TEST(Library, ReadsATextFromAZeroedLevel)
{
    load("2\n120 130 25 25\n300 130 40 40\n300 330 25 25\n500 330 25 25\n");
    Sketch s = sketch_text("0\n100 100 25 25\n");
    EXPECT_EQ(s.iesire.x, 0);
    EXPECT_EQ(s.iesire.w, 0);
}

bool covers(const std::vector<Line>& way, Point from, Point to)
{
    for (const Line& l : way)
        if (l.from.x == from.x && l.from.y == from.y && l.to.x == to.x && l.to.y == to.y)
            return true;
    return false;
}

// Right to (400, 100), Down onto the exit; Down first leads to two places the exit is never
// reached from.
TEST(SketchText, AWinnableLevelsWayNumbersAndDeadEnds)
{
    Sketch s = sketch_text("3\n100 100 25 25\n400 100 25 25\n100 500 25 25\n300 500 25 25\n400 300 25 25\n");
    EXPECT_TRUE(s.winnable);
    ASSERT_EQ(s.way.size(), 2u);
    EXPECT_TRUE(covers(s.way, {100, 100}, {400, 100}));
    EXPECT_TRUE(covers(s.way, {400, 100}, {400, 300}));
    ASSERT_EQ(s.arrowheads.size(), 1u);
    EXPECT_EQ(s.arrowheads[0].at.x, 100);
    EXPECT_EQ(s.arrowheads[0].arrow, 3);
    ASSERT_EQ(s.labels.size(), 1u);
    EXPECT_EQ(s.labels[0].text, "1");
    EXPECT_EQ(s.labels[0].at.x, 400);
    EXPECT_EQ(s.labels[0].at.y, 100);
    ASSERT_EQ(s.dead_ends.size(), 2u);
    EXPECT_EQ(s.dead_ends[0].x + s.dead_ends[1].x, 100 + 300);
    EXPECT_TRUE(s.crosses.empty());
    ASSERT_EQ(s.obstacol.size(), 3u);
    EXPECT_EQ(s.obstacol[2].x, 300);
    EXPECT_EQ(s.iesire.y, 300);
}

// Up and Left lose at the loss lines, Down and Right rest; each end lettered.
TEST(SketchText, AnUnwinnableLevelsFirstMoves)
{
    Sketch s = sketch_text("3\n100 100 25 25\n100 300 25 25\n400 300 25 25\n400 100 25 25\n600 500 25 25\n");
    EXPECT_FALSE(s.winnable);
    EXPECT_TRUE(covers(s.way, {100, 100}, {100, 0}));
    EXPECT_TRUE(covers(s.way, {100, 100}, {0, 100}));
    EXPECT_TRUE(covers(s.way, {100, 100}, {100, 300}));
    EXPECT_TRUE(covers(s.way, {100, 100}, {400, 100}));
    EXPECT_EQ(s.arrowheads.size(), 4u);
    ASSERT_EQ(s.crosses.size(), 2u);
    EXPECT_EQ(s.crosses[0].y, 0);
    EXPECT_EQ(s.crosses[1].x, 0);
    ASSERT_EQ(s.labels.size(), 4u);
    EXPECT_EQ(s.labels[0].text + s.labels[1].text + s.labels[2].text + s.labels[3].text, "ULDR");
    EXPECT_EQ(s.labels[3].at.x, 400);
    EXPECT_EQ(s.dead_ends.size(), 3u);
}

// A box that starts on a loss line: a cross where it stands, and nothing else over the level.
// One that starts left of the window is drawn, and sketched, where the clip moves it.
TEST(SketchText, TheFirstFrameAsDrawn)
{
    Sketch lost = sketch_text("0\n0 100 25 25\n400 100 25 25\n");
    ASSERT_EQ(lost.crosses.size(), 1u);
    EXPECT_EQ(lost.crosses[0].y, 100);
    EXPECT_TRUE(lost.way.empty() && lost.labels.empty() && lost.arrowheads.empty());
    Sketch clipped = sketch_text("0\n-50 100 25 25\n400 100 25 25\n");
    EXPECT_EQ(clipped.patrat.x, 0);
    EXPECT_EQ(clipped.patrat.w, 0);
}

// The wrapping way comes back in at the window's left edge: the off-screen stretch is left out.
TEST(SketchText, TheWayRoundTheWrapIsCut)
{
    Sketch s = sketch_text("1\n900 300 25 25\n780 550 100 100\n300 300 25 25\n");
    ASSERT_TRUE(s.winnable);
    ASSERT_EQ(s.way.size(), 1u);
    EXPECT_EQ(s.way[0].from.x, 1);
    EXPECT_EQ(s.way[0].to.x, 300);
}

struct FairCase {
    const char* name;
    std::string text;
    std::vector<int> pieces; // the pieces warned of, in order
    std::vector<Warning::Kind> kinds; // and why
    int other = -1, px = 0;  // the first warning's other piece and distance
};

std::ostream& operator<<(std::ostream& o, const FairCase& c)
{
    return o << c.name;
}

const FairCase fair_cases[] = {
    {"Fair", "2\n100 100 25 25\n400 100 25 25\n400 300 25 25\n600 300 25 25\n", {}, {}},
    {"OffTheWindow", "1\n100 100 25 25\n790 100 25 25\n400 300 25 25\n", {1}, {Warning::NotWhole}},
    {"ExitAboveTheWindow", "0\n100 100 25 25\n400 -10 25 25\n", {exit_piece}, {Warning::NotWhole}},
    {"NothingToSee", "0\n100 100 0 25\n400 300 25 25\n", {0}, {Warning::NotWhole}},
    {"OneCorner", "1\n100 100 25 25\n400 300 25 25\n400 300 25 25\n", {exit_piece}, {Warning::SharedCorner}, 1},
    {"ThreePixelsAcross", "1\n100 100 25 25\n403 300 25 25\n400 500 25 25\n", {exit_piece}, {Warning::ApartAcross}, 1, 3},
    {"OnePixelDown", "1\n100 100 25 25\n400 101 25 25\n600 300 25 25\n", {1}, {Warning::ApartDown}, 0, 1},
    {"FivePixelsDown", "1\n100 100 25 25\n400 105 25 25\n600 300 25 25\n", {1}, {Warning::ApartDown}, 0, 5},
    {"TenPixelsIsFair", "1\n100 100 25 25\n400 110 25 25\n600 300 25 25\n", {}, {}},
    {"FourPixelsOffALossLine", "1\n100 100 25 25\n771 300 25 25\n600 100 25 25\n", {1}, {Warning::NearLossLine}, -1, 4},
    {"OnALossLineIsSeen", "1\n100 100 25 25\n775 300 25 25\n600 575 25 25\n", {}, {}},
    {"CornerUnderTheExit", "1\n100 100 25 25\n410 410 25 25\n400 400 50 50\n", {1}, {Warning::CornerLost}, exit_piece},
    {"CornerUnderTheBox", "1\n400 400 50 50\n410 410 25 25\n100 100 25 25\n", {1}, {Warning::CornerLost}, 0},
    {"ExitOverABodyIsSeen", "1\n100 100 25 25\n300 300 25 200\n310 450 25 25\n", {}, {}},
    {"BoxOverTheExit", "0\n400 400 50 50\n440 440 25 25\n", {exit_piece}, {Warning::TooClose}, 0, -10},
    {"ObstaclesFiveApart", "2\n100 100 25 25\n300 300 25 25\n330 300 25 25\n600 100 25 25\n", {2}, {Warning::TooClose}, 1, 5},
    {"ObstaclesTouching", "2\n100 100 25 25\n300 300 25 25\n325 300 25 25\n600 100 25 25\n", {2}, {Warning::CornerLost}, 1},
    {"ObstaclesCrossed", "2\n100 100 25 25\n300 250 200 25\n350 200 25 200\n600 100 25 25\n", {2}, {Warning::TooClose}, 1, -75},
    {"ObstaclesTenApart", "2\n100 100 25 25\n300 300 25 25\n335 300 25 25\n600 100 25 25\n", {}, {}},
    {"CornerUnderABlock", "2\n100 100 25 25\n300 300 200 200\n350 400 25 25\n600 100 25 25\n", {2}, {Warning::CornerLost}, 1},
    {"CornerAPixelOffABlock", "2\n100 100 25 25\n300 300 25 25\n326 310 25 25\n600 100 25 25\n", {2}, {Warning::CornerLost}, 1},
    {"BoxOverABlockIsSeen", "1\n350 350 25 25\n300 300 200 200\n600 100 25 25\n", {}, {}},
};

class FairnessText : public ::testing::TestWithParam<FairCase> {};

TEST_P(FairnessText, NamesThePiecesThatBreakARule)
{
    const FairCase& c = GetParam();
    std::vector<Warning> w = fairness_text(c.text);
    std::vector<int> got;
    std::vector<Warning::Kind> kinds;
    for (const Warning& x : w) {
        got.push_back(x.piece);
        kinds.push_back(x.kind);
    }
    EXPECT_EQ(got, c.pieces);
    EXPECT_EQ(kinds, c.kinds);
    if (!w.empty()) {
        EXPECT_EQ(w[0].other, c.other);
        EXPECT_EQ(w[0].px, c.px);
    }
}

// The words are made from the kind and the pieces alone: one sentence of each kind.
TEST(FairnessWords, SayEachKindWithThePiecesAndTheirPlaces)
{
    const std::pair<const char*, const char*> said[] = {
        {"1\n100 100 25 25\n790 100 25 25\n400 300 25 25\n", "obstacle 1 (790, 100, 25 x 25) is not whole in the window"},
        {"1\n100 100 25 25\n400 300 25 25\n400 300 25 25\n", "obstacle 1 and the exit share the corner (400, 300)"},
        {"1\n100 100 25 25\n403 300 25 25\n400 500 25 25\n", "obstacle 1 (403, 300) and the exit (400, 500) are 3 px apart across"},
        {"1\n100 100 25 25\n400 101 25 25\n600 300 25 25\n", "the box (100, 100) and obstacle 1 (400, 101) are 1 px apart down"},
        {"2\n100 100 25 25\n300 300 200 200\n350 400 25 25\n600 100 25 25\n",
         "obstacle 2's corner (350, 400) is lost in obstacle 1 (300, 300, 200 x 200)"},
        {"2\n100 100 25 25\n300 300 25 25\n330 300 25 25\n600 100 25 25\n",
         "obstacle 2 (330, 300, 25 x 25) is 5 px from obstacle 1 (300, 300, 25 x 25)"},
        {"2\n100 100 25 25\n300 250 200 25\n350 200 25 200\n600 100 25 25\n",
         "obstacle 2 (350, 200, 25 x 200) overlaps obstacle 1 (300, 250, 200 x 25)"},
        {"1\n100 100 25 25\n100 570 25 25\n600 100 25 25\n", "obstacle 1 (100, 570) is 5 px off a loss line"},
    };
    for (const auto& [text, words] : said) {
        std::vector<Warning> w = fairness_text(text);
        ASSERT_FALSE(w.empty()) << text;
        EXPECT_EQ(warning_words(w[0]), words);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, FairnessText, ::testing::ValuesIn(fair_cases),
                         [](const ::testing::TestParamInfo<FairCase>& i) { return std::string(i.param.name); });

} // namespace
