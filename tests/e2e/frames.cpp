#include "frames.h"

#include <algorithm>
#include <sstream>

#include "level.h"
#include "levelcheck.h"

// Last: Xlib's macros must not reach any header after it.
#include <X11/Xlib.h>

namespace {

std::string line(Area a)
{
    return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(a.w) + " " + std::to_string(a.h) + "\n";
}

Area area(const SDL_Rect& r)
{
    return {r.x, r.y, r.w, r.h};
}

} // namespace

std::string Level::text() const
{
    std::string t = std::to_string(obstacles.size()) + "\n" + line(box);
    for (const Area& o : obstacles)
        t += line(o);
    return t + line(exit);
}

std::optional<Level> read_level(const std::string& path)
{
    FileRead f = read_level_file(path);
    if (!f.opened || f.taken < f.needed)
        return std::nullopt;
    Level l;
    l.box = area(patrat);
    for (int i = 1; i <= n; i++)
        l.obstacles.push_back(area(obstacol[i]));
    l.exit = area(iesire);
    return l;
}

Image frame(const Level& level, std::optional<Area> box, std::optional<Image> under)
{
    Image f = under ? *under : picture("joker.jpg");
    Area b = box ? *box : level.box;
    f.name = (under ? f.name : std::string("joker.jpg")) + " with the box at " + str(b);
    if (f.empty())
        return f;
    for (const Area& o : level.obstacles)
        paint(f, o, obstacle_colour);
    paint(f, b, box_colour);
    paint(f, level.exit, exit_colour);
    return f;
}

Area box_seen(const Image& image)
{
    int l = image.w, t = image.h, r = -1, b = -1;
    for (int y = 0; y < image.h; y++)
        for (int x = 0; x < image.w; x++)
            if (near(image.at(x, y), box_colour)) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    if (r < 0)
        return {};
    return {l, t, r - l + 1, b - t + 1};
}

bool same(Area a, Area b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string str(Area a)
{
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.w) + " x " +
           std::to_string(a.h) + ")";
}

::testing::AssertionResult open_play()
{
    if (auto menu = shows("meniu.jpg"); !menu)
        return menu;
    Image menu = picture("meniu.jpg");
    press(XK_p);
    // A press and release taken in one menu frame would open the play screen just the same,
    // but the dark menu shows the press arrived before the release is sent.
    auto dark = shows(solid("the darkened menu", menu.w, menu.h, 0x000000));
    release(XK_p);
    return dark;
}

::testing::AssertionResult move(KeySym arrow, const Image& before, std::optional<Image> rest, double seconds)
{
    press(arrow);
    Image seen;
    bool left = wait_until([&] {
        seen = grab();
        return !seen.empty() && !alike(seen, before);
    }, seconds);
    // Released before the slide is over, so that the next press comes a whole slide later: SDL
    // takes a release followed at once by a press of the same key for auto-repeat and drops both.
    release(arrow);
    if (!left)
        return ::testing::AssertionFailure() << "the window still shows " << before.name << " " << seconds
                                             << " s after pressing " << XKeysymToString(arrow)
                                             << (alive() ? "" : " (the game has ended)");
    if (!rest)
        return ::testing::AssertionSuccess();
    return shows(*rest, seconds) << " (after pressing " << XKeysymToString(arrow) << ")";
}

std::string level_file(int k)
{
    return "nivel" + std::to_string(k) + ".in";
}
