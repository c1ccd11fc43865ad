// slidebox-window: the eyes and fingers of the install test, on the X server named by DISPLAY.
//   slidebox-window shows PICTURE [SECONDS]  waits until the game's 800x600 window shows PICTURE
//                                      (decoded by SDL_image, as the game decodes it)
//   slidebox-window key KEYSYM...            types each key (press, then release) into the window
//   slidebox-window moves KEYSYM...          types each key once the window has changed since the
//                                      last and then stood still, as a box comes to rest
// Exit status 0 when done, 1 when not (with the reason on stderr), 2 on a usage error.
#include "image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

static Display* dpy = nullptr;

// The window can vanish between finding it and reading it (the game sets the video mode
// again on every restart); such a read just fails and is tried again.
static int ignore_errors(Display*, XErrorEvent*)
{
    return 0;
}

static void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

static double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The topmost mapped 800x600 child of the root: the game's window.
static Window game_window()
{
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned k = 0; k < count; k++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[k], &a) && a.map_state == IsViewable && a.width == 800 &&
            a.height == 600)
            found = children[k];
    }
    if (children)
        XFree(children);
    return found;
}

static Window wait_window(double seconds)
{
    double end = now() + seconds;
    for (;;) {
        Window w = game_window();
        if (w || now() > end)
            return w;
        pause_ms(50);
    }
}

static int shows(const char* path, double seconds)
{
    Image want = decode(path);
    if (want.empty()) {
        std::fprintf(stderr, "slidebox-window: cannot decode %s: %s\n", path, IMG_GetError());
        return 1;
    }
    int w = want.w < 800 ? want.w : 800, h = want.h < 600 ? want.h : 600;
    double end = now() + seconds;
    Image got;
    long wrong = -1;
    int fx = 0, fy = 0;
    for (;;) {
        Image read = read_window(dpy, game_window(), 0, 0, w, h);
        if (!read.empty()) {
            got = read;
            wrong = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (!near(got.at(x, y), want.at(x, y)) && wrong++ == 0) {
                        fx = x;
                        fy = y;
                    }
            if (wrong == 0)
                return 0;
        }
        if (now() > end)
            break;
        pause_ms(50);
    }
    if (wrong < 0)
        std::fprintf(stderr, "slidebox-window: no 800x600 window to read within %.0f s\n", seconds);
    else
        std::fprintf(stderr, "slidebox-window: the window does not show %s: %ld of %d pixels differ, the first at (%d, %d): "
                             "window #%06X, picture #%06X\n",
                     path, wrong, w * h, fx, fy, got.at(fx, fy), want.at(fx, fy));
    return 1;
}

static Image whole()
{
    return read_window(dpy, game_window(), 0, 0, 800, 600);
}

// Waits, at most 20 s, until the window differs from before and then stands still for 200 ms.
static bool moved_from(const Image& before)
{
    double end = now() + 20;
    Image last = before;
    while (now() < end && (last.empty() || last.px == before.px)) {
        pause_ms(10);
        last = whole();
    }
    for (double still = now(); now() < end; pause_ms(20)) {
        Image read = whole();
        if (read.empty() || read.px != last.px) {
            last = read;
            still = now();
        } else if (now() - still >= 0.2) {
            return true;
        }
    }
    return false;
}

static int keys(int count, char** names, bool moving = false)
{
    Window win = wait_window(20);
    if (!win) {
        std::fprintf(stderr, "slidebox-window: no 800x600 window to type into\n");
        return 1;
    }
    int ev, er, major, minor;
    if (!XTestQueryExtension(dpy, &ev, &er, &major, &minor)) {
        std::fprintf(stderr, "slidebox-window: the X server lacks XTEST\n");
        return 1;
    }
    // No window manager: the pointer and the focus go to the window by hand.
    XWarpPointer(dpy, 0, win, 0, 0, 0, 0, 400, 300);
    XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
    XSync(dpy, False);
    for (int k = 0; k < count; k++) {
        KeySym sym = XStringToKeysym(names[k]);
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0) {
            std::fprintf(stderr, "slidebox-window: no key for \"%s\"\n", names[k]);
            return 2;
        }
        Image before = moving ? whole() : Image{};
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XSync(dpy, False);
        pause_ms(60);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XSync(dpy, False);
        pause_ms(60);
        if (moving && !moved_from(before)) {
            std::fprintf(stderr, "slidebox-window: after key %d of %d, \"%s\", the window did not change and come to rest within 20 s\n",
                         k + 1, count, names[k]);
            return 1;
        }
    }
    return 0;
}

int main(int argc, char* argv[])
{
    std::string what = argc > 1 ? argv[1] : "";
    if (!(what == "shows" && (argc == 3 || argc == 4)) && !((what == "key" || what == "moves") && argc >= 3)) {
        std::fprintf(stderr, "usage: slidebox-window shows PICTURE [SECONDS]\n       slidebox-window key KEYSYM...\n"
                             "       slidebox-window moves KEYSYM...\n");
        return 2;
    }
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "slidebox-window: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    int status = what == "shows" ? shows(argv[2], argc == 4 ? std::atof(argv[3]) : 20) : keys(argc - 2, argv + 2, what == "moves");
    XCloseDisplay(dpy);
    return status;
}
