// The levelcheck program as a level author runs it: its lines, its messages and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <utility>
#include <vector>

#include "levelcheck.h"
#include "process.h"
#include "ways.h"

namespace {

// Right from 100,100 slides along y 100 and rests on the obstacle's corner at 400,100; Down from
// there runs along x 400 onto the exit at 400,300. That makes two moves, and the obstacle is the
// one resting place.
const char* castigat = "1\n100 100 25 25\n400 100 25 25\n400 300 25 25\n";
// The same box and obstacle, but the exit's x is 600. The box can rest only at 400,100, and no
// slide along x 400 or y 100 meets an exit at 600,300.
const char* necastigat = "1\n100 100 25 25\n400 100 25 25\n600 300 25 25\n";

// Twenty obstacles off the box's line, then a 21st that would stop the box under the exit;
// the game drops the 21st and 22nd, so Right runs on to the loss line.
std::string too_many()
{
    // The count line must stay equal to the rows of obstacles below, 20 + 2, because the reader
    // finds the exit by counting past all of them.
    std::string s = "22\n100 100 25 25\n";
    // These run from x 175 to x 650, all at y 550, so none shares the box's row or its column at x
    // 100, and no first move can rest on one.
    for (int k = 1; k <= 20; k++)
        s += std::to_string(150 + 25 * k) + " 550 25 25\n";
    // Were the 21st obstacle kept, Right would rest at 400,100 and Down would win in two moves.
    // The expected "4 of 4 first moves lose at once" therefore shows that it was dropped.
    s += "400 100 25 25\n700 550 25 25\n400 300 25 25\n";
    return s;
}

// One run of the program: the files it finds, its arguments, and what must come back. The file
// names are bare and the run takes place in their directory, so the expected messages can begin
// with the name alone.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // written into the directory first
    std::vector<std::string> arguments;
    // 0 when every named file is winnable, 1 when one is not, 2 when one cannot be read whole or
    // the arguments are wrong. 2 outranks 1, whatever the order of the files.
    int status;
    // Pieces of text looked for anywhere in the stream, in no set order. An entry such as "t.in:"
    // in not_in_out means that the file gets no verdict on stdout.
    std::vector<std::string> in_out, in_err, not_in_out;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the struct
// as raw bytes.
std::ostream& operator<<(std::ostream& o, const Case& c)
{
    return o << c.name;
}

// The totals in the messages follow from the count: one number for it, then four each for the box,
// every obstacle and the exit. A count of 1 needs 1 + 4 * 3 = 13 and a count of 3 needs 21; with
// no readable count only 1 is asked for. "400 abc" after the box stops at 1 + 4 + 1 = 6.
const Case cases[] = {
    {"AllWinnableIsZero",
     {{"a.in", castigat}, {"b.in", "0\n100 100 25 25\n400 100 25 25\n"}},
     {"a.in", "b.in"},
     0,
     {"a.in: winnable in 2 moves: Right Down; 1 resting place reachable; 3 of 4 first moves lose at once; 3 wrong turns along the way\n",
      "b.in: winnable in 1 move: Right; 0 resting places reachable; 3 of 4 first moves lose at once; 0 wrong turns along the way\n"},
     {},
     {}},
    {"OneNotWinnableIsOne",
     {{"a.in", castigat}, {"u.in", necastigat}},
     {"a.in", "u.in"},
     1,
     {"a.in: winnable in 2 moves", "u.in: not winnable; 1 resting place reachable; 3 of 4 first moves lose at once\n"},
     {},
     {}},
    {"StartOnLossLine",
     {{"l.in", "0\n0 100 25 25\n400 100 25 25\n"}},
     {"l.in"},
     1,
     {"l.in: not winnable: lost on the first frame, before any key (the box starts on a loss line)\n"},
     {},
     {}},
    {"MissingFileIsTwo",
     {{"a.in", castigat}},
     {"missing.in", "a.in"},
     2,
     {"a.in: winnable in 2 moves"},
     {"missing.in: cannot open: No such file or directory\n"},
     {"missing.in:"}},
    {"DirectoryCannotBeOpened", {}, {"."}, 2, {}, {".: cannot open: Is a directory\n"}, {".:"}},
    {"TruncatedFileIsTwoAndGetsNoVerdict",
     {{"t.in", "1\n100 100 25 25\n400 100\n"}},
     {"t.in"},
     2,
     {},
     {"t.in: the game would read only part of this file: obstacle 1's w is missing: the file ends after 7 of 13 numbers; "
      "the game keeps the previous level's values from there on\n"},
     {"t.in:"}},
    {"NonNumberStopsReading",
     {{"x.in", "1\n100 100 25 25\n400 abc 25 25\n400 300 25 25\n"}},
     {"x.in"},
     2,
     {},
     {"x.in: the game would read only part of this file: obstacle 1's y is \"abc\" on line 3, not a number or out of "
      "range for its field; reading stops after 6 of 13 numbers; the game keeps the previous level's values from there on\n"},
     {"x.in:"}},
    {"OutOfRangeStopsReading",
     {{"r.in", "1\n100 100 25 25\n400 70000 25 25\n400 300 25 25\n"}},
     {"r.in"},
     2,
     {},
     {"r.in: the game would read only part of this file: obstacle 1's y is \"70000\" on line 3, not a number or out of range"},
     {"r.in:"}},
    {"OutOfRangeAtTheVeryEnd",
     {{"r.in", "1\n100 100 25 25\n400 100 25 25\n400 300 25 70000"}},
     {"r.in"},
     2,
     {},
     {"r.in: the game would read only part of this file: the exit's h is \"70000\" on line 4, not a number or out of range"},
     {"r.in:"}},
    {"UnreadableCount",
     {{"c.in", "\n\n"}},
     {"c.in"},
     2,
     {},
     {"c.in: the game cannot read this file: the obstacle count is missing: the file ends after 0 of 1 numbers; it would keep "
      "the previous level's values for the whole level\n"},
     {"c.in:"}},
    {"CountNotANumber",
     {{"c.in", "many\n100 100 25 25\n"}},
     {"c.in"},
     2,
     {},
     {"c.in: the game cannot read this file: the obstacle count is \"many\" on line 1, not a number"},
     {"c.in:"}},
    {"UnreadableBeatsNotWinnable",
     {{"u.in", necastigat}, {"t.in", "3\n"}},
     {"u.in", "t.in"},
     2,
     {"u.in: not winnable"},
     {"t.in: the game would read only part of this file: the box's x is missing: the file ends after 1 of 21 numbers"},
     {}},
    {"CountAboveTwentyIsCutAndChecked",
     {{"m.in", too_many()}},
     {"m.in"},
     1,
     {"m.in: not winnable; 0 resting places reachable; 4 of 4 first moves lose at once\n"},
     {"m.in: warning: the count is 22, but the game keeps only the first 20 obstacles; the other 2 are read past and the exit "
      "follows them"},
     {}},
    // Two obstacles under a count of one: the second is taken for the exit, the real exit is never read.
    {"TextAfterTheExit",
     {{"e.in", "1\n100 100 25 25\n400 100 25 25\n400 200 25 25\n400 300 25 25\n"}},
     {"e.in"},
     0,
     {"e.in: winnable in 2 moves: Right Down;"},
     {"e.in: warning: the game never reads what follows the exit (from line 5 on)"},
     {}},
    {"NoFilesIsTwo", {}, {}, 2, {}, {"levelcheck: no level file named\nusage: levelcheck [OPTIONS] FILE...\n"}, {}},
    {"HelpIsZero", {{"a.in", castigat}}, {"--help", "a.in"}, 0, {"usage: levelcheck [OPTIONS] FILE...\n", "  --version "}, {},
     {"a.in:"}},
    {"VersionIsZero", {{"a.in", castigat}}, {"a.in", "--version"}, 0, {"levelcheck " SLIDEBOX_VERSION "\n"}, {}, {"a.in:"}},
    {"UnknownOptionIsTwoAndChecksNothing",
     {{"a.in", castigat}},
     {"a.in", "--verbose"},
     2,
     {},
     {"levelcheck: unknown option --verbose\nusage: levelcheck [OPTIONS] FILE...\n"},
     {"a.in:"}},
    {"ShortUnknownOptionIsTwo", {{"a.in", castigat}}, {"-h", "a.in"}, 2, {}, {"levelcheck: unknown option -h\n"}, {"a.in:"}},
    {"AfterDoubleDashADashIsAFile",
     {{"-a.in", castigat}},
     {"--", "-a.in", "--help"},
     2,
     {"-a.in: winnable in 2 moves"},
     {"--help: cannot open: No such file or directory\n"},
     {}},

};

class Levelcheck : public ::testing::TestWithParam<Case> {};

// Each file the program is run on here, the same whether the checker leaps or runs every frame.
TEST_P(Levelcheck, TheSameByLeapsAsFrameByFrame)
{
    // The broken texts go through this too, so both ways must also agree on levels that are only
    // partly read. A case with no files passes without checking anything.
    for (const auto& [name, text] : GetParam().files)
        EXPECT_EQ(ways_differ(text), "") << name;
}

TEST_P(Levelcheck, ReportsAndExits)
{
    // The checks are EXPECTs, so one run reports every missing or unwanted piece of text together,
    // not just the first.
    const Case& c = GetParam();
    ScratchDir d;
    for (const auto& [name, text] : c.files)
        d.write(name, text);
    RunResult r = run_levelcheck(c.arguments, d.path);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const std::string& s : c.in_out)
        EXPECT_NE(r.out.find(s), std::string::npos) << "missing on stdout: " << s << "\nstdout:\n" << r.out;
    for (const std::string& s : c.in_err)
        EXPECT_NE(r.err.find(s), std::string::npos) << "missing on stderr: " << s << "\nstderr:\n" << r.err;
    for (const std::string& s : c.not_in_out)
        EXPECT_EQ(r.out.find(s), std::string::npos) << "unexpected on stdout: " << s << "\nstdout:\n" << r.out;
}

// GoogleTest builds the test's name from this string, so each name in the table must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, Levelcheck, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Files made to drive a terminal, or never to end: levelcheck's every line is plain, short text
// a terminal cannot act on, and an endless or huge file is refused unread.
struct HostileCase {
    const char* name;
    // A std::string, since some texts hold NUL bytes that would end a C string early. When it is
    // empty no file is written from it: the name is then a device, a pipe, a file the test makes
    // itself, or one meant to be missing.
    std::string text;       // written to file
    const char* file;       // what levelcheck is given; "|" for an endless pipe
    const char* in_err;
};

std::ostream& operator<<(std::ostream& o, const HostileCase& c)
{
    return o << c.name;
}

const HostileCase hostile_cases[] = {
    {"TitleAndClearTheTerminal", "1\n100 \033]0;PWNED\007\033[2J\033[3J 25 25\n", "h.in",
     "the box's y is \"\\x1b]0;PWNED\\x07\\x1b[2J\\x1b[3J\" on line 2, not a number"},
    {"ARunOfNuls", "1\n100 100 " + std::string(200000, '\0') + "\n", "h.in",
     "the box's w is \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00…\" (a word of 200000 bytes) on line 2"},
    {"NulsThenAnEscape", "0 100 100 25 25 " + std::string(5, '\0') + "\033[31m 25 25\n", "h.in",
     "the exit's x is \"\\x00\\x00\\x00\\x00\\x00\\x1b[31m\" on line 1"},
    {"C1ControlsAndTurnedText", "0 100 100 \xc2\x9b" "2J\x9b" "2J\u202e 25\n", "h.in", "the box's w is \"\\u009b2J\\x9b2J\\u202e\""},
    {"ALongWord", "0 100 100 25 25 " + std::string(5000, 'x') + "\n", "h.in", "…\" (a word of 5000 bytes) on line 1"},
    {"LargerThanTheLimit", "0\n100 100 25 25\n100 100 25 25\n" + std::string(file_limit, ' '), "h.in",
     "h.in: larger than 1 MiB, far more than any level; not read\n"},
    {"ASparseFileOf64MiB", "", "sparse.in", "sparse.in: larger than 1 MiB, far more than any level; not read\n"},
    {"DevZero", "", "/dev/zero", "/dev/zero: larger than 1 MiB, far more than any level; not read\n"},
    {"AnEndlessPipe", "", "|", "/dev/stdin: larger than 1 MiB, far more than any level; not read\n"},
    {"ANameThatClearsTheTerminal", "1\n", "\033]0;PWNED\007\033[2J.in",
     "\"\\x1b]0;PWNED\\x07\\x1b[2J.in\": the game would read only part"},
    {"ANameNotUtf8", "1\n", "\xff\xc2\x9b.in", "\"\\xff\\u009b.in\": the game would read only part"},
    {"ANamedPipeNothingWritesTo", "", "fifo.in", "fifo.in: cannot open: a pipe with nothing written to it\n"},
    {"AMissingFileNamedToClearTheTerminal", "", "\033[2J.in", "\"\\x1b[2J.in\": cannot open: No such file"},
};

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves terabytes of address space for its own bookkeeping, so a program built
// with it could not start under the ulimit below.
const bool sanitized = true;
#else
const bool sanitized = false;
#endif

// The parameterized tests run as Files/HostileFile, so the plain TEST of the same name further
// down is a separate suite and does not use this class.
class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsToldOfInPlainShortLines)
{
    const HostileCase& c = GetParam();
    ScratchDir d;
    if (!c.text.empty())
        d.write(c.file, c.text);
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A
    // levelcheck that waited would be ended by the timeout, with status 124 in place of 2.
    if (std::string(c.file) == "fifo.in") {
        ASSERT_EQ(mkfifo((d.path + "/fifo.in").c_str(), 0600), 0);
    }
    // The text is a whole level of nine numbers, and truncate then stretches the file to 64 MiB of
    // NULs that take up almost no disk. Only the size is left as a reason to refuse it.
    if (std::string(c.file) == "sparse.in") {
        std::string p = d.write("sparse.in", "0 100 100 25 25 100 100 25 25 ");
        ASSERT_EQ(truncate(p.c_str(), 64 << 20), 0);
    }
    // Bounded in time, and in memory where no sanitizer needs its room, should levelcheck ever
    // read an endless file to its end again.
    std::string bound = std::string(sanitized ? "" : "ulimit -v 4000000; ") + "exec timeout 20 " LEVELCHECK;
    // The file name reaches the shell as $0, never as part of the command, so its escape bytes and
    // brackets are not parsed. In the pipe form the status is that of the last command,
    // levelcheck's own, and yes is ended by SIGPIPE once its reader has gone.
    RunResult r = std::string(c.file) == "|" ? run_program("/bin/sh", {"-c", "yes 1 | (" + bound + " /dev/stdin)"}, d.path)
                                             : run_program("/bin/sh", {"-c", bound + " \"$0\"", c.file}, d.path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.in_err), std::string::npos) << "missing on stderr: " << c.in_err << "\nstderr:\n" << r.err.substr(0, 2000);
    // Printable ASCII and line ends, but for the mark of a cut.
    std::string plain = r.err;
    // The mark is several bytes long in UTF-8, none of them ASCII, so each one is swapped for a
    // dot before the bytes are checked. The loop ends because a dot never forms a new mark.
    for (size_t at; (at = plain.find("…")) != std::string::npos;)
        plain.replace(at, std::string("…").size(), ".");
    for (size_t k = 0; k < plain.size(); k++) {
        unsigned char b = static_cast<unsigned char>(plain[k]);
        // Tabs, carriage returns and DEL fail here as well. ASSERT stops at the first bad byte;
        // EXPECT could print a failure for each of thousands.
        ASSERT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7f)) << "byte " << int(b) << " at " << k << " of " << r.err.substr(0, 600);
    }
    // Holds even for the word of 200000 bytes, so the message cannot grow with the input.
    EXPECT_LT(r.err.size(), 600u) << r.err.substr(0, 600);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, ::testing::ValuesIn(hostile_cases),
                         [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

// Of a pipe that offers 64 MiB, levelcheck takes no more than the limit and what the pipe holds.
TEST(HostileFile, ReadsAPipeNoFurtherThanTheLimit)
{
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // If the child kept this end open, it would itself count as a writer and could never see
        // the end of the pipe.
        close(p[1]);
        if (dup2(p[0], 0) < 0 || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execl(LEVELCHECK, LEVELCHECK, "/dev/stdin", static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit leaves without running the test program's exit
        // handlers or flushing its copied buffers, and 127 fails the status check below.
        _exit(127);
    }
    // With the parent's copy closed, levelcheck holds the only read end. Otherwise the writes
    // would block for good on a full pipe after it exits, instead of failing.
    close(p[0]);
    // Lets write return an error where the signal would have killed the whole test program. It
    // comes after the fork because an ignored signal stays ignored across exec, and levelcheck
    // should start with the default.
    signal(SIGPIPE, SIG_IGN);
    std::string chunk(1 << 16, ' ');
    size_t offered = 64u << 20, taken = 0;
    while (taken < offered) {
        ssize_t k = write(p[1], chunk.data(), chunk.size());
        // The usual way out: levelcheck has exited and the write fails. The 64 MiB offered is the
        // other, so the loop also ends if levelcheck reads everything.
        if (k <= 0)
            break;
        // A write may take only part of the chunk, so what it returned is counted, not the chunk's
        // size.
        taken += size_t(k);
    }
    // Gives a levelcheck that is still reading its end of file, so that waitpid returns.
    close(p[1]);
    signal(SIGPIPE, SIG_DFL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    // The sum also counts bytes left unread in the pipe's buffer. The extra 4 MiB leaves room for
    // those and is still far below the 64 MiB offered.
    EXPECT_LE(taken, file_limit + (4u << 20)) << "it took " << taken << " bytes";
}

// A file that ends early names the first field it lacks, wherever that is.
struct MissingCase {
    const char* name;
    std::string text;
    const char* field;
};

std::ostream& operator<<(std::ostream& o, const MissingCase& c)
{
    return o << c.name;
}

// The two numbers are separate so that the count can promise more obstacles than follow. No exit
// is written, and the text ends on a line end, so a caller can append the start of the next row.
std::string rows(int count, int obstacles)
{
    std::string s = std::to_string(count) + "\n100 100 25 25\n";
    for (int k = 1; k <= obstacles; k++)
        s += std::to_string(25 * k) + " 50 25 25\n";
    return s;
}

// rows(4, 2) + "400 100" gives obstacle 3 its x and y, so its w is the first field missing. After
// a count of -3 the reader expects no obstacles and goes straight from the box to the exit.
const MissingCase missing_cases[] = {
    {"BoxX", "2\n", "the box's x"},
    {"BoxH", "2\n100 100 25\n", "the box's h"},
    {"FirstObstacleX", rows(2, 0), "obstacle 1's x"},
    {"ThirdObstacleW", rows(4, 2) + "400 100\n", "obstacle 3's w"},
    {"ExitXWithNoObstacles", rows(0, 0), "the exit's x"},
    {"ExitXAfterANegativeCount", rows(-3, 0), "the exit's x"},
    {"ExitY", rows(1, 1) + "400", "the exit's y"},
    {"ExitH", rows(2, 2) + "400 300 25", "the exit's h"},
    // Those past the twentieth are read past, and still have to be there.
    {"TwentyThirdObstacleX", rows(23, 22), "obstacle 23's x"},
    {"ExitAfterTwentyThree", rows(23, 23) + "400 300", "the exit's w"},
};

class MissingField : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingField, IsNamed)
{
    const MissingCase& c = GetParam();
    ScratchDir d;
    d.write("m.in", c.text);
    RunResult r = run_levelcheck({"m.in"}, d.path);
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    // The leading ": " ties the field to the start of its clause, so it must be the one the
    // message names as missing.
    EXPECT_NE(r.err.find(std::string(": ") + c.field + " is missing: the file ends after "), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Files, MissingField, ::testing::ValuesIn(missing_cases),
                         [](const ::testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

// The level search prints a level that levelcheck then finds as long as it was asked for.
TEST(Levelgen, FindsALevelOfTheLengthAskedFor)
{
    for (int moves : {2, 4}) {
        ScratchDir d;
        RunResult g = run_program(LEVELGEN, {std::to_string(moves), "7", "60", "8"}, d.path);
        // ASSERT, because without a level on stdout the checks below would only be judging an
        // unusable file.
        ASSERT_EQ(g.status, 0) << g.err;
        d.write("g.in", g.out);
        RunResult r = run_levelcheck({"g.in"}, d.path);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        // An empty stderr also rules out the warnings, so the printed level has no text after the
        // exit and no more than twenty obstacles.
        EXPECT_EQ(r.err, "");
        // rfind from position 0 can match only at the very start, so this tests that the output
        // begins with the text.
        EXPECT_EQ(r.out.rfind("g.in: winnable in " + std::to_string(moves) + " moves: ", 0), 0u) << r.out;
        EXPECT_EQ(r.out.find("; 4 of 4 first moves lose"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("; 0 of 4 first moves lose"), std::string::npos) << r.out;
        // The level must offer at least one wrong turn. The "; " in front keeps a count such as 10
        // from matching as "0 wrong turns".
        EXPECT_EQ(r.out.find("; 0 wrong turns"), std::string::npos) << r.out;
    }
}

} // namespace
