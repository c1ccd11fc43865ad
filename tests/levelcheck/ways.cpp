/*
 * Runs one level through explore, check_text and sketch_text twice, the second time with
 * every_frame on, and puts the first disagreement into words. An empty string means agreement
 * throughout. The leaps' result is passed as a and the frame by frame one as b, so in a message
 * the value before "against" is the leaps'. explore takes no argument and works on the shared
 * level state, so both entry points hold a SavedLevel while they run.
 */
#include "ways.h"

#include <vector>

#include "level.h"

namespace {

std::string rect_fields(const SDL_Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " + std::to_string(r.h) + ")";
}

bool same_rect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The frame count is compared along with the outcome, so a leap that ends in the right place after
// the wrong number of frames still shows.
std::string move_difference(const std::string& where, const Move& a, const Move& b)
{
    if (a.end != b.end || a.place != b.place || a.frames != b.frames)
        return where + ": end " + std::to_string(a.end) + ", place " + std::to_string(a.place) + ", " + std::to_string(a.frames) +
               " frames against end " + std::to_string(b.end) + ", place " + std::to_string(b.place) + ", " +
               std::to_string(b.frames) + " frames";
    return "";
}

// A space goes before each number and before the closing bracket: {3, 0} gives "[ 3 0 ]" and an
// empty list "[ ]".
std::string list_words(const std::vector<int>& v)
{
    std::string s;
    for (int k : v)
        s += " " + std::to_string(k);
    return "[" + s + " ]";
}

} // namespace

// d holds the first difference found, and every later step runs only while d is empty, so a new
// check has to keep that guard or it would overwrite an earlier finding.
std::string exploration_difference(const Exploration& a, const Exploration& b)
{
    auto number = [](const char* what, long long x, long long y) {
        return x == y ? std::string() : std::string(what) + ": " + std::to_string(x) + " against " + std::to_string(y);
    };
    std::string d = number("start", a.start, b.start);
    for (int s = 0; s < 4 && d.empty(); s++)
        d = move_difference("first move " + std::to_string(s), a.first_moves[s], b.first_moves[s]);
    // Must come before the loop over the places: that loop is bounded by a's size alone, and only
    // equal sizes keep its index within b.
    if (d.empty())
        d = number("resting places", long(a.places.size()), long(b.places.size()));
    for (size_t i = 0; i < a.places.size() && d.empty(); i++) {
        const Place &p = a.places[i], &q = b.places[i];
        std::string at = "place " + std::to_string(i);
        if (!same_rect(p.patrat, q.patrat))
            return at + ": " + rect_fields(p.patrat) + " against " + rect_fields(q.patrat);
        for (int s = 0; s < 4 && d.empty(); s++)
            d = move_difference(at + " arrow " + std::to_string(s), p.moves[s], q.moves[s]);
        if (d.empty() && (p.steps != q.steps || p.parent != q.parent || p.arrow != q.arrow || p.can_win != q.can_win))
            d = at + ": its way there or its chance of the exit differs";
    }
    if (d.empty())
        d = number("winnable", a.winnable, b.winnable);
    if (d.empty() && (a.solution != b.solution || a.solution_places != b.solution_places))
        d = "the way: " + list_words(a.solution) + " against " + list_words(b.solution);
    if (d.empty())
        d = number("first moves lost", a.first_moves_lost, b.first_moves_lost);
    if (d.empty())
        d = number("wrong turns", a.wrong_turns, b.wrong_turns);
    if (d.empty())
        d = number("endless slides", a.endless, b.endless);
    return d;
}

std::string report_difference(const Report& a, const Report& b)
{
    if (a.status != b.status)
        return "status " + std::to_string(a.status) + " against " + std::to_string(b.status);
    for (const auto& pair : {std::make_pair(&a.out, &b.out), std::make_pair(&a.err, &b.err)}) {
        const std::vector<std::string> &x = *pair.first, &y = *pair.second;
        for (size_t k = 0; k < x.size() || k < y.size(); k++) {
            std::string p = k < x.size() ? x[k] : "(none)", q = k < y.size() ? y[k] : "(none)";
            if (p != q)
                return "line " + std::to_string(k + 1) + ": \"" + p + "\" against \"" + q + "\"";
        }
    }
    return "";
}

std::string ways_differ(const std::string& text)
{
    // Taken before the read replaces the level state. The call below keeps a SavedLevel of its
    // own, which covers the level just read, while this one covers the caller's.
    SavedLevel kept;
    read_level_text(text);
    return ways_differ_as_it_stands(text);
}

std::string sketch_difference(const Sketch& a, const Sketch& b)
{
    auto point = [](const Point& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; };
    auto same = [](const Point& p, const Point& q) { return p.x == q.x && p.y == q.y; };
    if (a.way.size() != b.way.size())
        return std::to_string(a.way.size()) + " stretches of the way against " + std::to_string(b.way.size());
    for (size_t k = 0; k < a.way.size(); k++)
        if (!same(a.way[k].from, b.way[k].from) || !same(a.way[k].to, b.way[k].to))
            return "stretch " + std::to_string(k) + ": " + point(a.way[k].from) + " to " + point(a.way[k].to) + " against " +
                   point(b.way[k].from) + " to " + point(b.way[k].to);
    // All four sizes are settled here because the loops below index b by a's size.
    if (a.labels.size() != b.labels.size() || a.crosses.size() != b.crosses.size() || a.arrowheads.size() != b.arrowheads.size() ||
        a.dead_ends.size() != b.dead_ends.size())
        return "the labels, crosses, arrowheads or dead ends differ in number";
    for (size_t k = 0; k < a.labels.size(); k++)
        if (!same(a.labels[k].at, b.labels[k].at) || a.labels[k].text != b.labels[k].text)
            return "label " + std::to_string(k) + " differs";
    for (size_t k = 0; k < a.crosses.size(); k++)
        if (!same(a.crosses[k], b.crosses[k]))
            return "cross " + std::to_string(k) + " differs";
    for (size_t k = 0; k < a.arrowheads.size(); k++)
        if (!same(a.arrowheads[k].at, b.arrowheads[k].at) || a.arrowheads[k].arrow != b.arrowheads[k].arrow)
            return "arrowhead " + std::to_string(k) + " differs";
    for (size_t k = 0; k < a.dead_ends.size(); k++)
        if (!same_rect(a.dead_ends[k], b.dead_ends[k]))
            return "dead end " + std::to_string(k) + " differs";
    return "";
}

std::string ways_differ_as_it_stands(const std::string& text)
{
    SavedLevel kept;
    Exploration leapt, framed;
    Report leapt_report, framed_report;
    Sketch leapt_sketch, framed_sketch;
    // every_frame has to be off on entry, or both runs would slide frame by frame and the
    // comparison would show nothing about the leaps.
    leapt = explore();
    leapt_report = check_text(text, "f.in");
    leapt_sketch = sketch_text(text);
    {
        // The braces end the oracle's life right after the second run, which puts every_frame back
        // to its earlier value. The explore here must meet the same level as the first one, so it
        // relies on check_text and sketch_text leaving the level state as they found it.
        EveryFrame oracle;
        framed = explore();
        framed_report = check_text(text, "f.in");
        framed_sketch = sketch_text(text);
    }
    std::string d = exploration_difference(leapt, framed);
    if (!d.empty())
        return "explore, leaps against every frame: " + d;
    d = report_difference(leapt_report, framed_report);
    if (!d.empty())
        return "check_text, leaps against every frame: " + d;
    d = sketch_difference(leapt_sketch, framed_sketch);
    return d.empty() ? d : "sketch_text, leaps against every frame: " + d;
}
