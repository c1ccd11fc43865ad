// Long play by a player who never stops: hundreds of restarts through the help page and won
// levels, with the game's resident memory, open files, threads and windows read all the way;
// and one short session under valgrind's memcheck. Every restart sets the video mode again and
// reloads all five pictures, so anything a pass fails to give back piles up here.
#include "harness.h"

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// --- the game, started here rather than by the harness: under valgrind, and with its pid --

pid_t game_pid = -1;
int game_status = -1;
fs::path run_dir;

std::string test_name()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Box and exit share a corner: the first play frame wins.
const char* won_at_once = "0\n300 200 25 25\n300 200 30 20\n";

// A working directory with the shipped pictures and nine levels won at once, so that every
// pass of the restart cycle, whichever level it reads, can be won.
fs::path make_game_dir()
{
    fs::create_directories(SOAK_WORK);
    std::string pattern = (fs::path(SOAK_WORK) / (test_name() + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    run_dir = pattern;
    fs::path dir = run_dir / "game";
    fs::create_directories(dir);
    for (const fs::directory_entry& f : fs::directory_iterator(SOAK_DATA))
        if (f.is_regular_file())
            fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
    for (int k = 1; k <= 9; k++)
        std::ofstream(dir / ("nivel" + std::to_string(k) + ".in")) << won_at_once;
    return dir;
}

::testing::AssertionResult launch(const std::vector<std::string>& argv, const fs::path& dir)
{
    std::string display = DisplayString(x_display());
    fs::path out = run_dir / "stdout.txt", err = run_dir / "stderr.txt";
    pid_t parent = getpid();
    game_pid = fork();
    if (game_pid < 0)
        return ::testing::AssertionFailure() << "fork: " << std::strerror(errno);
    if (game_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
            _exit(127);
        for (int fd = 3; fd < 1024; fd++)
            close(fd);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return ::testing::AssertionSuccess();
}

bool running()
{
    if (game_pid <= 0)
        return false;
    int status;
    if (waitpid(game_pid, &status, WNOHANG) == game_pid) {
        game_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        game_pid = -1;
        return false;
    }
    return true;
}

int wait_end(double seconds)
{
    pid_t pid = game_pid;
    wait_until([] { return !running(); }, seconds);
    return pid > 0 && game_pid < 0 ? game_status : -1;
}

class Soak : public E2e {
protected:
    void TearDown() override
    {
        if (running()) {
            kill(game_pid, SIGKILL);
            waitpid(game_pid, nullptr, 0);
        }
        game_pid = -1;
        if (!run_dir.empty()) {
            if (HasFailure())
                std::cout << "kept the test's files in " << run_dir.string() << "\n";
            else
                fs::remove_all(run_dir);
        }
        run_dir.clear();
        E2e::TearDown();
    }
};

// --- telling the screens apart by a few pixels -------------------------------------------

struct Looks {
    std::string name;
    std::vector<std::pair<int, int>> at;
    std::vector<Uint32> rgb;
};

int distance(Uint32 a, Uint32 b)
{
    int d = 0;
    for (int s = 0; s <= 16; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

// Points, spread over the window, where the picture differs clearly from every other one.
Looks looks_of(const fs::path& dir, const std::string& name, const std::vector<std::string>& others)
{
    Looks l{name, {}, {}};
    // An absolute path takes the place of the harness's own working directory.
    Image pic = picture((dir / name).string());
    std::vector<Image> rest;
    for (const std::string& o : others)
        rest.push_back(picture((dir / o).string()));
    if (pic.empty() || pic.w < 800 || pic.h < 600)
        return l;
    std::vector<std::pair<int, int>> clear;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            bool apart = true;
            for (const Image& o : rest)
                apart = apart && !o.empty() && o.w >= 800 && o.h >= 600 && distance(pic.at(x, y), o.at(x, y)) > 60;
            if (apart)
                clear.push_back({x, y});
        }
    // A dozen of them, taken evenly from top to bottom.
    for (size_t k = 0; k < 12 && k < clear.size(); k++) {
        auto [x, y] = clear[k * clear.size() / std::min<size_t>(12, clear.size())];
        l.at.push_back({x, y});
        l.rgb.push_back(pic.at(x, y));
    }
    return l;
}

bool showing(const Looks& l)
{
    for (size_t i = 0; i < l.at.size(); i++)
        if (distance(pixel(l.at[i].first, l.at[i].second), l.rgb[i]) > 6)
            return false;
    return !l.at.empty();
}

// One key, then the next screen. A key that reaches a window just being made again can be
// lost, so it is sent again; each screen here ignores the key that led to it.
::testing::AssertionResult go(KeySym key, const Looks& next, double seconds)
{
    for (int attempt = 0; attempt < 3; attempt++) {
        tap(key);
        if (wait_until([&] { return showing(next) || !running(); }, seconds / 3) && running())
            return ::testing::AssertionSuccess();
        if (!running())
            return ::testing::AssertionFailure() << "the game ended (status " << game_status << ") on the way to "
                                                 << next.name;
    }
    return ::testing::AssertionFailure() << "no " << next.name << " after key " << key << " sent three times";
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
    Sample s;
    s.restart = restart;
    s.rss_kb = status_field(game_pid, "VmRSS");
    s.threads = int(status_field(game_pid, "Threads"));
    s.fds = count_entries("/proc/" + std::to_string(game_pid) + "/fd");
    s.windows = top_level_windows();
    return s;
}

// Restarts before memory is expected to have settled, restarts in all, and how far the
// resident memory may still move after the warm-up.
const int warm_up = 100;
const int restarts = 600;
const long growth_kb = 1024;

TEST_F(Soak, SixHundredRestartsKeepMemoryAndHandlesFlat)
{
    fs::path dir = make_game_dir();
    ASSERT_TRUE(launch({SLIDEBOX_BINARY}, dir));
    ASSERT_TRUE(wait_window());
    Looks menu = looks_of(dir, "meniu.jpg", {"help.jpg", "you-win.jpg"});
    Looks help = looks_of(dir, "help.jpg", {"meniu.jpg", "you-win.jpg"});
    Looks won = looks_of(dir, "you-win.jpg", {"meniu.jpg", "help.jpg"});
    for (const Looks* l : {&menu, &help, &won})
        ASSERT_GE(l->at.size(), 4u) << l->name << " cannot be told from the other pictures";
    ASSERT_TRUE(wait_until([&] { return showing(menu); }));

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
    long highest = 0;
    for (size_t i = warm_up - 1; i < samples.size(); i++)
        highest = std::max(highest, samples[i].rss_kb);
    std::cout << "restart  VmRSS kB  fds  threads  X windows\n";
    for (const Sample& s : samples)
        if (s.restart == 1 || s.restart % 50 == 0)
            std::printf("%7d  %8ld  %3d  %7d  %9d\n", s.restart, s.rss_kb, s.fds, s.threads, s.windows);
    EXPECT_LT(highest - settled.rss_kb, growth_kb)
        << "resident memory grew from " << settled.rss_kb << " kB at restart " << warm_up << " to " << highest
        << " kB by restart " << restarts;
    EXPECT_EQ(last.fds, settled.fds) << "open files";
    EXPECT_EQ(last.threads, settled.threads) << "threads";
    EXPECT_EQ(last.windows, settled.windows) << "top-level windows on the X server";

    tap(XK_Escape);
    EXPECT_EQ(wait_end(20), 0);
    EXPECT_EQ(read_file((run_dir / "stderr.txt").string()), "");
}

TEST_F(Soak, OneSessionUnderMemcheckHasNoErrorAndNoDefiniteLeak)
{
    fs::path dir = make_game_dir();
    fs::path log = run_dir / "memcheck.log";
    ASSERT_TRUE(fs::is_regular_file(VALGRIND_SUPP)) << VALGRIND_SUPP;
    ASSERT_TRUE(fs::exists("/usr/bin/valgrind")) << "valgrind comes with tools/packages-test.txt";
    ASSERT_TRUE(launch({"/usr/bin/valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
                        "--errors-for-leak-kinds=definite", "--error-exitcode=99", "--num-callers=40",
                        "--suppressions=" VALGRIND_SUPP, "--log-file=" + log.string(), SLIDEBOX_BINARY},
                       dir));
    // memcheck runs the game some fifty times slower.
    ASSERT_TRUE(wait_until([] { return game_window() != 0 || !running(); }, 120) && running())
        << "no game window under valgrind" << (running() ? "" : " (it ended with status " + std::to_string(game_status) + ")")
        << ":\n" << read_file(log.string());
    Looks menu = looks_of(dir, "meniu.jpg", {"help.jpg", "you-win.jpg"});
    Looks help = looks_of(dir, "help.jpg", {"meniu.jpg", "you-win.jpg"});
    Looks won = looks_of(dir, "you-win.jpg", {"meniu.jpg", "help.jpg"});
    ASSERT_TRUE(wait_until([&] { return showing(menu); }, 120));
    ASSERT_TRUE(go(XK_h, help, 120));
    ASSERT_TRUE(go(XK_BackSpace, menu, 120));
    ASSERT_TRUE(go(XK_p, won, 120));
    ASSERT_TRUE(go(XK_BackSpace, menu, 120));
    tap(XK_Escape);
    int status = wait_end(180);
    std::string report = read_file(log.string());
    EXPECT_NE(report.find("Memcheck"), std::string::npos) << "valgrind did not run the game:\n" << report;
    EXPECT_EQ(status, 0) << "99 is memcheck's word for an error or a definite leak:\n" << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

} // namespace
