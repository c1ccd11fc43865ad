/*
 * Runs the game binary as a child process on a private X server, feeds it XTest events and judges
 * it by the pixels read back from its window. The connection, the child's pid and the run folder
 * are process-wide statics, so calls have an order: start_x, then start_game, then input and
 * checks, and finish, which resets them for the next test. Input and screen reads look the window
 * up again through game_window instead of keeping a handle. Checks pass from a read of the window
 * to difference, and shows repeats that through wait_until until the picture matches or time runs
 * out.
 */
#include "harness.h"

#include "child.h"
#include "xserver.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>

namespace fs = std::filesystem;


static XServer server;
static Display* dpy = nullptr;
static std::string display_name;
static pid_t game_proc = -1;  // the game's process (or its wrapper's), or -1
static int game_status = 0;
// Set once reap has collected the child. game_proc keeps the old pid until finish, so this flag is
// what stops a later kill or waitpid on a pid the system may have given to another process.
static bool game_ended = false;
static fs::path run_dir;
static int shots = 0;

// Every window the harness has seen on the screen; the game's come and go as it restarts.
static std::set<unsigned long> windows_seen;

// A request on a window that has just gone is no fault: BadWindow or BadDrawable naming a window
// the harness saw, or BadMatch from focusing or reading one that is no longer viewable. Any other
// error is the harness's own mistake, and fails the test that made it.
static int x_error(Display* d, XErrorEvent* e)
{
    // The id must be in windows_seen: a bad id the harness made up itself still counts as an
    // error.
    bool gone = (e->error_code == BadWindow || e->error_code == BadDrawable) && windows_seen.count(e->resourceid);
    bool unviewable = e->error_code == BadMatch && (e->request_code == X_SetInputFocus || e->request_code == X_GetImage);
    if (gone || unviewable)
        return 0;
    char text[128] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    ADD_FAILURE() << "X error from the harness: " << text << " (error " << int(e->error_code) << ", request "
                  << int(e->request_code) << "." << int(e->minor_code) << ", resource 0x" << std::hex
                  << e->resourceid << std::dec << ")";
    // Xlib ignores this value. What matters is that the handler returns, since Xlib's default one
    // would end the whole test process.
    return 0;
}

// Parameterised tests carry slashes in their names, and the result must be a single path
// component: "Levels/E2e.Plays/3" becomes "Levels_E2e.Plays_3".
static std::string test_name()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside";
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// Creates the folder on first use and returns the same one until finish clears run_dir. mkdtemp
// overwrites the six X's in place, so pattern holds the real name afterwards.
static const fs::path& run()
{
    if (run_dir.empty()) {
        fs::create_directories(E2E_WORK);
        std::string pattern = (fs::path(E2E_WORK) / (test_name() + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        run_dir = pattern;
    }
    return run_dir;
}

static void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The game's and the server's environment: the display of this test's server, no other
// video driver, SDL's dummy sound, then the test's own changes.
static std::vector<std::string> environment(const std::map<std::string, std::string>& extra)
{
    // With no connection yet DISPLAY is empty, which environment_with turns into unset, so the
    // server itself starts without an inherited display.
    std::map<std::string, std::string> changes = {
        {"DISPLAY", dpy ? display_name : ""}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& [k, v] : extra)
        changes[k] = v;
    return environment_with(changes);
}

::testing::AssertionResult start_x()
{
    server = start_xvfb(environment({}), run().string());
    if (!server.error.empty())
        return ::testing::AssertionFailure() << server.error;
    dpy = server.dpy;
    display_name = server.name;
    // The handler is global to the process and must be in place before the first request on a
    // window that could vanish.
    XSetErrorHandler(x_error);
    int ev, er, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &er, &major, &minor))
        return ::testing::AssertionFailure() << "Xvfb on " << display_name << " lacks XTEST";
    // A key held by press would otherwise send the game a stream of further presses. XSync waits
    // until the server has applied the change.
    XAutoRepeatOff(dpy);
    XSync(dpy, False);
    return ::testing::AssertionSuccess();
}

void stop_x()
{
    stop_xvfb(server);
    // game_window, x_display and environment take a null dpy to mean that there is no server.
    dpy = nullptr;
}

Display* x_display()
{
    return dpy;
}

std::string read_file(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string work_dir()
{
    return (run() / "game").string();
}

::testing::AssertionResult start_game(const GameSetup& setup)
{
    // game_proc stays positive after the game has exited, so a second start needs a finish in
    // between.
    if (game_proc > 0)
        return ::testing::AssertionFailure() << "a game already runs";
    fs::path dir = work_dir();
    fs::create_directories(dir);
    if (!fs::is_directory(E2E_DATA))
        return ::testing::AssertionFailure() << "no data folder " << E2E_DATA;
    // Only regular files directly in the data folder are copied. Copying comes first, then files,
    // then prepare, so each stage can replace what the one before it left; a name in both omit and
    // files ends up with the bytes from files.
    for (const fs::directory_entry& f : fs::directory_iterator(E2E_DATA))
        if (f.is_regular_file() && !setup.omit.count(f.path().filename().string()))
            fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
    for (const auto& [name, bytes] : setup.files)
        std::ofstream(dir / name, std::ios::binary) << bytes;
    if (setup.prepare)
        setup.prepare(dir.string());
    std::vector<std::string> argv = setup.wrapper;
    argv.push_back(SLIDEBOX_BINARY);
    game_proc = spawn(argv, environment(setup.env), dir, run() / "stdout.txt", run() / "stderr.txt");
    game_ended = false;
    if (game_proc < 0)
        return ::testing::AssertionFailure() << "fork: " << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

std::string game_stderr()
{
    return read_file((run() / "stderr.txt").string());
}

// With WNOHANG this returns at once and changes nothing while the child runs; with 0 it blocks
// until the child ends.
static void reap(int options)
{
    if (game_proc <= 0 || game_ended)
        return;
    int status;
    if (waitpid(game_proc, &status, options) == game_proc) {
        game_ended = true;
        // An exit code of 3 stays 3, while death by SIGKILL (9) gives 137.
        game_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

// Asking also collects an ended child, so game_ended and game_status are up to date after each
// call.
bool alive()
{
    reap(WNOHANG);
    return game_proc > 0 && !game_ended;
}

pid_t game_pid()
{
    return alive() ? game_proc : -1;
}

int wait_exit(double seconds)
{
    wait_until([] { return !alive(); }, seconds);
    // The result of the wait is not needed: the last alive() in it has already set game_ended if
    // the game is over.
    return game_ended ? game_status : -1;
}

void finish(bool keep)
{
    if (alive()) {
        // SIGKILL cannot be caught, so the blocking reap that follows does not depend on the
        // game's cooperation.
        kill(game_proc, SIGKILL);
        reap(0);
    }
    game_proc = -1;
    game_ended = false;
    stop_x();
    // Window ids belong to the server just stopped, and the next one may hand out the same
    // numbers.
    windows_seen.clear();
    // Tests run_dir directly because run() would create a folder just to delete it.
    if (!run_dir.empty()) {
        if (keep)
            std::cout << "kept the test's files in " << run_dir.string() << "\n";
        else
            fs::remove_all(run_dir);
    }
    run_dir.clear();
    shots = 0;
}

Window game_window()
{
    if (!dpy)
        return None;
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return None;
    // Recorded before any request on them, so that x_error recognises a window that disappears
    // between this listing and the attribute query below.
    windows_seen.insert(children, children + count);
    // Topmost first: a window made on a restart is stacked above any that lingers.
    for (unsigned i = count; i-- > 0 && found == None;) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && !a.override_redirect &&
            a.width == 800 && a.height == 600)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

::testing::AssertionResult wait_window(double seconds)
{
    if (wait_until([] { return game_window() != None; }, seconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no mapped 800x600 window after " << seconds << " s"
                                         << (alive() ? "" : " (the game has ended)");
}

// No window manager runs: the pointer goes into the window and the focus onto it.
static void focus()
{
    Window w = game_window();
    if (w == None)
        return;
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    // The pointer is warped to the window's middle only when it is outside, so a position set by
    // move_mouse inside the window survives later key presses.
    if (!XQueryPointer(dpy, w, &root, &child, &rx, &ry, &wx, &wy, &mask) || wx < 0 || wy < 0 || wx >= 800 ||
        wy >= 600)
        XWarpPointer(dpy, None, w, 0, 0, 0, 0, 400, 300);
    Window current;
    int revert;
    XGetInputFocus(dpy, &current, &revert);
    // Skipped when the focus is already right, which spares the game needless focus events.
    if (current != w)
        XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
}

// XTest takes keycodes, hence the conversion from the keysym. XSync returns once the server has
// processed the event, which does not mean that the game has read it.
static void key(KeySym key, bool down)
{
    focus();
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, key), down, CurrentTime);
    XSync(dpy, False);
}

void press(KeySym k)
{
    key(k, true);
}

void release(KeySym k)
{
    key(k, false);
}

void tap(KeySym k)
{
    // Nothing waits between the two events, so the game may find both in one pass over its queue.
    key(k, true);
    key(k, false);
}

void move_mouse(int x, int y)
{
    Window w = game_window();
    if (w == None)
        return;
    int rx, ry;
    Window child;
    // XTest motion is in root coordinates: with the window at (100, 50), the point (10, 20)
    // becomes (110, 70).
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, CurrentTime);
    XSync(dpy, False);
}

void click(unsigned button)
{
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    XSync(dpy, False);
}

void close_window()
{
    Window w = game_window();
    if (w == None)
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    // Format 32 data is passed to Xlib as longs, even where a long has 64 bits.
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window.
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
}

void terminate_game()
{
    if (alive())
        kill(game_proc, SIGTERM);
}

bool wait_until(const std::function<bool()>& pred, double seconds)
{
    // pred runs at least once even for zero seconds, and the deadline is looked at only after a
    // failed try. The steady clock keeps changes of the system time out of it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleep_ms(10);
    }
}

Image grab()
{
    return read_window(dpy, game_window(), 0, 0, 800, 600);
}

Uint32 pixel(int x, int y)
{
    Image one = read_window(dpy, game_window(), x, y, 1, 1);
    // nothing has bits set above the 24 of an RGB value, so it cannot be mistaken for a colour.
    return one.empty() ? nothing : one.px[0];
}

Image picture(const std::string& name)
{
    Image out = decode((fs::path(work_dir()) / name).string());
    if (!out.empty())
        out.name = name;
    return out;
}

Image solid(const std::string& name, int w, int h, Uint32 rgb)
{
    Image out;
    out.name = name;
    out.w = w;
    out.h = h;
    out.px.assign(static_cast<size_t>(w) * h, rgb);
    return out;
}

void paint(Image& image, Area area, Uint32 rgb)
{
    // Clips to the image with exclusive right and bottom edges: x = -5 with w = 25 fills columns 0
    // to 19.
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, image.h); y++)
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, image.w); x++)
            image.px[static_cast<size_t>(y) * image.w + x] = rgb;
}

static std::string hex(Uint32 rgb)
{
    char s[16];
    std::snprintf(s, sizeof s, "#%06x", rgb);
    return s;
}

// The area to compare, kept inside both the window and want.
static Area whole(const Image& want, Area area)
{
    if (area.w <= 0 || area.h <= 0)
        area = {0, 0, 800, 600};
    int x = std::max(area.x, 0), y = std::max(area.y, 0);
    // A 1000 x 500 picture with the default area gives (0, 0, 800, 500), so neither image is
    // indexed beyond its edge.
    int r = std::min({area.x + area.w, want.w, 800}), b = std::min({area.y + area.h, want.h, 600});
    return {x, y, std::max(r - x, 0), std::max(b - y, 0)};
}

// How a read of the window differs from want within area; empty when it does not.
static std::string difference(const Image& got, const Image& want, Area a)
{
    if (got.empty())
        return "there is no game window";
    long bad = 0;
    std::string first;
    for (int y = a.y; y < a.y + a.h; y++)
        for (int x = a.x; x < a.x + a.w; x++)
            if (!near(got.at(x, y), want.at(x, y)) && bad++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): expected " + hex(want.at(x, y)) +
                        ", got " + hex(got.at(x, y));
    if (bad == 0)
        return "";
    return std::to_string(bad) + " of " + std::to_string(static_cast<long>(a.w) * a.h) +
           " pixels differ, the first at " + first;
}

bool alike(const Image& a, const Image& b)
{
    // The sizes are compared first because difference indexes both images over a's area. Two empty
    // images are not alike.
    return !a.empty() && a.w == b.w && a.h == b.h && difference(a, b, {0, 0, a.w, a.h}).empty();
}

static bool save(const Image& image, const fs::path& path)
{
    // The surface borrows these pixels instead of copying them, and SDL wants them non-const, so
    // the copy must outlive it.
    Image copy = image;
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(copy.px.data(), copy.w, copy.h, 32, copy.w * 4, 0xFF0000, 0xFF00,
                                              0xFF, 0);
    bool ok = s && SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

std::string screenshot(const Image& got, const Image& want)
{
    fs::create_directories(E2E_SHOTS);
    // Both pictures of one failure share a number, which finish sets back to 0 for the next test.
    std::string base = (fs::path(E2E_SHOTS) / (test_name() + "-" + std::to_string(++shots))).string();
    std::string said;
    if (!got.empty() && save(got, base + "-got.bmp"))
        said += "; screenshot " + base + "-got.bmp";
    if (!want.empty() && save(want, base + "-want.bmp"))
        said += ", expected " + base + "-want.bmp";
    return said;
}

::testing::AssertionResult shows(const Image& want, double seconds, Area area)
{
    // Rejected at once: an empty picture leaves no pixels to compare, and any window would then
    // match.
    if (want.empty())
        return ::testing::AssertionFailure() << "nothing to compare with: " << (want.name.empty() ? "an empty picture" : want.name);
    Area a = whole(want, area);
    // Kept outside the lambda so that the message and the screenshot describe the last frame
    // compared, not a newer one.
    Image got;
    std::string diff;
    if (wait_until([&] {
            got = grab();
            diff = difference(got, want, a);
            return diff.empty();
        }, seconds))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window does not show " << want.name << " after " << seconds
                                         << " s" << (alive() ? "" : " (the game has ended)") << ": " << diff
                                         << screenshot(got, want);
}

::testing::AssertionResult shows(const std::string& picture_name, double seconds)
{
    Image want = picture(picture_name);
    if (want.empty())
        return ::testing::AssertionFailure() << "cannot decode " << picture_name << " in " << work_dir();
    return shows(want, seconds);
}

::testing::AssertionResult keeps(const Image& want, int times, Area area)
{
    // There is no grace period: the first differing read fails, so the picture must already be up,
    // for instance after shows.
    Area a = whole(want, area);
    for (int i = 0; i < times; i++) {
        Image got = grab();
        std::string diff = difference(got, want, a);
        if (!diff.empty())
            return ::testing::AssertionFailure() << "the window stopped showing " << want.name << " on read " << i + 1
                                                 << ": " << diff << screenshot(got, want);
        // The default 10 reads thus cover at least 200 ms.
        sleep_ms(20);
    }
    return ::testing::AssertionSuccess();
}
