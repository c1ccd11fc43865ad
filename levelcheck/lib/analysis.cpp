#include "analysis.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <type_traits>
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

// The standard's tempering of one word of std::mt19937's state into the number it gives.
uint32_t temper(uint32_t y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

// The random player's work is a few hundred twists and a hundred thousand numbers: each lane of
// these loops is independent, so the compiler runs them several words at a time, and on an x86-64
// with AVX2 or AVX-512 eight or sixteen at a time (the plain clone serves every other machine).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SLIDEBOX_WIDE __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define SLIDEBOX_WIDE
#endif

// The standard's twist of std::mt19937's 624 words.
SLIDEBOX_WIDE void twist(uint32_t* mt)
{
    auto one = [mt](int k, int k1, int far) {
        uint32_t y = (mt[k] & 0x80000000u) | (mt[k1] & 0x7fffffffu);
        mt[k] = mt[far] ^ (y >> 1) ^ (-(y & 1u) & 0x9908b0dfu);
    };
    for (int k = 0; k < 227; k++)
        one(k, k + 1, k + 397);
    for (int k = 227; k < 623; k++)
        one(k, k + 1, k - 227);
    one(623, 0, 396);
}

// The 624 numbers a twist gives, each as its remainder modulo `base` (1, 2, 3, 4, 6 or 12).
SLIDEBOX_WIDE void remainders(const uint32_t* mt, uint8_t* out, unsigned base)
{
    auto each = [mt, out](auto b) {
        for (int k = 0; k < 624; k++)
            out[k] = uint8_t(temper(mt[k]) % decltype(b)::value);
    };
    switch (base) {
    case 1: std::fill(out, out + 624, uint8_t(0)); break;
    case 2: each(std::integral_constant<unsigned, 2>{}); break;
    case 3: each(std::integral_constant<unsigned, 3>{}); break;
    case 4: each(std::integral_constant<unsigned, 4>{}); break;
    case 6: each(std::integral_constant<unsigned, 6>{}); break;
    default: each(std::integral_constant<unsigned, 12>{}); break;
    }
}

// std::mt19937's very numbers (the standard's seeding, twist and tempering), its state kept in
// 32-bit words, which twist some four times as fast as the library's 64-bit ones here; and numbers
// passed over untempered.
struct Twister {
    uint32_t mt[624];
    int next = 624;

    explicit Twister(uint32_t seed)
    {
        mt[0] = seed;
        for (int k = 1; k < 624; k++)
            mt[k] = 1812433253u * (mt[k - 1] ^ (mt[k - 1] >> 30)) + uint32_t(k);
    }

    uint32_t operator()()
    {
        if (next == 624) {
            twist(mt);
            next = 0;
        }
        return temper(mt[next++]);
    }

    void skip(long z)
    {
        while (z > 0) {
            if (next == 624) {
                twist(mt);
                next = 0;
            }
            long take = std::min(z, long(624 - next));
            next += int(take);
            z -= take;
        }
    }
};

// The numbers of std::mt19937(seed), each kept as its remainder modulo `base`, a byte each, made
// a twist at a time as the games reach them; those behind the games are let go.
struct Draws {
    Twister g;
    unsigned base;
    std::vector<uint8_t> r; // number `from` onward, `kept` of them
    size_t from = 0, kept = 0;

    // Games that each draw at most `reach` numbers.
    Draws(uint32_t seed, unsigned b, int reach) : g(seed), base(b), r(size_t(reach) + 2 * 624) {}

    // Numbers `at` to `end` made, and where number `at` is kept; `at` never goes back, nor past
    // the numbers made before, and whole twists behind it are let go.
    const uint8_t* cover(size_t at, size_t end)
    {
        if (end > from + kept) {
            size_t gone = (at - from) / 624 * 624;
            std::copy(r.begin() + std::ptrdiff_t(gone), r.begin() + std::ptrdiff_t(kept), r.begin());
            from += gone;
            kept -= gone;
            while (from + kept < end) {
                twist(g.mt);
                remainders(g.mt, r.data() + kept, base);
                kept += 624;
            }
        }
        return r.data() + (at - from);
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
    if (!nodes[0].win || games <= 0 || presses <= 0)
        return 0; // no game can be won

    // A press picks arrow number % k; every k divides `base`, so the number's remainder modulo
    // `base` picks the same arrow.
    unsigned base = 1;
    for (const Node& d : nodes)
        if (d.k > 0)
            base = std::lcm(base, unsigned(d.k));
    // A game ends when a press wins, or rests where no arrow is left (the next press draws
    // nothing), or where the exit can never be reached and nothing ever stops (every press left
    // draws a number, and loses); an ended game is coded as -1 - (4 * its last press + how).
    enum Ending { Win = 0, Stop = 1, Doom = 2 };
    auto ended = [](int press, Ending how) { return int32_t(-1 - (4 * press + how)); };
    auto after = [&](int to) {
        if (to < 0)
            return ended(1, Win);
        const Node& d = nodes[size_t(to)];
        if (d.k == 0)
            return ended(1, Stop);
        if (!d.win && !d.stop)
            return ended(1, Doom);
        return int32_t(to);
    };
    // The presses are looked up `steps` at a time: for each node and each run of `steps`
    // remainders (a number in base `base`, the first press its first digit), the node they lead
    // to, or how and on which press the game ended. Each look-up waits for the one before, so
    // the runs are as long as keep the table within a first-level cache (32 KiB).
    const size_t most = 8192;
    int steps = 1;
    size_t width = base;
    while (steps < 8 && width * base <= 256 && nodes.size() * width * base <= most) {
        steps++;
        width *= base;
    }
    std::vector<int32_t> table(nodes.size() * base);
    for (size_t d = 0; d < nodes.size(); d++)
        for (unsigned c = 0; c < base; c++)
            table[d * base + c] = nodes[d].k > 0 ? after(nodes[d].to[c % unsigned(nodes[d].k)]) : ended(1, Stop);
    const std::vector<int32_t> one = table;
    for (size_t w = base, length = 1; length < size_t(steps); w *= base, length++) {
        // One press more in front of every run: its end one press later.
        std::vector<int32_t> longer(nodes.size() * w * base);
        for (size_t d = 0; d < nodes.size(); d++)
            for (unsigned c = 0; c < base; c++) {
                int32_t first = one[d * base + c];
                int32_t* row = longer.data() + (d * base + c) * w;
                if (first < 0) {
                    std::fill(row, row + w, first);
                    continue;
                }
                const int32_t* then = table.data() + size_t(first) * w;
                for (size_t i = 0; i < w; i++)
                    row[i] = then[i] < 0 ? then[i] - 4 : then[i];
            }
        table.swap(longer);
    }
    for (int32_t& v : table)
        if (v >= 0)
            v *= int32_t(width); // where the node's runs start
    const int32_t* next = table.data();

    // Every game in turn, with the runs' length known to the compiler.
    auto play = [&](auto length) {
        constexpr int run_length = decltype(length)::value;
        auto run_of = [base](const uint8_t* r, int left) {
            unsigned run = 0;
            for (int i = 0; i < run_length; i++)
                run = run * base + (i < left ? r[i] : 0u);
            return int32_t(run);
        };
        Draws draws(seed, base, presses);
        size_t at = 0; // the next number the games draw
        int won = 0;
        for (int game = 0; game < games; game++) {
            const uint8_t* r = draws.cover(at, at + size_t(presses));
            int32_t here = 0;
            int made = 0; // presses made in whole runs
            for (; made + run_length <= presses; made += run_length, r += run_length) {
                here = next[here + run_of(r, run_length)];
                if (here < 0)
                    break;
            }
            if (here >= 0 && made < presses) {
                // The last presses, fewer than a run: what the run would do after them never happens.
                int left = presses - made;
                here = next[here + run_of(r, left)];
                if (here < 0 && (-1 - here) / 4 > left)
                    here = 0;
            }
            size_t used = size_t(presses); // lost, every press drawn
            if (here < 0) {
                int code = -1 - here;
                if (code % 4 == Win)
                    won++;
                if (code % 4 != Doom)
                    used = size_t(made + code / 4);
            }
            at += used;
        }
        return won;
    };
    int won = 0;
    switch (steps) {
    case 1: won = play(std::integral_constant<int, 1>{}); break;
    case 2: won = play(std::integral_constant<int, 2>{}); break;
    case 3: won = play(std::integral_constant<int, 3>{}); break;
    case 4: won = play(std::integral_constant<int, 4>{}); break;
    case 5: won = play(std::integral_constant<int, 5>{}); break;
    case 6: won = play(std::integral_constant<int, 6>{}); break;
    case 7: won = play(std::integral_constant<int, 7>{}); break;
    default: won = play(std::integral_constant<int, 8>{}); break;
    }
    return double(won) / games;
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
