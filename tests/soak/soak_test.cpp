// Long play by a player who never stops: hundreds of restarts through the help page and won
// levels, with the game's resident memory, open files, threads and windows read all the way;
// and one short session under valgrind's memcheck. Every restart sets the video mode again and
// reloads all five pictures, so anything a pass fails to give back piles up here.
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// Box and exit share a corner: the first play frame wins.
const char* won_at_once = "0\n300 200 25 25\n300 200 30 20\n";

// The shipped pictures and nine levels won at once, so that every pass of the restart cycle,
// whichever level it reads, can be won.
GameSetup soak_game()
{
    GameSetup s;
    for (int k = 1; k <= 9; k++)
        s.files["nivel" + std::to_string(k) + ".in"] = won_at_once;
    return s;
}

using Soak = E2e;

// One key, then the next screen. A key that reaches a window just being made again can be
// lost, so it is sent again; each screen here ignores the key that led to it.
::testing::AssertionResult go(KeySym key, const Image& next, double seconds)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        tap(key);
        if (wait_until([&] { return alike(grab(), next) || !alive(); }, seconds / 3) && alive())
            return ::testing::AssertionSuccess();
        if (!alive())
            return ::testing::AssertionFailure() << "the game ended (status " << wait_exit(0) << ") on the way to "
                                                 << next.name;
    }
    return shows(next, 0) << " after key " << key << " sent three times";
}

// The menu, the help page and the won page, each told apart from the other two.
::testing::AssertionResult pictures(Image& menu, Image& help, Image& won)
{
    menu = picture("meniu.jpg");
    help = picture("help.jpg");
    won = picture("you-win.jpg");
    for (const Image* p : {&menu, &help, &won})
        if (p->w != 800 || p->h != 600)
            return ::testing::AssertionFailure() << p->name << " is not an 800x600 picture";
    if (alike(menu, help) || alike(menu, won) || alike(help, won))
        return ::testing::AssertionFailure() << "two of the pictures cannot be told apart";
    return ::testing::AssertionSuccess();
}

// --- what the game holds -------------------------------------------------------------

struct Sample {
    int restart = 0;
    long rss_kb = -1;
    int fds = -1;
    int threads = -1;
    int windows = -1;
};

long status_field(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

int count_entries(const fs::path& dir)
{
    std::error_code ec;
    int k = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        k++;
    return ec ? -1 : k;
}

int top_level_windows()
{
    Display* d = x_display();
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return -1;
    if (children)
        XFree(children);
    return int(count);
}

Sample sample(int restart)
{
    pid_t pid = game_pid();
    Sample s;
    s.restart = restart;
    s.rss_kb = status_field(pid, "VmRSS");
    s.threads = int(status_field(pid, "Threads"));
    s.fds = count_entries("/proc/" + std::to_string(pid) + "/fd");
    s.windows = top_level_windows();
    return s;
}

// Restarts before memory is expected to have settled, restarts in all, how many make up the
// settled and the later stretch, and how far the resident memory may still move after the warm-up.
const int warm_up = 100;
const int restarts = 600;
const int stretch = 100;
const long growth_kb = 1024;

long median_rss(std::vector<Sample>::const_iterator from, std::vector<Sample>::const_iterator to)
{
    std::vector<long> v;
    for (auto i = from; i != to; ++i)
        v.push_back(i->rss_kb);
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A leak is memory that stays up: the median of the last `stretch` restarts against the median
// of the `stretch` from warm_up on. A single high sample, a passing peak, moves neither.
struct Memory {
    long settled_kb = 0, later_kb = 0, peak_kb = 0;
    int peak_restart = 0;
    bool leaks() const { return later_kb - settled_kb >= growth_kb; }
};

Memory memory_of(const std::vector<Sample>& samples)
{
    Memory m;
    auto settled = samples.begin() + (warm_up - 1);
    m.settled_kb = median_rss(settled, settled + stretch);
    m.later_kb = median_rss(samples.end() - stretch, samples.end());
    for (auto i = settled; i != samples.end(); ++i)
        if (i->rss_kb > m.peak_kb) {
            m.peak_kb = i->rss_kb;
            m.peak_restart = i->restart;
        }
    return m;
}

std::ostream& operator<<(std::ostream& o, const Memory& m)
{
    return o << "resident memory: median " << m.settled_kb << " kB over restarts " << warm_up << " to " << warm_up + stretch - 1
             << ", " << m.later_kb << " kB over the last " << stretch << " (a leak is " << growth_kb
             << " kB more that stays); highest " << m.peak_kb << " kB, at restart " << m.peak_restart;
}

std::vector<Sample> flat_memory(long kb)
{
    std::vector<Sample> v(restarts);
    for (int r = 1; r <= restarts; r++) {
        v[size_t(r - 1)].restart = r;
        v[size_t(r - 1)].rss_kb = kb;
    }
    return v;
}

// The judgement alone, on memory made up: a peak that passes is no leak, memory that climbs is.
TEST(SoakMemory, ALeakIsMemoryThatStaysUp)
{
    std::vector<Sample> passing = flat_memory(24776);
    passing[300].rss_kb = 26648;
    passing[301].rss_kb = 26000;
    Memory m = memory_of(passing);
    EXPECT_FALSE(m.leaks()) << m;
    EXPECT_EQ(m.peak_restart, 301);
    EXPECT_EQ(m.peak_kb, 26648);

    std::vector<Sample> climbing = flat_memory(24776);
    for (Sample& s : climbing)
        s.rss_kb += 3 * std::max(0, s.restart - warm_up);
    EXPECT_TRUE(memory_of(climbing).leaks()) << memory_of(climbing);

    // Up once, for good, half-way: a leak of one pass that never comes back.
    std::vector<Sample> step = flat_memory(24776);
    for (size_t i = 350; i < step.size(); i++)
        step[i].rss_kb += growth_kb;
    EXPECT_TRUE(memory_of(step).leaks()) << memory_of(step);
}

TEST_F(Soak, SixHundredRestartsKeepMemoryAndHandlesFlat)
{
    ASSERT_TRUE(start_game(soak_game()));
    ASSERT_TRUE(wait_window());
    Image menu, help, won;
    ASSERT_TRUE(pictures(menu, help, won));
    ASSERT_TRUE(shows(menu));

    std::vector<Sample> samples;
    for (int r = 1; r <= restarts; r++) {
        // Odd passes through the help page, even ones through a won level.
        if (r % 2) {
            ASSERT_TRUE(go(XK_h, help, 30)) << "restart " << r;
        } else {
            ASSERT_TRUE(go(XK_p, won, 30)) << "restart " << r;
        }
        ASSERT_TRUE(go(XK_BackSpace, menu, 30)) << "restart " << r;
        samples.push_back(sample(r));
        ASSERT_GT(samples.back().rss_kb, 0);
    }

    const Sample& settled = samples[warm_up - 1];
    const Sample& last = samples.back();
    std::cout << "restart  VmRSS kB  fds  threads  X windows\n";
    for (const Sample& s : samples)
        if (s.restart == 1 || s.restart % 50 == 0)
            std::printf("%7d  %8ld  %3d  %7d  %9d\n", s.restart, s.rss_kb, s.fds, s.threads, s.windows);
    Memory m = memory_of(samples);
    std::cout << m << "\n";
    EXPECT_FALSE(m.leaks()) << m;
    EXPECT_EQ(last.fds, settled.fds) << "open files";
    EXPECT_EQ(last.threads, settled.threads) << "threads";
    EXPECT_EQ(last.windows, settled.windows) << "top-level windows on the X server";

    tap(XK_Escape);
    EXPECT_EQ(wait_exit(20), 0);
    EXPECT_EQ(game_stderr(), "");
}

TEST_F(Soak, OneSessionUnderMemcheckHasNoErrorAndNoDefiniteLeak)
{
    std::string log = work_dir() + "/memcheck.log";
    ASSERT_TRUE(fs::is_regular_file(VALGRIND_SUPP)) << VALGRIND_SUPP;
    // Debian's valgrind-if-available brings it only where valgrind exists.
    if (!fs::exists("/usr/bin/valgrind"))
        GTEST_SKIP() << "valgrind is not installed (none exists for this architecture, or not from tools/packages-test.txt)";
    GameSetup setup = soak_game();
    setup.wrapper = {"/usr/bin/valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
                     "--errors-for-leak-kinds=definite", "--error-exitcode=99", "--num-callers=40",
                     "--suppressions=" VALGRIND_SUPP, "--log-file=" + log};
    ASSERT_TRUE(start_game(setup));
    // memcheck runs the game some fifty times slower.
    ASSERT_TRUE(wait_until([] { return game_window() != 0 || !alive(); }, 120) && alive())
        << "no game window under valgrind" << (alive() ? "" : " (it ended with status " + std::to_string(wait_exit(0)) + ")")
        << ":\n" << read_file(log);
    Image menu, help, won;
    ASSERT_TRUE(pictures(menu, help, won));
    ASSERT_TRUE(shows(menu, 120));
    ASSERT_TRUE(go(XK_h, help, 120));
    ASSERT_TRUE(go(XK_BackSpace, menu, 120));
    ASSERT_TRUE(go(XK_p, won, 120));
    ASSERT_TRUE(go(XK_BackSpace, menu, 120));
    tap(XK_Escape);
    int status = wait_exit(180);
    std::string report = read_file(log);
    EXPECT_NE(report.find("Memcheck"), std::string::npos) << "valgrind did not run the game:\n" << report;
    EXPECT_EQ(status, 0) << "99 is memcheck's word for an error or a definite leak:\n" << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

} // namespace
