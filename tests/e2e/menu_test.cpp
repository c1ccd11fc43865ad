// The menu and the help page as a player meets them, and every way out of them.
#include "frames.h"

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

const Uint32 black = 0x000000;

// What the menu picture turns into while 'p' or 'h' is held.
Image darkened_menu()
{
    Image menu = picture("meniu.jpg");
    return solid("the darkened menu", menu.w, menu.h, black);
}

// From the first menu to the help page.
::testing::AssertionResult open_help()
{
    if (auto menu = shows("meniu.jpg"); !menu)
        return menu;
    tap(XK_h);
    return shows("help.jpg");
}

// The pictures must differ from black and from each other, or the screens cannot be told apart.
void can_tell(const char* a, const char* b)
{
    Image one = picture(a);
    ASSERT_FALSE(one.empty()) << a << " does not decode";
    ASSERT_FALSE(alike(one, solid("black", one.w, one.h, black))) << a << " is black";
    if (b) {
        ASSERT_FALSE(alike(one, picture(b))) << a << " looks like " << b;
    }
}

using Menu = E2e;

TEST_F(Menu, ShowsItsPictureAndKeepsShowingIt)
{
    ASSERT_TRUE(start_game());
    ASSERT_TRUE(wait_window());
    ASSERT_NO_FATAL_FAILURE(can_tell("meniu.jpg", nullptr));
    ASSERT_TRUE(shows("meniu.jpg"));
    EXPECT_TRUE(keeps(picture("meniu.jpg")));
    EXPECT_TRUE(alive());
}

// The start-up file, whatever the working directory held before.
struct Outfile {
    const char* name;
    GameSetup setup;
};

class StartupFile : public E2e, public ::testing::WithParamInterface<Outfile> {};

TEST_P(StartupFile, ExistsAndIsEmpty)
{
    ASSERT_TRUE(start_game(GetParam().setup));
    ASSERT_TRUE(shows("meniu.jpg"));
    std::string out = work_dir() + "/nivele.out";
    ASSERT_TRUE(std::filesystem::is_regular_file(out)) << out;
    EXPECT_EQ(read_file(out), "");
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(out)) << out;
    EXPECT_EQ(read_file(out), "");
}

INSTANTIATE_TEST_SUITE_P(Start, StartupFile,
                         ::testing::Values(Outfile{"absent", {.omit = {"nivele.out"}}},
                                           Outfile{"held_data", {.files = {{"nivele.out", "3 1 4\nold results\n"}}}}),
                         [](const auto& test) { return std::string(test.param.name); });

// Something other than a regular file in the start-up file's place: the game follows no link
// there and empties nothing but a regular file; it starts as before, saying nothing.
struct InTheWay {
    const char* name;
    std::function<void(const std::filesystem::path& dir)> plant;
    // What must still hold after the game has run: empty, or why it does not.
    std::function<std::string(const std::filesystem::path& dir)> left;
};

const char* const kept_bytes = "a player's own notes\n";

const InTheWay in_the_way[] = {
    {"LinkToAFile",
     [](const std::filesystem::path& dir) {
         std::ofstream(dir / "notes.txt") << kept_bytes;
         std::filesystem::create_symlink("notes.txt", dir / "nivele.out");
     },
     [](const std::filesystem::path& dir) -> std::string {
         if (!std::filesystem::is_symlink(dir / "nivele.out"))
             return "the link is gone";
         std::string got = read_file((dir / "notes.txt").string());
         return got == kept_bytes ? "" : "the link's target now holds \"" + got + "\"";
     }},
    {"DanglingLink",
     [](const std::filesystem::path& dir) { std::filesystem::create_symlink("made-by-the-game", dir / "nivele.out"); },
     [](const std::filesystem::path& dir) -> std::string {
         if (!std::filesystem::is_symlink(dir / "nivele.out"))
             return "the link is gone";
         return std::filesystem::exists(dir / "made-by-the-game") ? "the game made the file the link leads to" : "";
     }},
    {"Folder",
     [](const std::filesystem::path& dir) {
         std::filesystem::create_directory(dir / "nivele.out");
         std::ofstream(dir / "nivele.out" / "inside") << kept_bytes;
     },
     [](const std::filesystem::path& dir) -> std::string {
         return read_file((dir / "nivele.out" / "inside").string()) == kept_bytes ? "" : "the folder's file changed";
     }},
    {"Fifo",
     [](const std::filesystem::path& dir) {
         ASSERT_EQ(mkfifo((dir / "nivele.out").c_str(), 0600), 0) << std::strerror(errno);
     },
     [](const std::filesystem::path& dir) -> std::string {
         return std::filesystem::is_fifo(dir / "nivele.out") ? "" : "the pipe is gone";
     }},
};

class StartupFileInTheWay : public E2e, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(StartupFileInTheWay, IsLeftAsItIsAndTheGameStarts)
{
    GameSetup setup{.omit = {"nivele.out"}, .prepare = [](const std::string& dir) { GetParam().plant(dir); }};
    ASSERT_TRUE(start_game(setup));
    ASSERT_TRUE(shows("meniu.jpg"));
    EXPECT_EQ(GetParam().left(work_dir()), "");
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
    EXPECT_EQ(GetParam().left(work_dir()), "");
    EXPECT_EQ(game_stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Start, StartupFileInTheWay, ::testing::ValuesIn(in_the_way),
                         [](const auto& test) { return std::string(test.param.name); });

// Holding 'p' or 'h' darkens the menu until the key comes up; then the next screen opens.
struct Hold {
    const char* name;
    KeySym key;
    // What the window shows after the release.
    std::function<Image()> next;
};

// A level whose rectangles sit in the bottom-right corner, with the box at rest.
const Level corner_level{{600, 500, 25, 25}, {{700, 500, 25, 25}}, {650, 550, 30, 20}};

Image play_frame()
{
    return frame(corner_level);
}

class HoldKey : public E2e, public ::testing::WithParamInterface<Hold> {};

TEST_P(HoldKey, DarkensTheMenuUntilReleased)
{
    ASSERT_TRUE(start_game({.files = {{"nivel1.in", corner_level.text()}}}));
    ASSERT_TRUE(shows("meniu.jpg"));
    ASSERT_NO_FATAL_FAILURE(can_tell("meniu.jpg", nullptr));
    press(GetParam().key);
    ASSERT_TRUE(shows(darkened_menu()));
    EXPECT_TRUE(keeps(darkened_menu()));
    release(GetParam().key);
    Image next = GetParam().next();
    ASSERT_FALSE(alike(next, darkened_menu())) << next.name << " is black";
    EXPECT_TRUE(shows(next));
    EXPECT_TRUE(alive());
}

INSTANTIATE_TEST_SUITE_P(Menu, HoldKey,
                         ::testing::Values(Hold{"h_opens_help", XK_h, [] { return picture("help.jpg"); }},
                                           Hold{"p_opens_play", XK_p, play_frame}),
                         [](const auto& test) { return std::string(test.param.name); });

// Every way out, from the menu and from the help page, ends with status 0.
struct Way {
    const char* name;
    bool from_help;
    std::function<void()> act;
};

class Quit : public E2e, public ::testing::WithParamInterface<Way> {};

TEST_P(Quit, EndsWithStatusZero)
{
    ASSERT_TRUE(start_game());
    if (GetParam().from_help) {
        ASSERT_TRUE(open_help());
    } else {
        ASSERT_TRUE(shows("meniu.jpg"));
    }
    GetParam().act();
    EXPECT_EQ(wait_exit(), 0) << game_stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Quit,
    ::testing::Values(Way{"menu_e_pressed", false, [] { press(XK_e); }},
                      Way{"menu_escape_pressed", false, [] { press(XK_Escape); }},
                      Way{"menu_window_closed", false, close_window},
                      Way{"menu_sigterm", false, terminate_game},
                      // 'e' pressed on the help page, held across Backspace and released on
                      // the next menu. Classic SDL 1.2 already reports it released when the
                      // video mode is set again; the compatibility layer only at the release.
                      Way{"menu_e_released_after_pressed_on_help", true,
                          [] {
                              press(XK_e);
                              press(XK_BackSpace);
                              // wait for the next menu, or for the end
                              wait_until([] { return !alive() || alike(grab(), picture("meniu.jpg")); });
                              release(XK_e);
                          }},
                      Way{"help_escape_pressed", true, [] { press(XK_Escape); }},
                      Way{"help_window_closed", true, close_window},
                      Way{"help_sigterm", true, terminate_game}),
    [](const auto& test) { return std::string(test.param.name); });

using Help = E2e;

TEST_F(Help, IgnoresOtherKeysAndBackspaceLeadsToTheMenu)
{
    ASSERT_TRUE(start_game());
    ASSERT_TRUE(open_help());
    ASSERT_NO_FATAL_FAILURE(can_tell("help.jpg", "meniu.jpg"));
    for (KeySym k : {XK_e, XK_p, XK_h, XK_Up, XK_Down, XK_Left, XK_Right, XK_Return, XK_space})
        tap(k);
    EXPECT_TRUE(keeps(picture("help.jpg")));
    tap(XK_BackSpace);
    EXPECT_TRUE(shows("meniu.jpg"));
    EXPECT_TRUE(keeps(picture("meniu.jpg")));
    EXPECT_TRUE(alive());
}

// Without help.jpg the help page draws nothing and the darkened menu stays on the window.
TEST_F(Help, MissingPictureKeepsTheDarkenedMenuAndStillAnswers)
{
    ASSERT_TRUE(start_game({.omit = {"help.jpg"}}));
    ASSERT_TRUE(shows("meniu.jpg"));
    ASSERT_NO_FATAL_FAILURE(can_tell("meniu.jpg", nullptr));
    // Held until a menu frame is black: a press and release within one frame would leave
    // the menu as it was drawn before the press.
    press(XK_h);
    ASSERT_TRUE(shows(darkened_menu()));
    release(XK_h);
    EXPECT_TRUE(keeps(darkened_menu()));
    // Only the help page answers Backspace; the menu ignores it.
    tap(XK_BackSpace);
    ASSERT_TRUE(shows("meniu.jpg"));
    press(XK_h);
    ASSERT_TRUE(shows(darkened_menu()));
    release(XK_h);
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
}

// The processor time the game's main thread has used so far, user and system, in seconds; -1
// when there is no game to read. The main thread is where the screens loop and the menu sleeps;
// on the compatibility layer, SDL 2's renderer adds threads of its own that work for every frame.
double cpu_seconds()
{
    pid_t pid = game_pid();
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The name in parentheses may hold spaces; fields 14 and 15 follow the last ')'.
    size_t close = stat.rfind(')');
    if (pid <= 0 || close == std::string::npos)
        return -1;
    std::istringstream rest(stat.substr(close + 1));
    std::string field;
    long ticks = 0;
    for (int k = 3; k <= 15 && rest >> field; k++)
        if (k >= 14)
            ticks += std::stol(field);
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

// The share of one processor the game takes over the next `seconds` while nothing is sent to it.
double cpu_share(double seconds)
{
    double before = cpu_seconds();
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double after = cpu_seconds();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return before < 0 || after < 0 ? -1 : (after - before) / wall;
}

// The menu sleeps between its frames and the help page does not, so idling on the menu takes
// far less of the processor than idling on the help page. Shares of the same run, the menu's
// before and after the help page's, so that a busy machine weighs on both. Without the sleep the
// two loops are the same and so are their shares; with it the menu takes under a quarter of the
// help page's on classic SDL 1.2, loaded or not, and up to a half on the compatibility layer under
// AddressSanitizer on a busy machine, where every frame costs several milliseconds.
TEST_F(Menu, IdlesAsleepUnlikeTheHelpPage)
{
    ASSERT_TRUE(start_game());
    ASSERT_TRUE(shows("meniu.jpg"));
    double menu_before = cpu_share(1.5);
    tap(XK_h);
    ASSERT_TRUE(shows("help.jpg"));
    double help = cpu_share(1.5);
    tap(XK_BackSpace);
    ASSERT_TRUE(shows("meniu.jpg"));
    double menu_after = cpu_share(1.5);
    ASSERT_GE(std::min({menu_before, help, menu_after}), 0) << "cannot read the game's /proc/PID/task/PID/stat";
    double menu = (menu_before + menu_after) / 2;
    RecordProperty("menu_cpu_percent", int(menu * 100));
    RecordProperty("help_cpu_percent", int(help * 100));
    std::cout << "processor share idling: menu " << menu_before << " and " << menu_after << ", help page " << help
              << "\n";
    // A page loop that never sleeps keeps the processor busy with drawing and presenting.
    ASSERT_GT(help, 0.05) << "the help page took only " << help << " of a processor";
    EXPECT_LT(menu, help * 2 / 3) << "the menu took " << menu << " of a processor, the help page " << help;
}

// Moving and clicking are no keys: after them the screen still answers its own keys.
TEST_F(Menu, MouseEndsNothing)
{
    auto mouse_about = [] {
        for (auto [x, y] : {std::pair{10, 10}, {790, 590}, {400, 300}, {900, 700}, {-5, 300}, {200, 450}}) {
            move_mouse(x, y);
            click(1);
            click(3);
        }
    };
    ASSERT_TRUE(start_game());
    ASSERT_TRUE(shows("meniu.jpg"));
    mouse_about();
    EXPECT_TRUE(keeps(picture("meniu.jpg")));
    // Events come in order: once 'h' darkens the menu, the mouse's are all behind it.
    press(XK_h);
    ASSERT_TRUE(shows(darkened_menu()));
    release(XK_h);
    ASSERT_TRUE(shows("help.jpg"));
    mouse_about();
    EXPECT_TRUE(keeps(picture("help.jpg")));
    tap(XK_BackSpace);
    EXPECT_TRUE(shows("meniu.jpg"));
    EXPECT_TRUE(alive());
}

// Only the no-display case runs without an X server of its own.
class NoDisplay : public ::testing::Test {
protected:
    void TearDown() override { finish(HasFailure()); }
};

TEST_F(NoDisplay, SaysWhyInOneLineAndExitsWithOne)
{
    // SDL's own words for this failure, to find them in the game's line.
    setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
    ASSERT_NE(SDL_Init(SDL_INIT_VIDEO), 0) << "SDL found a video driver called nosuchdriver";
    std::string cause = SDL_GetError();
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_FALSE(cause.empty());

    ASSERT_TRUE(start_game({.env = {{"SDL_VIDEODRIVER", "nosuchdriver"}}}));
    EXPECT_EQ(wait_exit(), 1);
    std::string err = game_stderr();
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n') << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "more than one line: " << err;
    EXPECT_NE(err.find(cause), std::string::npos) << "the line does not give SDL's cause \"" << cause << "\": " << err;
}

} // namespace
