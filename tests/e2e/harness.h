#pragma once
// Drives the real slidebox binary in a window of its own X server, as a player would:
// keys through XTest, pixels read back from the window.
//
// One game and one X server at a time, held in process-wide state; the E2e fixture starts
// the server before each test and ends both after it.
#include "image.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the game's working directory holds: a copy of the data folder, less `omit`, plus
// `files` (name -> bytes; replaces a copied file or adds one). `env` is set on top of
// DISPLAY and SDL_AUDIODRIVER=dummy; an empty value unsets the variable. `wrapper` runs
// first with the game's binary as its last argument, such as {"valgrind", "--log-file=..."};
// its first word is looked up on PATH. `prepare` runs on the folder last, for what bytes
// cannot say (a link, a pipe).
struct GameSetup {
    std::set<std::string> omit = {};
    std::map<std::string, std::string> files = {};
    std::map<std::string, std::string> env = {};
    std::vector<std::string> wrapper = {};
    std::function<void(const std::string& dir)> prepare = {};
};

// The X key type, a plain integer (Xlib's header must stay out of gtest's way).
using KeySym = unsigned long;

// Returned by pixel() when there is no window to read.
constexpr Uint32 nothing = 0xFFFFFFFF;

// --- the X server -------------------------------------------------------------------
// Starts Xvfb on a free display, connects to it and switches key auto-repeat off.
::testing::AssertionResult start_x();
void stop_x();
Display* x_display();

// --- the game -----------------------------------------------------------------------
// Starts slidebox in a fresh working directory; it does not wait for the window.
::testing::AssertionResult start_game(const GameSetup& setup = {});
// The game's working directory (valid until the test ends).
std::string work_dir();
std::string read_file(const std::string& path);
// What the game printed on stderr so far.
std::string game_stderr();
bool alive();
// The running game's process (under a wrapper, the wrapper's), or -1.
pid_t game_pid();
// Waits for the game to end: its exit status, 128 + signal if a signal killed it,
// -1 if it still runs at the deadline.
int wait_exit(double seconds = 20);
// Kills the game if it runs and ends the X server; keeps the working directory when
// the test failed, so it can be looked at.
void finish(bool keep);

// --- the window ---------------------------------------------------------------------
// The game's mapped 800 x 600 top-level window, found afresh on every call (the game
// sets the video mode again on every restart), or 0.
Window game_window();
::testing::AssertionResult wait_window(double seconds = 20);

// --- input --------------------------------------------------------------------------
// Each puts the pointer into the window and the input focus on it first, so keys reach
// the window even right after it was made again.
void press(KeySym key);
void release(KeySym key);
void tap(KeySym key);
// Moves the pointer to (x, y) of the window (may lie outside it).
void move_mouse(int x, int y);
// Presses and releases a mouse button (1 left, 2 middle, 3 right) where the pointer is.
void click(unsigned button);
// The window manager's close: WM_PROTOCOLS / WM_DELETE_WINDOW to the top-level window.
void close_window();
void terminate_game();

// --- the screen ---------------------------------------------------------------------
// Polls pred until it holds or the deadline passes; the deadline only turns a hang into
// a failure.
bool wait_until(const std::function<bool()>& pred, double seconds = 20);
// The window's content now; empty when there is no window.
Image grab();
Uint32 pixel(int x, int y);
// A picture decoded from the game's working directory, or empty if it does not decode.
Image picture(const std::string& name);
Image solid(const std::string& name, int w, int h, Uint32 rgb);
void paint(Image& image, Area area, Uint32 rgb);
// Same size and the same colours within the tolerance of shows().
bool alike(const Image& a, const Image& b);
// Whether the window shows `want` (drawn at its top-left corner) within `area`; by
// default the whole of want that fits the 800 x 600 window. Tolerates small colour
// differences. On failure: the first differing pixel and a screenshot's path.
::testing::AssertionResult shows(const Image& want, double seconds = 20, Area area = {});
::testing::AssertionResult shows(const std::string& picture_name, double seconds = 20);
// Saves what the window showed, and what was expected when given, in the screenshots folder;
// says where, as "; screenshot PATH, expected PATH".
std::string screenshot(const Image& got, const Image& want = {});
// Whether the window still shows `want` on each of `times` reads spread over a while.
::testing::AssertionResult keeps(const Image& want, int times = 10, Area area = {});

// Starts the X server before each test and ends the game and the server after it.
class E2e : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(start_x()); }
    void TearDown() override { finish(HasFailure()); }
};
