// sketch_text: what the picture of a level draws over its first frame, as plain data.
#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"
#include "level.h"
#include "levelcheck.h"
#include "play.h"
#include "search.h"
#include "state.h"

namespace {

// The corner's way as straight stretches. A point whose three-pixel mark cannot reach the
// window is left out, and the way goes on from where it comes back.
struct Way {
    std::vector<Line>& lines;
    bool broken = true;

    void add(Point p)
    {
        if (p.x < -1 || p.y < -1 || p.x > window_width || p.y > window_height) {
            broken = true;
            return;
        }
        if (broken || apart(lines.back().to, p) > 1)
            lines.push_back({p, p}); // the clip can move the box on by more than a pixel
        else if (extends(lines.back(), p))
            lines.back().to = p;
        else if (apart(lines.back().to, p) == 1)
            lines.push_back({lines.back().to, p}); // a turn
        broken = false;
    }

    static int apart(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

    // One pixel on from the stretch's end, the way it already goes.
    static bool extends(const Line& l, Point p)
    {
        int dx = p.x - l.to.x, dy = p.y - l.to.y;
        if (apart(l.to, p) != 1)
            return false;
        int ldx = l.to.x - l.from.x, ldy = l.to.y - l.from.y;
        if (ldx == 0 && ldy == 0)
            return true;
        return (ldx == 0) == (dx == 0) && (ldx > 0) == (dx > 0) && (ldy > 0) == (dy > 0);
    }
};

Point corner()
{
    return Point{patrat.x, patrat.y};
}

// One slide from the level as it stands, its corner's every frame on the way.
Move trace(Way& way, int arrow, int primul)
{
    way.add(corner());
    if (every_frame)
        return slide(arrow, primul, [&way] { way.add(corner()); });
    Track t;
    Move m = leap(arrow, primul, &t);
    bool across = arrow == 1 || arrow == 3;
    for (const auto& r : t.runs)
        for (int p = r.first, step = r.second >= r.first ? 1 : -1;; p += step) {
            way.add(across ? Point{p, t.line} : Point{t.line, p});
            if (p == r.second)
                break;
        }
    return m;
}

void sketch_way(Sketch& s, Way& way, const Exploration& e)
{
    Point start = corner();
    for (size_t k = 0; k < e.solution.size(); k++) {
        trace(way, e.solution[k], k == 0 ? 0 : 1);
        if (k + 1 < e.solution.size())
            s.labels.push_back({corner(), std::to_string(k + 1)});
    }
    s.arrowheads.push_back({start, e.solution[0]});
}

void sketch_first_moves(Sketch& s, Way& way, const Exploration& e)
{
    LevelState start = save_level();
    for (int arrow = 0; arrow < 4; arrow++) {
        restore_level(start);
        trace(way, arrow, 0);
        way.broken = true;
        if (e.first_moves[arrow].end == Loses)
            s.crosses.push_back(corner());
        s.labels.push_back({corner(), std::string(1, arrow_name(arrow)[0])});
    }
    restore_level(start);
    for (int arrow = 0; arrow < 4; arrow++)
        s.arrowheads.push_back({corner(), arrow});
}

} // namespace

Sketch sketch_text(const std::string& text)
{
    SavedLevel kept;
    read_level_text(text);
    return sketch_of(explore());
}

Sketch sketch_of(const Exploration& e)
{
    SavedLevel kept;
    Sketch s;
    s.winnable = e.winnable;
    PlayOutcome start = first_frame();
    s.patrat = patrat;
    s.iesire = iesire;
    for (int i = 1; i <= n; i++)
        s.obstacol.push_back(obstacol[i]);
    if (start == Lost)
        s.crosses.push_back(corner());
    if (start != Continue)
        return s;
    for (const Place& l : e.places)
        if (!l.can_win)
            s.dead_ends.push_back(l.patrat);
    Way way{s.way};
    if (e.winnable)
        sketch_way(s, way, e);
    else
        sketch_first_moves(s, way, e);
    return s;
}
