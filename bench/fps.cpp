// Play frames per second of the real game in a window of its own Xvfb, for comparing with the
// web build in a browser: bench/fps-level.in holds twenty obstacles, two of them at the ends of
// the box's row, and the box slides from one to the other and back. The box moves one pixel a
// frame, so its speed read off the window during a slide is the frame rate.
//
//   slidebox_fps GAME DATA_DIR LEVEL [SLIDES]      prints "frames_per_second N" (the median)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "image.h"
#include "xserver.h"

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace {

const int row = 310, left_end = 50, right_end = 750;

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

[[noreturn]] void die(const std::string& why)
{
    std::fprintf(stderr, "slidebox_fps: %s\n", why.c_str());
    std::exit(2);
}

// The game and its server: this run's display, no other video driver, SDL's dummy sound.
pid_t start(const std::vector<std::string>& argv, const std::string& dir, const std::string& display, int keep_fd)
{
    std::vector<std::string> env =
        environment_with({{"DISPLAY", display}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}});
    return spawn(argv, env, dir, "/dev/null", "/dev/null", keep_fd);
}

void end(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        sleep_ms(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

Window game_window(Display* dpy)
{
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = count; i-- > 0 && !found;) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && a.width == 800 && a.height == 600)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// Where the box's colour begins on the row, or -1.
int box_x(Display* dpy, Window w)
{
    Image line = read_window(dpy, w, 0, row, 800, 1);
    for (int x = 0; x < line.w; x++)
        if (near(line.at(x, 0), 0xE9F230))
            return x;
    return -1;
}

void key(Display* dpy, Window w, KeySym k, bool down)
{
    XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k), down, CurrentTime);
    XSync(dpy, False);
}

int x_error(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        die("usage: slidebox_fps GAME DATA_DIR LEVEL [SLIDES]");
    std::string game = fs::absolute(argv[1]), data = argv[2], level = argv[3];
    int slides = argc > 4 ? std::atoi(argv[4]) : 10;

    char tmpl[] = "/tmp/slidebox-fps-XXXXXX";
    if (!mkdtemp(tmpl))
        die("mkdtemp failed");
    fs::path dir = tmpl;
    for (const auto& f : fs::directory_iterator(data))
        if (f.is_regular_file())
            fs::copy_file(f.path(), dir / f.path().filename());
    fs::copy_file(level, dir / "nivel1.in", fs::copy_options::overwrite_existing);

    XServer server = start_xvfb(environment_with({{"DISPLAY", ""}}), dir.string());
    if (!server.error.empty())
        die(server.error);
    Display* dpy = server.dpy;
    std::string display = server.name;
    XSetErrorHandler(x_error);
    XAutoRepeatOff(dpy);
    pid_t slidebox = start({game}, dir, display, -1);

    std::vector<double> rates;
    Window w = 0;
    for (double until = now_ms() + 30000; !(w = game_window(dpy)) && now_ms() < until;)
        sleep_ms(20);
    if (w) {
        XWarpPointer(dpy, None, w, 0, 0, 0, 0, 400, 300);
        sleep_ms(300);
        key(dpy, w, XK_p, true);
        sleep_ms(200);
        key(dpy, w, XK_p, false);
        for (double until = now_ms() + 10000; box_x(dpy, w) != left_end && now_ms() < until;)
            sleep_ms(10);
        int at = left_end;
        for (int s = 0; s < slides && box_x(dpy, w) == at; s++) {
            int to = at == left_end ? right_end : left_end;
            KeySym arrow = to > at ? XK_Right : XK_Left;
            key(dpy, w, arrow, true);
            key(dpy, w, arrow, false);
            // The first and last reads on the way, strictly between the two ends.
            double t0 = 0, t1 = 0;
            int x0 = -1, x1 = -1, x;
            for (double until = now_ms() + 20000; (x = box_x(dpy, w)) != to && now_ms() < until;) {
                if (x != at && x > std::min(at, to) && x < std::max(at, to)) {
                    double t = now_ms();
                    if (x0 < 0) {
                        x0 = x;
                        t0 = t;
                    }
                    x1 = x;
                    t1 = t;
                }
            }
            if (x0 >= 0 && t1 > t0 && std::abs(x1 - x0) > 100)
                rates.push_back(std::abs(x1 - x0) / (t1 - t0) * 1000);
            at = to;
        }
    }
    end(slidebox);
    stop_xvfb(server);
    fs::remove_all(dir);
    if (rates.empty())
        die("the box was never seen sliding");
    std::sort(rates.begin(), rates.end());
    std::printf("frames_per_second %.0f\n", rates[rates.size() / 2]);
    return 0;
}
