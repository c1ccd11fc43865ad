// levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]: searches for a level whose shortest win
// takes exactly MOVES arrows and that has the qualities the options ask for, and prints the best
// one found as a level file. The search draws a random layout, then improves it one change at a
// time (move, nudge, resize, add or drop an obstacle, move the exit or the box), keeping what
// scores no worse, and starts afresh when it stops getting better. Every candidate is judged by
// the very exploration and analysis levelcheck runs. The same arguments give the same level.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "explore.h"
#include "level.h"

namespace {

// Pieces stand on a 50-pixel board, x from 50 to 750 and y from 50 to 550: inside the window
// and off its loss lines, with a 25-pixel gap between neighbours.
const int cell_size = 50, columns = 15, rows = 11;
// Big obstacles reach from their cell over whole cells, ending 25 pixels short of the next one.
const int big_sides[] = {75, 125, 175, 225, 275};

struct Wants {
    int moves = 0;
    unsigned seed = 1;
    long tries = 2000;
    int max_obstacles = 20;
    int traps = 0, dead = 0, body = 0, near = 0, big = 0;
    int random_percent = 100; // random arrows may win at most this share of games
};

struct Layout {
    SDL_Rect patrat;
    std::vector<SDL_Rect> obstacles;
    SDL_Rect iesire;
};

SDL_Rect square(int c, int r)
{
    return SDL_Rect{Sint16(cell_size * c), Sint16(cell_size * r), 25, 25};
}

bool same_corner(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y;
}

// Every piece whole inside the window and off the loss lines; the obstacles apart from each
// other and from the box's start by 5 pixels or more, so that each corner shows.
bool fair(const Layout& l)
{
    auto inside = [](const SDL_Rect& r) { return r.x >= 25 && r.y >= 25 && r.x + r.w <= 775 && r.y + r.h <= 575; };
    auto apart = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x + a.w + 5 <= b.x || b.x + b.w + 5 <= a.x || a.y + a.h + 5 <= b.y || b.y + b.h + 5 <= a.y;
    };
    if (!inside(l.patrat) || !inside(l.iesire) || same_corner(l.patrat, l.iesire))
        return false;
    for (size_t i = 0; i < l.obstacles.size(); i++) {
        const SDL_Rect& o = l.obstacles[i];
        if (!inside(o) || !apart(o, l.patrat) || same_corner(o, l.iesire))
            return false;
        for (size_t j = 0; j < i; j++)
            if (!apart(o, l.obstacles[j]))
                return false;
    }
    return true;
}

void place_layout(const Layout& l)
{
    clear_level();
    n = int(l.obstacles.size());
    patrat = l.patrat;
    for (int i = 0; i < n; i++)
        obstacol[i + 1] = l.obstacles[i];
    iesire = l.iesire;
}

class Search {
public:
    explicit Search(const Wants& w) : want(w), g(w.seed) {}
    int run(); // the exit status

private:
    struct Judged {
        bool valid = false;    // it has everything asked for
        double score = -1e9;   // how close it comes, and how good it is
        int moves = 0, traps = 0, dead = 0, body = 0, near = 0, big = 0, random_percent = 100;
        bool winnable = false;
    };

    const Wants& want;
    std::mt19937 g;

    int uniform(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
    bool fresh(Layout& l);
    bool change(Layout& l);
    Judged judge(const Layout& l);
    void write(const Layout& l);
};

// A way through on the board: each resting place some cells from the last, then the exit;
// then decoys, mostly in line with what is already there so that they catch the box.
bool Search::fresh(Layout& l)
{
    static const int dc[4] = {0, -1, 0, 1}, dr[4] = {-1, 0, 1, 0};
    int c = uniform(1, columns), r = uniform(1, rows);
    l.patrat = square(c, r);
    l.obstacles.clear();
    std::vector<SDL_Rect> pieces{l.patrat};
    auto taken = [&](const SDL_Rect& x) {
        for (const SDL_Rect& p : pieces)
            if (same_corner(p, x))
                return true;
        return false;
    };
    int before = -1;
    for (int k = 0; k < want.moves; k++) {
        int d;
        do
            d = uniform(0, 3);
        while (before >= 0 && d == (before + 2) % 4);
        bool found = false;
        for (int attempt = 0; attempt < 8 && !found; attempt++) {
            int s = uniform(1, 8), nc = c + s * dc[d], nr = r + s * dr[d];
            if (nc < 1 || nc > columns || nr < 1 || nr > rows || taken(square(nc, nr)))
                continue;
            c = nc;
            r = nr;
            found = true;
        }
        if (!found)
            return false;
        pieces.push_back(square(c, r));
        if (k + 1 < want.moves)
            l.obstacles.push_back(square(c, r));
        else
            l.iesire = square(c, r);
        before = d;
    }
    if (int(l.obstacles.size()) > want.max_obstacles)
        return false;
    int total = std::min(want.max_obstacles, int(l.obstacles.size()) + uniform(3, 12));
    for (int attempt = 0; int(l.obstacles.size()) < total && attempt < 200; attempt++) {
        SDL_Rect x;
        if (uniform(0, 9) < 7) {
            const SDL_Rect& p = pieces[uniform(0, int(pieces.size()) - 1)];
            x = uniform(0, 1) ? square(p.x / cell_size, uniform(1, rows)) : square(uniform(1, columns), p.y / cell_size);
        } else {
            x = square(uniform(1, columns), uniform(1, rows));
        }
        if (taken(x))
            continue;
        pieces.push_back(x);
        l.obstacles.push_back(x);
    }
    std::shuffle(l.obstacles.begin(), l.obstacles.end(), g);
    return fair(l);
}

// One change that keeps the layout fair; false when none was found.
bool Search::change(Layout& l)
{
    bool sizes = want.body > 0 || want.big > 0;
    for (int attempt = 0; attempt < 50; attempt++) {
        Layout c = l;
        int k = int(c.obstacles.size());
        int what = uniform(0, 9); // 8 and 9 are the box and its lines
        SDL_Rect* o = k > 0 ? &c.obstacles[uniform(0, k - 1)] : nullptr;
        if (what <= 2 && o) {
            // Into line with some other piece, most of the time.
            SDL_Rect to = square(uniform(1, columns), uniform(1, rows));
            if (uniform(0, 3) > 0) {
                const SDL_Rect& p = uniform(0, k) == k ? c.iesire : c.obstacles[uniform(0, k - 1)];
                if (uniform(0, 1))
                    to.x = p.x;
                else
                    to.y = p.y;
            }
            o->x = to.x;
            o->y = to.y;
        } else if (what == 3 && o && want.near > 0) {
            int by = 5 * uniform(1, 4) * (uniform(0, 1) ? 1 : -1);
            if (uniform(0, 1))
                o->x = Sint16(o->x + by);
            else
                o->y = Sint16(o->y + by);
        } else if (what == 4 && o && sizes) {
            if (o->w != 25 || o->h != 25) {
                o->w = o->h = 25;
            } else {
                o->w = Uint16(uniform(0, 2) ? big_sides[uniform(0, 4)] : 25);
                o->h = Uint16(uniform(0, 2) ? big_sides[uniform(0, 4)] : 25);
            }
        } else if (what == 5 && k < want.max_obstacles) {
            c.obstacles.push_back(square(uniform(1, columns), uniform(1, rows)));
        } else if (what == 6 && k > 1) {
            c.obstacles.erase(c.obstacles.begin() + uniform(0, k - 1));
        } else if (what == 7) {
            c.iesire = square(uniform(1, columns), uniform(1, rows));
        } else if (what == 8 && uniform(0, 2) == 0) {
            c.patrat = square(uniform(1, columns), uniform(1, rows));
        } else if (what >= 8 && o) {
            // Into the box's row or column, where a first move may be caught: the way into traps.
            SDL_Rect to = square(uniform(1, columns), uniform(1, rows));
            if (uniform(0, 1))
                to.x = c.patrat.x;
            else
                to.y = c.patrat.y;
            o->x = to.x;
            o->y = to.y;
        } else {
            continue;
        }
        if (fair(c)) {
            l = c;
            return true;
        }
    }
    return false;
}

Search::Judged Search::judge(const Layout& l)
{
    Judged j;
    place_layout(l);
    Exploration e = explore();
    Analysis a = analyse(e);
    j.winnable = e.winnable && e.start == Continue;
    j.moves = int(e.solution.size());
    j.traps = a.trap_first_moves;
    j.dead = a.dead;
    j.body = a.body_passes;
    j.near = a.near_misses - a.unfair_near_misses;
    for (const SDL_Rect& o : l.obstacles)
        if (o.w > 25 || o.h > 25)
            j.big++;
    bool asks_random = want.random_percent < 100;
    if (j.winnable && asks_random)
        j.random_percent = int(100 * random_player_wins(e, random_games, random_presses, random_seed) + 0.5);

    // Getting there first: the length, then each quality up to what was asked; beyond that,
    // more places to wander to, more wrong turns and a first move that is a real choice.
    double s = j.winnable ? -40.0 * std::abs(j.moves - want.moves) : -400.0 + double(e.places.size());
    auto up_to = [&](int have, int asked, double weight) { s += weight * std::min(have, asked) + 0.5 * std::min(have, asked + 2); };
    up_to(j.traps, want.traps, 30);
    up_to(j.dead, want.dead, 10);
    up_to(j.body, want.body, 30);
    up_to(j.near, want.near, 30);
    up_to(j.big, want.big, 10);
    if (asks_random && j.winnable)
        s -= 2.0 * std::max(0, j.random_percent - want.random_percent);
    s -= 30.0 * a.unfair_near_misses;
    int dead = a.dead, open_moves = 4 - e.first_moves_lost;
    s += 0.1 * (2 * (int(e.places.size()) - dead) + std::min(dead, 4) + e.wrong_turns + 3 * std::min(open_moves, 3));
    // A straight line cut into steps is length without a puzzle: the way should turn.
    for (size_t k = 1; k < e.solution.size(); k++)
        if (e.solution[k] == e.solution[k - 1])
            s -= 1.0;
    j.score = s;
    j.valid = j.winnable && j.moves == want.moves && j.traps >= want.traps && j.dead >= want.dead && j.body >= want.body &&
              j.near >= want.near && j.big >= want.big && a.unfair_near_misses == 0 && j.random_percent <= want.random_percent &&
              e.first_moves_lost >= 1 && e.wrong_turns >= 1;
    return j;
}

void Search::write(const Layout& l)
{
    std::printf("%zu\n", l.obstacles.size());
    auto line = [](const SDL_Rect& r) { std::printf("%d %d %d %d\n", r.x, r.y, r.w, r.h); };
    line(l.patrat);
    for (const SDL_Rect& o : l.obstacles)
        line(o);
    line(l.iesire);
}

std::string summary(int moves, int traps, int dead, int body, int near, int big, int random_percent, const Wants& w)
{
    std::string s = std::to_string(moves) + " moves";
    if (w.traps)
        s += ", " + std::to_string(traps) + " trap first moves";
    if (w.dead)
        s += ", " + std::to_string(dead) + " dead ends";
    if (w.body)
        s += ", " + std::to_string(body) + " body passes";
    if (w.near)
        s += ", " + std::to_string(near) + " near misses";
    if (w.big)
        s += ", " + std::to_string(big) + " big obstacles";
    if (w.random_percent < 100)
        s += ", random arrows win " + std::to_string(random_percent) + "%";
    return s;
}

int Search::run()
{
    using clock = std::chrono::steady_clock;
    auto last_word = clock::now();
    Layout best, closest, current;
    Judged best_j, closest_j, current_j;
    bool have_best = false;
    long since_better = 0, polish_left = -1;
    const long patience = 150; // changes without a better score before starting afresh

    for (long t = 0; t < want.tries && polish_left != 0; t++) {
        Layout c;
        bool ok;
        if (current_j.score <= -1e9 || since_better >= patience) {
            ok = false;
            for (int attempt = 0; attempt < 100 && !ok; attempt++)
                ok = fresh(c);
            since_better = 0;
            current_j = Judged{};
        } else {
            c = current;
            ok = change(c);
            if (ok && uniform(0, 2) == 0)
                change(c);
        }
        if (!ok)
            continue;
        Judged j = judge(c);
        if (j.score >= current_j.score) {
            if (j.score > current_j.score)
                since_better = 0;
            current = c;
            current_j = j;
        }
        since_better++;
        if (j.score > closest_j.score) {
            closest = c;
            closest_j = j;
        }
        if (j.valid && (!have_best || j.score > best_j.score)) {
            best = c;
            best_j = j;
            if (!have_best)
                polish_left = std::min(want.tries - t - 1, 100L); // a little more to improve on it
            have_best = true;
        }
        if (polish_left > 0)
            polish_left--;
        if (clock::now() - last_word > std::chrono::seconds(2)) {
            last_word = clock::now();
            const Judged& b = have_best ? best_j : closest_j;
            std::fprintf(stderr, "levelgen: %ld of %ld tried, %s so far: %s\n", t + 1, want.tries, have_best ? "best" : "closest",
                         summary(b.moves, b.traps, b.dead, b.body, b.near, b.big, b.random_percent, want).c_str());
        }
    }
    if (!have_best) {
        std::fprintf(stderr, "levelgen: no level of %d moves with all that was asked found in %ld tries", want.moves, want.tries);
        if (closest_j.score > -1e9)
            std::fprintf(stderr, " (closest: %s)",
                         summary(closest_j.moves, closest_j.traps, closest_j.dead, closest_j.body, closest_j.near, closest_j.big,
                                 closest_j.random_percent, want)
                             .c_str());
        std::fprintf(stderr, "; try more tries (say %ld), another seed, fewer moves or fewer demands\n", want.tries * 4);
        return 1;
    }
    place_layout(best);
    std::fprintf(stderr, "found: %s\n", describe(explore()).c_str());
    write(best);
    return 0;
}

const char* usage =
    "usage: levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]\n"
    "Searches for a level whose shortest win takes exactly MOVES arrows (1 to 60) and prints it as a level file.\n"
    "  SEED        where the random search starts, 0 to 4294967295 (1); the same arguments give the same level\n"
    "  TRIES       how many levels to judge, 1 to 10000000 (2000)\n"
    "  OBSTACLES   at most this many obstacles, 0 to 20 (20)\n"
    "Each option asks for at least N of something, and the search favours more of it:\n"
    "  --traps N   first moves that lead where the exit can never be reached (0 to 4)\n"
    "  --dead N    dead ends: reachable resting places from which the exit cannot be reached\n"
    "  --body N    obstacles whose bodies the shortest way slides through (lets obstacles grow)\n"
    "  --near N    obstacle corners the shortest way slides past 5 to 20 px off its line (lets obstacles move off the board)\n"
    "  --big N     obstacles bigger than 25 x 25\n"
    "  --random P  random arrows (never one that loses at once) win at most P% of games within 60 presses\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "Exit status: 0 a level was found, 1 none was, 2 bad arguments.\n";

// A whole decimal number from lo to hi, or false.
bool number(const char* s, long long lo, long long hi, long long& v)
{
    if (s == nullptr || *s == '\0')
        return false;
    errno = 0;
    char* end = nullptr;
    v = std::strtoll(s, &end, 10);
    return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

int bad(const std::string& why)
{
    std::fprintf(stderr, "levelgen: %s\n%s", why.c_str(), usage);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    Wants w;
    std::vector<const char*> positional;
    struct Option {
        const char* name;
        int* value;
        long long hi;
    } options[] = {{"--traps", &w.traps, 4},  {"--dead", &w.dead, 80}, {"--body", &w.body, 20},
                   {"--near", &w.near, 20},   {"--big", &w.big, 20},   {"--random", &w.random_percent, 100}};
    for (int a = 1; a < argc; a++) {
        std::string s = argv[a];
        if (s == "--help") {
            std::printf("%s", usage);
            return 0;
        }
        if (s == "--version") {
            std::printf("levelgen %s\n", SLIDEBOX_VERSION);
            return 0;
        }
        if (s.size() > 1 && s[0] == '-' && !std::isdigit(static_cast<unsigned char>(s[1]))) {
            Option* o = nullptr;
            for (Option& x : options)
                if (s == x.name)
                    o = &x;
            if (o == nullptr)
                return bad("unknown option " + s);
            long long v;
            if (a + 1 >= argc || !number(argv[a + 1], 0, o->hi, v))
                return bad(s + " needs a number from 0 to " + std::to_string(o->hi));
            *o->value = int(v);
            a++;
            continue;
        }
        positional.push_back(argv[a]);
    }
    if (positional.empty() || positional.size() > 4)
        return bad(positional.empty() ? "MOVES is missing" : "too many arguments");
    long long v;
    if (!number(positional[0], 1, 60, v))
        return bad(std::string("MOVES must be a whole number from 1 to 60, not \"") + positional[0] + "\"");
    w.moves = int(v);
    if (positional.size() > 1) {
        if (!number(positional[1], 0, UINT_MAX, v))
            return bad(std::string("SEED must be a whole number from 0 to 4294967295, not \"") + positional[1] + "\"");
        w.seed = unsigned(v);
    }
    if (positional.size() > 2) {
        if (!number(positional[2], 1, 10000000, v))
            return bad(std::string("TRIES must be a whole number from 1 to 10000000, not \"") + positional[2] + "\"");
        w.tries = long(v);
    }
    if (positional.size() > 3) {
        if (!number(positional[3], 0, 20, v))
            return bad(std::string("OBSTACLES must be a whole number from 0 to 20, not \"") + positional[3] + "\"");
        w.max_obstacles = int(v);
    }
    if (!prepare_surface()) {
        std::fprintf(stderr, "levelgen: cannot make an 800x600 surface to draw on: %s\n", SDL_GetError());
        return 2;
    }
    Search search(w);
    return search.run();
}
