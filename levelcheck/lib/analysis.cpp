#include "analysis.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "level.h"
#include "play.h"
#include "state.h"
#include "text.h"

namespace {

// The obstacle whose corner is r's, from 1, in the level l; 0 when none.
int obstacle_under(const LevelState& l, const SDL_Rect& r)
{
    for (int i = 1; i <= l.n; i++)
        if (same_corner(l.obstacol[i], r))
            return i;
    return 0;
}

// The level as the first frame leaves it: every rectangle clipped as drawn.
LevelState drawn_level()
{
    SavedLevel kept;
    first_frame();
    return save_level();
}

// What the box goes by on one slide that began at `from`, gathered frame by frame.
struct SlideLook {
    SDL_Rect from;
    bool across; // Left or Right: the box's line is its row
    std::map<int, int> near;  // obstacle -> its corner's offset from the box's line
    std::set<int> body;       // obstacles whose body the box's corner went through
};

void look(SlideLook& s)
{
    for (int i = 1; i <= n; i++) {
        const SDL_Rect& o = obstacol[i];
        if (same_corner(o, s.from))
            continue; // the one it sets off from
        int offset = s.across ? o.y - patrat.y : o.x - patrat.x;
        bool level_with = s.across ? o.x == patrat.x : o.y == patrat.y;
        if (level_with && offset != 0 && std::abs(offset) < near_miss_limit)
            s.near[i] = offset;
        if (patrat.x >= o.x && patrat.x < o.x + o.w && patrat.y >= o.y && patrat.y < o.y + o.h)
            s.body.insert(i);
    }
}

// The same from a leaping slide's track: every place its corner took lies in the track's runs.
void look_along(SlideLook& s, const Track& t)
{
    for (int i = 1; i <= n; i++) {
        const SDL_Rect& o = obstacol[i];
        if (same_corner(o, s.from))
            continue;
        int along = s.across ? o.x : o.y, side = s.across ? o.y : o.x; // its corner along the way, and off it
        int length = s.across ? o.w : o.h, breadth = s.across ? o.h : o.w;
        int offset = side - t.line;
        bool near = offset != 0 && std::abs(offset) < near_miss_limit;
        bool over = t.line >= side && t.line < side + breadth; // the way crosses its body's rows (or columns)
        for (const auto& r : t.runs) {
            int a = std::min(r.first, r.second), b = std::max(r.first, r.second);
            if (near && along >= a && along <= b)
                s.near[i] = offset;
            if (over && length > 0 && along <= b && along + length > a)
                s.body.insert(i);
        }
    }
}

// The shortest way played again from the start, looking at every frame for what the box goes
// through or past. A corner passed close by is what the eye meets first, so an obstacle both
// brushed and gone through counts as a near miss.
std::vector<Pass> passes_on_the_way(const Exploration& e)
{
    SavedLevel kept;
    std::vector<Pass> passes;
    first_frame();
    for (size_t k = 0; k < e.solution.size(); k++) {
        SlideLook s{patrat, e.solution[k] == 1 || e.solution[k] == 3, {}, {}};
        if (every_frame) {
            slide(e.solution[k], k == 0 ? 0 : 1, [&s] { look(s); });
        } else {
            Track t;
            leap(e.solution[k], k == 0 ? 0 : 1, &t);
            look_along(s, t);
        }
        for (int i = 1; i <= n; i++) {
            if (same_corner(obstacol[i], patrat))
                continue; // where the slide ends: the box went into it, not through it
            Pass p;
            p.move = int(k) + 1;
            p.obstacle = i;
            p.rect = obstacol[i];
            if (s.near.count(i)) {
                p.kind = Pass::NearMiss;
                p.offset = s.near[i];
            } else if (!s.body.count(i)) {
                continue;
            }
            passes.push_back(p);
        }
    }
    return passes;
}

// Where a first move's slide ends: the box's corner there.
SDL_Rect first_move_end(int arrow)
{
    SavedLevel kept;
    first_frame();
    slide(arrow, 0);
    return patrat;
}

// The resting places reachable from `from`, that one included.
int region_size(const Exploration& e, int from)
{
    std::vector<bool> in = region_of(e, from);
    return int(std::count(in.begin(), in.end(), true));
}

// Why nothing reaches the exit's corner.
WhyNot why_not_of(const Exploration& e, const SDL_Rect& start, const SDL_Rect& exit)
{
    WhyNot w;
    if (e.first_moves_lost == 4) {
        w.kind = WhyNot::EveryFirstMoveLoses;
        return w;
    }
    auto toward = [&](const SDL_Rect& r, const Move moves[4]) {
        int arrow = arrow_toward(r, exit);
        if (arrow < 0)
            return;
        w.in_line++;
        if (moves[arrow].end == Rests)
            w.blocked++;
        else if (moves[arrow].end == Loses)
            w.lost++;
    };
    toward(start, e.first_moves);
    for (const Place& l : e.places)
        toward(l.patrat, l.moves);
    w.kind = w.in_line == 0 ? WhyNot::NoneInLine : WhyNot::InLineStopped;
    return w;
}

std::string why_not_words(const WhyNot& w, const SDL_Rect& exit)
{
    std::string corner = corner_words(exit);
    switch (w.kind) {
    case WhyNot::Winnable: return "";
    case WhyNot::EveryFirstMoveLoses: return "every first move loses at once";
    case WhyNot::NoneInLine:
        return "no resting place, nor the start, shares a row or a column with the exit's corner " + corner + ", so no slide can end there";
    case WhyNot::InLineStopped: break;
    }
    std::string s = std::to_string(w.in_line) + (w.in_line == 1 ? " place shares" : " places share") +
                    " a row or a column with the exit's corner " + corner + ", but";
    if (w.blocked > 0)
        s += " " + std::to_string(w.blocked) + (w.blocked == 1 ? " slide toward it rests" : " slides toward it rest") +
             " on an obstacle's corner first";
    if (w.blocked > 0 && w.lost > 0)
        s += " and";
    if (w.lost > 0)
        s += " " + std::to_string(w.lost) + (w.lost == 1 ? " slide toward it meets" : " slides toward it meet") + " a loss line first";
    if (w.blocked == 0 && w.lost == 0)
        s += " the slides toward it never end";
    return s;
}

std::string percent(double share)
{
    int p = int(share * 100 + 0.5);
    if (p == 0 && share > 0)
        return "under 1%";
    return std::to_string(p) + "%";
}

void count_passes(Analysis& a)
{
    for (const Pass& p : a.passes) {
        if (p.kind == Pass::Body) {
            a.body_passes++;
        } else {
            a.near_misses++;
            if (std::abs(p.offset) < fair_near_miss)
                a.unfair_near_misses++;
        }
    }
}

FirstMoveView first_move_view(const Exploration& e, const LevelState& drawn, int arrow)
{
    FirstMoveView f;
    const Move& m = e.first_moves[arrow];
    f.end = m.end;
    if (m.end == Rests) {
        f.place = m.place;
        f.region = region_size(e, m.place);
        f.exit_reachable = e.places[m.place].can_win;
        f.trap = !f.exit_reachable && e.winnable;
        f.obstacle = obstacle_under(drawn, e.places[m.place].patrat);
    }
    if (m.end == Loses)
        f.obstacle = obstacle_under(drawn, first_move_end(arrow));
    f.exit_reachable = f.exit_reachable || m.end == Wins;
    return f;
}

} // namespace

Analysis analyse(const Exploration& e, Measures m)
{
    SavedLevel kept;
    Analysis a;
    LevelState drawn = drawn_level();
    a.iesire = drawn.iesire;
    a.passes = passes_on_the_way(e);
    count_passes(a);
    a.dead = dead_places(e);
    if (m.random_player && e.winnable)
        a.random_wins = random_player_wins(e, random_games, random_presses, random_seed);
    if (e.start != Continue)
        return a;
    for (int s = 0; s < 4; s++) {
        a.first[s] = first_move_view(e, drawn, s);
        if (a.first[s].trap)
            a.trap_first_moves++;
    }
    if (!e.winnable)
        a.why_not = why_not_of(e, drawn.patrat, a.iesire);
    if (m.reasoning)
        a.reasoning = reason(e);
    return a;
}

namespace {

// std::mt19937's very numbers (the standard's seeding, twist and tempering), its state kept in
// 32-bit words, which twist some four times as fast as the library's 64-bit ones here; and numbers
// passed over untempered. The random player draws some hundred thousand numbers a level.
struct Twister {
    uint32_t mt[624];
    int next = 624;

    explicit Twister(uint32_t seed)
    {
        mt[0] = seed;
        for (int k = 1; k < 624; k++)
            mt[k] = 1812433253u * (mt[k - 1] ^ (mt[k - 1] >> 30)) + uint32_t(k);
    }

    void twist()
    {
        auto one = [this](int k, int k1, int far) {
            uint32_t y = (mt[k] & 0x80000000u) | (mt[k1] & 0x7fffffffu);
            mt[k] = mt[far] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        };
        for (int k = 0; k < 227; k++)
            one(k, k + 1, k + 397);
        for (int k = 227; k < 623; k++)
            one(k, k + 1, k - 227);
        one(623, 0, 396);
        next = 0;
    }

    uint32_t operator()()
    {
        if (next == 624)
            twist();
        uint32_t y = mt[next++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

    void skip(long z)
    {
        while (z > 0) {
            if (next == 624)
                twist();
            long take = std::min(z, long(624 - next));
            next += int(take);
            z -= take;
        }
    }
};

} // namespace

uint32_t mersenne_twister_number(uint32_t seed, long k)
{
    Twister g(seed);
    g.skip(k);
    return g();
}

double random_player_wins(const Exploration& e, int games, int presses, unsigned seed)
{
    if (e.start != Continue)
        return e.start == Won ? 1 : 0;
    // Node 0 the start, node p + 1 place p: the arrows a press may pick (those that do not lose at
    // once, in directie's order), each to the node it rests on, or -1 where it wins.
    struct Node {
        int k = 0;
        int to[4] = {0, 0, 0, 0};
        bool win = false, stop = false; // a win, or a place with no arrow to pick, can still be reached
    };
    std::vector<Node> nodes(e.places.size() + 1);
    auto fill = [](Node& d, const Move* moves) {
        for (int s = 0; s < 4; s++)
            if (moves[s].end == Rests || moves[s].end == Wins)
                d.to[d.k++] = moves[s].end == Wins ? -1 : moves[s].place + 1;
        d.stop = d.k == 0;
    };
    fill(nodes[0], e.first_moves);
    for (size_t p = 0; p < e.places.size(); p++)
        fill(nodes[p + 1], e.places[p].moves);
    for (bool changed = true; changed;) {
        changed = false;
        for (Node& d : nodes)
            for (int c = 0; c < d.k; c++) {
                bool win = d.win || d.to[c] < 0 || nodes[size_t(d.to[c])].win;
                bool stop = d.stop || (d.to[c] >= 0 && nodes[size_t(d.to[c])].stop);
                changed = changed || win != d.win || stop != d.stop;
                d.win = win;
                d.stop = stop;
            }
    }
    Twister g(seed);
    int won = 0;
    for (int game = 0; game < games; game++) {
        int here = 0;
        for (int press = 0; press < presses; press++) {
            const Node& d = nodes[size_t(here)];
            if (d.k == 0)
                break; // every arrow loses: the game is lost
            if (!d.win && !d.stop) {
                g.skip(presses - press); // lost, and every press left picks an arrow, drawing once
                break;
            }
            int to = d.to[g() % unsigned(d.k)];
            if (to < 0) {
                won++;
                break;
            }
            here = to;
        }
    }
    return games > 0 ? double(won) / games : 0;
}

namespace {

std::string first_move_line(const Exploration& e, const FirstMoveView& f, int arrow)
{
    std::string l = std::string("  first move ") + arrow_name(arrow) + ": ";
    switch (f.end) {
    case Wins: return l + "wins at once";
    case Loses:
        l += "loses at once";
        if (f.obstacle > 0)
            l += ": it rests on obstacle " + std::to_string(f.obstacle) + "'s corner, on a loss line";
        return l;
    case Endless: return l + "still sliding after " + std::to_string(max_frames) + " frames";
    case Rests: break;
    }
    const SDL_Rect& r = e.places[f.place].patrat;
    l += std::string(f.trap ? "a trap: " : "") + "rests on obstacle " + std::to_string(f.obstacle) + "'s corner " + corner_words(r) +
         ", which opens " + std::to_string(f.region) + (f.region == 1 ? " resting place" : " resting places");
    return l + (f.exit_reachable ? "; the exit can be reached" : "; the exit cannot be reached from any of them");
}

std::string pass_line(const Exploration& e, const Pass& p)
{
    std::string l = "  move " + std::to_string(p.move) + " (" + arrow_name(e.solution[p.move - 1]) + ") ";
    std::string o = "obstacle " + std::to_string(p.obstacle) + " " + corner_words(p.rect) + ", " + std::to_string(p.rect.w) + " x " +
                    std::to_string(p.rect.h);
    if (p.kind == Pass::Body)
        return l + "slides through the body of " + o + ": only corners stop the box";
    l += "slides past the corner of " + o + ", " + std::to_string(std::abs(p.offset)) + " px off its line";
    if (std::abs(p.offset) < fair_near_miss)
        l += " (under " + std::to_string(fair_near_miss) + " px: too close to see)";
    return l;
}

} // namespace

// In the order an author meets them: the first moves, the dead ends, what the way goes by, how
// random arrows fare, and why the level cannot be won.
std::vector<std::string> explain(const Exploration& e, const Analysis& a)
{
    std::vector<std::string> out;
    if (e.start != Continue)
        return out;
    for (int s = 0; s < 4; s++)
        out.push_back(first_move_line(e, a.first[s], s));
    if (!e.places.empty())
        out.push_back("  dead ends: " + std::to_string(a.dead) + " of " + std::to_string(e.places.size()) +
                      " resting places, from which the exit can no longer be reached");
    for (const Pass& p : a.passes)
        out.push_back(pass_line(e, p));
    if (e.winnable && a.random_wins)
        out.push_back("  random arrows (never one that loses at once) win " + percent(*a.random_wins) + " of games within " +
                      std::to_string(random_presses) + " presses");
    if (a.reasoning)
        for (const std::string& l : reasoning_lines(e, *a.reasoning))
            out.push_back(l);
    if (a.why_not.kind != WhyNot::Winnable)
        out.push_back("  cannot be won: " + why_not_words(a.why_not, a.iesire));
    return out;
}
