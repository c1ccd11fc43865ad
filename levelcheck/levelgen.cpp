// levelgen [OPTIONS] MOVES [SEED] [TRIES] [OBSTACLES]: searches for a level whose shortest win
// takes exactly MOVES arrows and that has the qualities the options ask for, and prints the best
// one found as a level file. The search draws a random layout, then improves it one change at a
// time (move, nudge, resize, add or drop an obstacle, move the exit or the box), keeping what
// scores no worse, and starts afresh when it stops getting better. Every candidate is judged by
// the very exploration and analysis levelcheck runs. The same arguments give the same level.
// With --from the search starts from a given level, and --pin keeps some of its pieces in place.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "level.h"
#include "levelcheck.h"
#include "levelgen.h"
#include "presets.h"

void (*search_watch)(const SearchStep&) = nullptr;

namespace {

// Each fresh layout draws its own board, so that levels differ from seed to seed: cells of 35 to
// 60 pixels, its first row and column somewhere in the first cell (on a multiple of 5), the last
// at most at 750 and 550, inside the window and off its loss lines. Neighbours stand the cell
// less a box apart, never under the gap a player sees. A level started from keeps the 50-pixel
// board.
struct Board {
    int cell = 50, x0 = 0, y0 = 0, columns = 15, rows = 11;
};
const int board_right = 750, board_bottom = 550;
const int big_cells = 5; // big obstacles reach over 1 to this many cells beyond their own

struct Wants {
    int moves = 0;
    unsigned seed = 1;
    long tries = 2000;
    int max_obstacles = obstacle_limit;
    int traps = 0, dead = 0, body = 0, near = 0, big = 0;
    int decoys = 0, blockers = 0, tempting = 0, extra = 0; // what a reasoning player meets
    int random_percent = 100; // random arrows may win at most this share of games
    std::string from;         // a level file to start from, or none
    unsigned pinned = 0;      // pieces of that level kept in place: bit 0 the box, k obstacle k, exit_piece the exit
};

const int box_piece = 0; // and the library's exit_piece

struct Layout {
    SDL_Rect patrat;
    std::vector<SDL_Rect> obstacles;
    SDL_Rect iesire;
    std::vector<bool> pinned; // for each obstacle; empty when none is
};

bool pinned_obstacle(const Layout& l, size_t k)
{
    return k < l.pinned.size() && l.pinned[k];
}

SDL_Rect square(const Board& b, int c, int r)
{
    return SDL_Rect{Sint16(b.x0 + b.cell * c), Sint16(b.y0 + b.cell * r), box_size, box_size};
}

std::string level_file(const Layout& l)
{
    auto line = [](const SDL_Rect& r) {
        return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h) + "\n";
    };
    std::string s = std::to_string(l.obstacles.size()) + "\n" + line(l.patrat);
    for (const SDL_Rect& o : l.obstacles)
        s += line(o);
    return s + line(l.iesire);
}

// How many of the library's fairness warnings, levelcheck's own, the layout earns: a level
// started from may earn some, and is not let earn more.
int unfair(const Layout& l)
{
    return int(fairness_text(level_file(l)).size());
}

bool fair(const Layout& l)
{
    return unfair(l) == 0;
}

void put_layout(const Layout& l)
{
    clear_level();
    n = int(l.obstacles.size());
    patrat = l.patrat;
    for (int i = 0; i < n; i++)
        obstacol[i + 1] = l.obstacles[i];
    iesire = l.iesire;
}

// What the search makes of one candidate.
struct Judged {
    bool valid = false;    // it has everything asked for
    double score = -1e9;   // how close it comes, and how good it is
    int moves = 0, traps = 0, dead = 0, body = 0, near = 0, big = 0, random_percent = 100;
    int decoys = 0, blockers = 0, tempting = 0, extra = 0;
    bool winnable = false;
};

// The changes a layout is improved by, and how often each is tried, of all their weights.
enum Change {
    MoveObstacle,  // anywhere on the board, into line with another piece most of the time
    Nudge,         // an obstacle off the board by 10 to 20 px: a near miss to be, or a trap's place
                   // just off the exit's row or column, where it tempts
    Resize,        // an obstacle to a big one and back: a body to be slid through
    AddObstacle,
    DropObstacle,
    MoveExit,
    MoveBox,       // one time in three; the other two, as IntoBoxLine
    IntoBoxLine,   // an obstacle into the box's row or column, where a first move may be caught: the way into traps
    IntoExitLine,  // an obstacle into the exit's row or column, where it may slide onto the exit unreached (a decoy)
                   // or stop a slide toward it (a blocker)
};
const struct {
    Change change;
    int weight;
} change_weights[] = {{MoveObstacle, 3}, {Nudge, 1},   {Resize, 1},  {AddObstacle, 1},
                      {DropObstacle, 1}, {MoveExit, 1}, {MoveBox, 1}, {IntoBoxLine, 1}, {IntoExitLine, 1}};

class Search {
public:
    Search(const Wants& w, const Layout* from) : want(w), start(from), g(w.seed) {}
    int run(); // the exit status

private:
    const Wants& want;
    const Layout* start; // the level started from, or none
    std::mt19937 g;
    Board board;
    Layout best, closest, current;
    Judged best_j, closest_j, current_j;
    bool have_best = false, have_shown = false;
    bool shown_valid = false;
    double shown_score = 0;
    long since_better = 0, polish_left = -1;

    int uniform(int a, int b);
    SDL_Rect any_square();
    void draw_board();
    template <class T>
    void shuffle(std::vector<T>& v);
    bool fresh(Layout& l);
    void add_decoys(Layout& l, std::vector<SDL_Rect>& pieces);
    Change pick_change();
    bool applies(Change what, const Layout& c, const SDL_Rect* o) const;
    bool apply(Change what, Layout& c, SDL_Rect* o);
    void move_obstacle(Layout& c, SDL_Rect& o);
    void nudge(const Layout& c, SDL_Rect& o);
    void resize(SDL_Rect& o);
    void into_line(const SDL_Rect& with, SDL_Rect& o);
    bool change(Layout& l);
    bool candidate(Layout& c);
    Judged judge(const Layout& l);
    void keep(const Layout& c, const Judged& j, long t);
    void watch(const Layout* c, const Judged* j, long t);
    int finish();
};

// A whole number from a to b drawn from the engine by a mapping of our own: the standard
// library's distributions differ from one library to another, and the browser's build must
// find the levels the desktop's does. The engine's draws below a multiple of the span are
// thrown away, so that every number is as likely.
int Search::uniform(int a, int b)
{
    uint32_t span = uint32_t(b) - uint32_t(a) + 1, low = (0u - span) % span;
    uint32_t v;
    do
        v = uint32_t(g());
    while (v < low);
    return a + int(v % span);
}

// A square on the board, its column drawn first: never two draws in one call's arguments, whose
// order compilers choose.
SDL_Rect Search::any_square()
{
    int c = uniform(1, board.columns);
    return square(board, c, uniform(1, board.rows));
}

void Search::draw_board()
{
    board.cell = 5 * uniform(7, 12);
    board.x0 = 5 * uniform(0, board.cell / 5 - 1);
    board.y0 = 5 * uniform(0, board.cell / 5 - 1);
    board.columns = (board_right - board.x0) / board.cell;
    board.rows = (board_bottom - board.y0) / board.cell;
}

// Fisher and Yates's shuffle, on our own draws for the same reason.
template <class T>
void Search::shuffle(std::vector<T>& v)
{
    for (size_t k = v.size(); k > 1; k--)
        std::swap(v[k - 1], v[size_t(uniform(0, int(k) - 1))]);
}

bool taken(const std::vector<SDL_Rect>& pieces, const SDL_Rect& x)
{
    for (const SDL_Rect& p : pieces)
        if (same_corner(p, x))
            return true;
    return false;
}

// A way through on the board: each resting place some cells from the last, then the exit;
// then decoys.
bool Search::fresh(Layout& l)
{
    if (start) {
        l = *start;
        return true;
    }
    static const int dc[4] = {0, -1, 0, 1}, dr[4] = {-1, 0, 1, 0};
    draw_board();
    const int columns = board.columns, rows = board.rows;
    int c = uniform(1, columns), r = uniform(1, rows);
    l.patrat = square(board, c, r);
    l.obstacles.clear();
    std::vector<SDL_Rect> pieces{l.patrat};
    int before = -1;
    for (int k = 0; k < want.moves; k++) {
        int d;
        do
            d = uniform(0, 3);
        while (before >= 0 && d == (before + 2) % 4);
        bool found = false;
        for (int attempt = 0; attempt < 8 && !found; attempt++) {
            int s = uniform(1, 8), nc = c + s * dc[d], nr = r + s * dr[d];
            if (nc < 1 || nc > columns || nr < 1 || nr > rows || taken(pieces, square(board, nc, nr)))
                continue;
            c = nc;
            r = nr;
            found = true;
        }
        if (!found)
            return false;
        pieces.push_back(square(board, c, r));
        if (k + 1 < want.moves)
            l.obstacles.push_back(square(board, c, r));
        else
            l.iesire = square(board, c, r);
        before = d;
    }
    if (int(l.obstacles.size()) > want.max_obstacles)
        return false;
    add_decoys(l, pieces);
    shuffle(l.obstacles);
    return fair(l);
}

// Decoys, mostly in line with a piece already there so that they catch the box.
void Search::add_decoys(Layout& l, std::vector<SDL_Rect>& pieces)
{
    int total = std::min(want.max_obstacles, int(l.obstacles.size()) + uniform(3, 12));
    for (int attempt = 0; int(l.obstacles.size()) < total && attempt < 200; attempt++) {
        SDL_Rect x;
        if (uniform(0, 9) < 7) {
            const SDL_Rect& p = pieces[uniform(0, int(pieces.size()) - 1)];
            const int column = (p.x - board.x0) / board.cell, row = (p.y - board.y0) / board.cell;
            x = uniform(0, 1) ? square(board, column, uniform(1, board.rows)) : square(board, uniform(1, board.columns), row);
        } else {
            x = any_square();
        }
        if (taken(pieces, x))
            continue;
        pieces.push_back(x);
        l.obstacles.push_back(x);
    }
}

Change Search::pick_change()
{
    int total = 0;
    for (const auto& w : change_weights)
        total += w.weight;
    int d = uniform(0, total - 1);
    for (const auto& w : change_weights) {
        if (d < w.weight)
            return w.change;
        d -= w.weight;
    }
    return IntoBoxLine;
}

// Into line with some other piece, most of the time.
void Search::move_obstacle(Layout& c, SDL_Rect& o)
{
    int k = int(c.obstacles.size());
    SDL_Rect to = any_square();
    if (uniform(0, 3) > 0) {
        const SDL_Rect& p = uniform(0, k) == k ? c.iesire : c.obstacles[uniform(0, k - 1)];
        if (uniform(0, 1))
            to.x = p.x;
        else
            to.y = p.y;
    }
    o.x = to.x;
    o.y = to.y;
}

void Search::nudge(const Layout& c, SDL_Rect& o)
{
    int by = uniform(fair_near_miss, 20); // never under the gap a player sees
    if (uniform(0, 1) == 0)
        by = -by;
    // A trap's place can come close to the exit's line, never onto it: half the time, there.
    bool by_exit = want.tempting > 0 && uniform(0, 1);
    if (uniform(0, 1))
        o.x = Sint16((by_exit ? c.iesire.x : o.x) + by);
    else
        o.y = Sint16((by_exit ? c.iesire.y : o.y) + by);
}

void Search::resize(SDL_Rect& o)
{
    if (o.w != box_size || o.h != box_size) {
        o.w = o.h = box_size;
    } else {
        // From its cell over whole cells, ending a gap short of the next one.
        o.w = Uint16(box_size + (uniform(0, 2) ? board.cell * uniform(1, big_cells) : 0));
        o.h = Uint16(box_size + (uniform(0, 2) ? board.cell * uniform(1, big_cells) : 0));
    }
}

void Search::into_line(const SDL_Rect& with, SDL_Rect& o)
{
    SDL_Rect to = any_square();
    if (uniform(0, 1))
        to.x = with.x;
    else
        to.y = with.y;
    o.x = to.x;
    o.y = to.y;
}

// Whether the change fits this layout and what was asked; o is the obstacle drawn for it, if any.
bool Search::applies(Change what, const Layout& c, const SDL_Rect* o) const
{
    int k = int(c.obstacles.size());
    switch (what) {
    case MoveObstacle: return o != nullptr;
    case Nudge: return o != nullptr && (want.near > 0 || want.tempting > 0);
    case Resize: return o != nullptr && (want.body > 0 || want.big > 0);
    case AddObstacle: return k < want.max_obstacles;
    case DropObstacle: return k > 1;
    case MoveExit: return true;
    case MoveBox: return true;
    case IntoBoxLine: return o != nullptr;
    case IntoExitLine: return o != nullptr && (want.decoys > 0 || want.blockers > 0);
    }
    return false;
}

// False when the change would touch a pinned piece.
bool Search::apply(Change what, Layout& c, SDL_Rect* o)
{
    bool on_obstacle = what == MoveObstacle || what == Nudge || what == Resize || what == IntoBoxLine ||
                       what == IntoExitLine;
    if ((on_obstacle && pinned_obstacle(c, size_t(o - c.obstacles.data()))) ||
        (what == MoveExit && want.pinned >> exit_piece & 1) || (what == MoveBox && want.pinned >> box_piece & 1))
        return false;
    switch (what) {
    case MoveObstacle: move_obstacle(c, *o); break;
    case Nudge: nudge(c, *o); break;
    case Resize: resize(*o); break;
    case AddObstacle:
        c.obstacles.push_back(any_square());
        if (!c.pinned.empty())
            c.pinned.push_back(false);
        break;
    case DropObstacle: {
        int k = uniform(0, int(c.obstacles.size()) - 1);
        if (pinned_obstacle(c, size_t(k)))
            return false;
        c.obstacles.erase(c.obstacles.begin() + k);
        if (!c.pinned.empty())
            c.pinned.erase(c.pinned.begin() + k);
        break;
    }
    case MoveExit: c.iesire = any_square(); break;
    case MoveBox: c.patrat = any_square(); break;
    case IntoBoxLine: into_line(c.patrat, *o); break;
    case IntoExitLine: into_line(c.iesire, *o); break;
    }
    return true;
}

// One change that keeps the layout fair (no less fair than it was); false when none was found.
bool Search::change(Layout& l)
{
    int broken = start ? unfair(l) : 0;
    for (int attempt = 0; attempt < 50; attempt++) {
        Layout c = l;
        int k = int(c.obstacles.size());
        Change what = pick_change();
        SDL_Rect* o = k > 0 ? &c.obstacles[uniform(0, k - 1)] : nullptr;
        if (what == MoveBox && uniform(0, 2) != 0)
            what = IntoBoxLine;
        if (!applies(what, c, o) || !apply(what, c, o))
            continue;
        if (unfair(c) <= broken) {
            l = c;
            return true;
        }
    }
    return false;
}

// Getting there first: the length, then each quality up to what was asked; beyond that, more
// places to wander to, more wrong turns and a first move that is a real choice.
double score(const Judged& j, const Wants& want, const Exploration& e, const Analysis& a)
{
    double s = j.winnable ? -40.0 * std::abs(j.moves - want.moves) : -400.0 + double(e.places.size());
    auto up_to = [&](int have, int asked, double weight) { s += weight * std::min(have, asked) + 0.5 * std::min(have, asked + 2); };
    up_to(j.traps, std::max(want.traps, want.tempting), 30); // a trap comes before it can tempt
    up_to(j.dead, want.dead, 10);
    up_to(j.body, want.body, 30);
    up_to(j.near, want.near, 30);
    up_to(j.big, want.big, 10);
    up_to(j.decoys, want.decoys, 30);
    up_to(j.blockers, want.blockers, 30);
    up_to(j.tempting, want.tempting, 30);
    up_to(j.extra, want.extra, 10);
    if (want.random_percent < 100 && j.winnable)
        s -= 2.0 * std::max(0, j.random_percent - want.random_percent);
    s -= 30.0 * a.unfair_near_misses;
    int dead = a.dead, open_moves = 4 - e.first_moves_lost;
    s += 0.1 * (2 * (int(e.places.size()) - dead) + std::min(dead, 4) + e.wrong_turns + 3 * std::min(open_moves, 3));
    // A straight line cut into steps is length without a puzzle: the way should turn.
    for (size_t k = 1; k < e.solution.size(); k++)
        if (e.solution[k] == e.solution[k - 1])
            s -= 1.0;
    return s;
}

Judged Search::judge(const Layout& l)
{
    Judged j;
    put_layout(l);
    Exploration e = explore();
    Measures m;
    m.random_player = want.random_percent < 100;
    m.reasoning = want.decoys > 0 || want.blockers > 0 || want.tempting > 0 || want.extra > 0;
    Analysis a = analyse(e, m);
    j.winnable = e.winnable && e.start == Continue;
    j.moves = int(e.solution.size());
    j.traps = a.trap_first_moves;
    j.dead = a.dead;
    j.body = a.body_passes;
    j.near = a.near_misses - a.unfair_near_misses;
    for (const SDL_Rect& o : l.obstacles)
        if (o.w > box_size || o.h > box_size)
            j.big++;
    if (j.winnable && a.random_wins)
        j.random_percent = int(100 * *a.random_wins + 0.5);
    if (a.reasoning) {
        j.decoys = a.reasoning->decoys;
        j.blockers = int(a.reasoning->blockers.size());
        j.tempting = int(a.reasoning->tempting.size());
        j.extra = a.reasoning->extra;
    }
    j.score = score(j, want, e, a);
    int broken = unfair(l);
    j.score -= 30.0 * broken;
    j.valid = j.winnable && j.moves == want.moves && j.traps >= want.traps && j.dead >= want.dead && j.body >= want.body &&
              j.near >= want.near && j.big >= want.big && j.decoys >= want.decoys && j.blockers >= want.blockers &&
              j.tempting >= want.tempting && j.extra >= want.extra && a.unfair_near_misses == 0 &&
              j.random_percent <= want.random_percent &&
              e.first_moves_lost >= 1 && e.wrong_turns >= 1 && broken == 0;
    return j;
}

// Each quality an option asks for, in the order of the options, and its words.
const struct {
    const char* option;
    const char* what;
    int Wants::*asked;
    int Judged::*have;
} qualities[] = {
    {"--traps", "trap first moves", &Wants::traps, &Judged::traps},
    {"--dead", "dead ends", &Wants::dead, &Judged::dead},
    {"--body", "body passes", &Wants::body, &Judged::body},
    {"--near", "near misses", &Wants::near, &Judged::near},
    {"--big", "big obstacles", &Wants::big, &Judged::big},
    {"--decoys", "backward decoys", &Wants::decoys, &Judged::decoys},
    {"--blockers", "blockers", &Wants::blockers, &Judged::blockers},
    {"--tempting", "tempting traps", &Wants::tempting, &Judged::tempting},
    {"--extra", "extra places", &Wants::extra, &Judged::extra},
    {"--random", "random arrows win", &Wants::random_percent, &Judged::random_percent},
};

// What j has of each quality asked: the random arrows' share when asked under 100%, the others
// when asked at all.
std::vector<Quality> has(const Judged& j, const Wants& w)
{
    std::vector<Quality> out;
    for (const auto& q : qualities) {
        bool most = q.asked == &Wants::random_percent;
        if (most ? w.*q.asked < 100 : w.*q.asked != 0)
            out.push_back(Quality{q.option, q.what, w.*q.asked, j.*q.have, most});
    }
    return out;
}

std::string summary(int moves, const std::vector<Quality>& has)
{
    std::string s = std::to_string(moves) + " moves";
    for (const Quality& q : has)
        s += q.most ? std::string(", ") + q.what + " " + std::to_string(q.have) + "%"
                    : ", " + std::to_string(q.have) + " " + q.what;
    return s;
}

std::string summary(const Judged& j, const Wants& w)
{
    return summary(j.moves, has(j, w));
}

// A fresh layout when there is none yet or the current one stopped getting better, else the
// current one changed once or twice; false when none could be made.
bool Search::candidate(Layout& c)
{
    // Changes without a better score before starting afresh: a longer way takes longer to come.
    const long patience = std::max(150L, 30L * want.moves);
    if (current_j.score <= -1e9 || since_better >= patience) {
        bool ok = false;
        for (int attempt = 0; attempt < 100 && !ok; attempt++)
            ok = fresh(c);
        since_better = 0;
        current_j = Judged{};
        return ok;
    }
    c = current;
    bool ok = change(c);
    if (ok && uniform(0, 2) == 0)
        change(c);
    return ok;
}

// Candidate t, judged: the current layout when it scores no worse, the closest yet, the best
// valid one yet.
void Search::keep(const Layout& c, const Judged& j, long t)
{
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
    if (search_watch)
        watch(&c, &j, t);
}

// The watcher told of a layout better than all it was told of before (a valid one before any
// that is not, then the higher score), and of the count every so often, after a try that laid
// out nothing (no c) too.
void Search::watch(const Layout* c, const Judged* j, long t)
{
    SearchStep s;
    s.tried = t + 1;
    s.tries = want.tries;
    s.better = c && (!have_shown || (j->valid && !shown_valid) || (j->valid == shown_valid && j->score > shown_score));
    if (s.better) {
        have_shown = true;
        shown_valid = j->valid;
        shown_score = j->score;
        s.level = level_file(*c);
    } else if (s.tried % 16 != 0) {
        return;
    }
    s.valid = shown_valid;
    s.score = shown_score;
    const Judged& b = have_best ? best_j : closest_j;
    s.moves = b.moves;
    s.has = has(b, want);
    s.summary = summary(s.moves, s.has);
    search_watch(s);
}

int Search::run()
{
    using clock = std::chrono::steady_clock;
    auto last_word = clock::now();
    for (long t = 0; t < want.tries && polish_left != 0; t++) {
        Layout c;
        if (candidate(c)) {
            keep(c, judge(c), t);
            if (polish_left > 0)
                polish_left--;
        } else if (search_watch) {
            watch(nullptr, nullptr, t);
        }
        // Said whatever came of the tries, a layout or none, and often enough that a word comes
        // within two seconds even after a slow judging.
        if (clock::now() - last_word > std::chrono::milliseconds(1500)) {
            last_word = clock::now();
            if (closest_j.score <= -1e9)
                std::fprintf(stderr, "levelgen: %ld of %ld tried, none could be laid out so far\n", t + 1, want.tries);
            else
                std::fprintf(stderr, "levelgen: %ld of %ld tried, %s so far: %s\n", t + 1, want.tries,
                             have_best ? "best" : "closest", summary(have_best ? best_j : closest_j, want).c_str());
        }
    }
    return finish();
}

// The level found, or what came closest and what to try.
int Search::finish()
{
    if (!have_best) {
        std::fprintf(stderr, "levelgen: no level of %d moves with all that was asked found in %ld tries", want.moves, want.tries);
        if (closest_j.score > -1e9)
            std::fprintf(stderr, " (closest: %s)", summary(closest_j, want).c_str());
        std::fprintf(stderr, "; try more tries (say %ld), another seed, fewer moves or fewer demands\n", want.tries * 4);
        return 1;
    }
    put_layout(best);
    std::fprintf(stderr, "found: %s\n", describe(explore()).c_str());
    std::printf("%s", level_file(best).c_str());
    return 0;
}

// Every argument, the positionals in their order and the options: a whole number from lo to hi
// each, stored by set, or a file's name (value FILE), stored by set_name; help is its line in
// the usage.
struct Argument {
    const char* name; // a positional's name in the usage, or the option itself
    const char* value; // what the usage calls an option's number; empty for a positional
    long long lo, hi;
    void (*set)(Wants&, long long);
    std::string help;
    void (*set_name)(Wants&, const char*) = nullptr;
};

const std::string near_range = std::to_string(fair_near_miss) + " to " + std::to_string(near_miss_limit - 1);
const std::string obstacles_most = std::to_string(obstacle_limit);

const Argument arguments[] = {
    {"MOVES", "", 1, 60, [](Wants& w, long long v) { w.moves = int(v); }, ""},
    {"SEED", "", 0, UINT_MAX, [](Wants& w, long long v) { w.seed = unsigned(v); },
     "where the random search starts, 0 to 4294967295 (1); the same arguments give the same level"},
    {"TRIES", "", 1, 10000000, [](Wants& w, long long v) { w.tries = long(v); }, "how many levels to judge, 1 to 10000000 (2000)"},
    {"OBSTACLES", "", 0, obstacle_limit, [](Wants& w, long long v) { w.max_obstacles = int(v); },
     "at most this many obstacles, 0 to " + obstacles_most + " (" + obstacles_most + ")"},
    {"--traps", "N", 0, 4, [](Wants& w, long long v) { w.traps = int(v); },
     "first moves that lead where the exit can never be reached (0 to 4)"},
    {"--dead", "N", 0, 80, [](Wants& w, long long v) { w.dead = int(v); },
     "dead ends: reachable resting places from which the exit cannot be reached"},
    {"--body", "N", 0, obstacle_limit, [](Wants& w, long long v) { w.body = int(v); },
     "obstacles whose bodies the shortest way slides through (lets obstacles grow)"},
    {"--near", "N", 0, obstacle_limit, [](Wants& w, long long v) { w.near = int(v); },
     "obstacle corners the shortest way slides past " + near_range + " px off its line (lets obstacles move off the board)"},
    {"--big", "N", 0, obstacle_limit, [](Wants& w, long long v) { w.big = int(v); },
     "obstacles bigger than " + std::to_string(box_size) + " x " + std::to_string(box_size)},
    {"--decoys", "N", 0, 80, [](Wants& w, long long v) { w.decoys = int(v); },
     "backward decoys: corners the start never reaches whose slide ends on the exit"},
    {"--blockers", "N", 0, obstacle_limit, [](Wants& w, long long v) { w.blockers = int(v); },
     "resting places in line with the exit whose slide toward it stops short"},
    {"--tempting", "N", 0, 4, [](Wants& w, long long v) { w.tempting = int(v); },
     "trap first moves whose region comes within " + std::to_string(tempting_limit) +
         " px of the exit's row or column (asks for as many traps)"},
    {"--extra", "N", 0, 80, [](Wants& w, long long v) { w.extra = int(v); },
     "places weighed beyond the way's own, the smaller count of forward and backward"},
    {"--random", "P", 0, 100, [](Wants& w, long long v) { w.random_percent = int(v); },
     "random arrows (never one that loses at once) win at most P% of games within " + std::to_string(random_presses) + " presses"},
    {"--from", "FILE", 0, 0, nullptr, "start from this level file rather than a random layout, and from it again on each fresh start",
     [](Wants& w, const char* s) { w.from = s; }},
    {"--pin", "K", box_piece, exit_piece, [](Wants& w, long long v) { w.pinned |= 1u << v; },
     "keep piece K of the --from level where it is: 0 the box, 1 to " + std::to_string(obstacle_limit) + " obstacle K, " +
         std::to_string(exit_piece) + " the exit (again for more)"},
};

bool positional(const Argument& a)
{
    return a.name[0] != '-';
}

std::string range(const Argument& a)
{
    return std::to_string(a.lo) + " to " + std::to_string(a.hi);
}

std::string usage()
{
    std::string names, lines;
    auto line = [&lines](const std::string& left, const std::string& help) {
        lines += "  " + left + std::string(left.size() < 12 ? 12 - left.size() : 1, ' ') + help + "\n";
    };
    for (const Argument& a : arguments)
        if (positional(a) && &a != &arguments[0]) {
            names += std::string(" [") + a.name + "]";
            line(a.name, a.help);
        }
    lines += "Each option asks for at least N of something, and the search favours more of it:\n";
    for (const Argument& a : arguments)
        if (!positional(a))
            line(std::string(a.name) + " " + a.value, a.help);
    std::string kinds;
    for (const Preset& p : presets)
        kinds += std::string(kinds.empty() ? "" : ", ") + p.name;
    line("--preset NAME", "one of " + kinds + ": its moves, tries, obstacles and options, SEED the one positional;");
    line("", "options after it add to them");
    for (const Preset& p : presets)
        line("", std::string(p.name) + ": " + p.arguments);
    line("--day DATE", std::string("the level of the day DATE, YYYY-MM-DD: --preset ") + day_preset +
                           " with SEED the date as YYYYMMDD, or the next seed when it finds none;");
    line("", "nothing else with it");
    line("--help", "this text");
    line("--version", "the version");
    return std::string("usage: levelgen [OPTIONS] ") + arguments[0].name + names + "\n" +
           "Searches for a level whose shortest win takes exactly MOVES arrows (" + range(arguments[0]) +
           ") and prints it as a level file.\n" + lines + "Exit status: 0 a level was found, 1 none was, 2 bad arguments.\n";
}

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
    std::fprintf(stderr, "levelgen: %s\n%s", why.c_str(), usage().c_str());
    return 2;
}

// The positionals given, in the table's order; -1 when they are good, else the exit status.
int take_positionals(const std::vector<const char*>& given, Wants& w)
{
    size_t k = 0, most = 0;
    for (const Argument& a : arguments)
        most += positional(a);
    if (given.empty() || given.size() > most)
        return bad(given.empty() ? std::string(arguments[0].name) + " is missing" : "too many arguments");
    for (const Argument& a : arguments) {
        if (!positional(a) || k == given.size())
            continue;
        long long v;
        if (!number(given[k], a.lo, a.hi, v))
            return bad(std::string(a.name) + " must be a whole number from " + range(a) + ", not " + safely_quoted(given[k]));
        a.set(w, v);
        k++;
    }
    return -1;
}

// The arguments into w; -1 when the search goes on, else the exit status.
int parse(int argc, char* argv[], Wants& w)
{
    std::vector<const char*> given;
    for (int k = 1; k < argc; k++) {
        std::string s = argv[k];
        if (s == "--help") {
            std::printf("%s", usage().c_str());
            return 0;
        }
        if (s == "--version") {
            std::printf("levelgen %s\n", SLIDEBOX_VERSION);
            return 0;
        }
        // A number with a minus sign is a positional, for its own message.
        if (s.size() < 2 || s[0] != '-' || std::isdigit(static_cast<unsigned char>(s[1]))) {
            given.push_back(argv[k]);
            continue;
        }
        const Argument* o = nullptr;
        for (const Argument& a : arguments)
            if (!positional(a) && s == a.name)
                o = &a;
        if (o == nullptr)
            return bad("unknown option " + safe_name(s));
        if (o->set_name) {
            if (k + 1 >= argc || argv[k + 1][0] == '\0')
                return bad(s + " needs a file's name");
            o->set_name(w, argv[++k]);
            continue;
        }
        long long v;
        if (k + 1 >= argc || !number(argv[k + 1], o->lo, o->hi, v))
            return bad(s + " needs a number from " + range(*o));
        o->set(w, v);
        k++;
    }
    int status = take_positionals(given, w);
    if (status < 0 && w.pinned && w.from.empty())
        return bad("--pin needs --from");
    return status;
}

// The level of --from into l, as the game reads it, pinned pieces marked; or the exit status.
int take_start(const Wants& w, Layout& l)
{
    FileRead f = read_level_file(w.from);
    if (!f.opened) {
        std::fprintf(stderr, "levelgen: %s: cannot open: %s\n", safe_name(w.from).c_str(), read_error(f.error_number).c_str());
        return 2;
    }
    if (f.taken < f.needed) {
        std::fprintf(stderr, "levelgen: %s: the game reads only part of it (levelcheck says where)\n", safe_name(w.from).c_str());
        return 2;
    }
    l.patrat = patrat;
    l.obstacles.assign(obstacol + 1, obstacol + 1 + n);
    l.iesire = iesire;
    for (int k = 1; k < exit_piece; k++)
        if (w.pinned >> k & 1) {
            if (k > n) {
                std::fprintf(stderr, "levelgen: --pin %d: %s has %d obstacles\n", k, safe_name(w.from).c_str(), n);
                return 2;
            }
            l.pinned.resize(size_t(n));
            l.pinned[size_t(k - 1)] = true;
        }
    return -1;
}

// The words of a preset, SEED given its place.
std::vector<std::string> preset_words(const Preset& p, const std::string& seed)
{
    std::vector<std::string> words;
    std::string all = p.arguments;
    for (size_t at = 0; at < all.size();) {
        size_t end = std::min(all.find(' ', at), all.size());
        std::string word = all.substr(at, end - at);
        words.push_back(word == "SEED" ? seed : word);
        at = end + 1;
    }
    return words;
}

// --preset NAME in the words given, made into the preset's arguments: SEED the one positional
// given (1 when none is), the other options after them; -1 when the search goes on, else the
// exit status.
int take_preset(std::vector<std::string>& given)
{
    auto at = std::find(given.begin(), given.end(), "--preset");
    if (at == given.end())
        return -1;
    if (at + 1 == given.end())
        return bad("--preset needs a preset's name");
    const Preset* p = nullptr;
    for (const Preset& q : presets)
        if (*(at + 1) == q.name)
            p = &q;
    if (p == nullptr)
        return bad("--preset needs a preset's name, as below");
    given.erase(at, at + 2);
    std::vector<std::string> options, seeds;
    for (size_t k = 0; k < given.size(); k++) {
        const Argument* o = nullptr;
        for (const Argument& a : arguments)
            if (!positional(a) && given[k] == a.name)
                o = &a;
        if (o == nullptr && given[k] != "--help" && given[k] != "--version" && (given[k].size() < 2 || given[k][0] != '-'))
            seeds.push_back(given[k]);
        else
            options.insert(options.end(), given.begin() + long(k), given.begin() + long(std::min(k + (o ? 2 : 1), given.size())));
        if (o)
            k++;
    }
    if (seeds.size() > 1)
        return bad("with --preset, SEED is the one positional");
    given = preset_words(*p, seeds.empty() ? "1" : seeds[0]);
    given.insert(given.end(), options.begin(), options.end());
    return -1;
}

// The seed of a date, YYYY-MM-DD, a real one: YYYYMMDD; or 0.
unsigned day_seed(const std::string& date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return 0;
    for (size_t k = 0; k < date.size(); k++)
        if (k != 4 && k != 7 && !std::isdigit(static_cast<unsigned char>(date[k])))
            return 0;
    int y = std::atoi(date.c_str()), m = std::atoi(date.c_str() + 5), d = std::atoi(date.c_str() + 8);
    const int days[] = {31, (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > days[m - 1])
        return 0;
    return unsigned(y * 10000 + m * 100 + d);
}

int search(std::vector<std::string> given)
{
    // Set, every slide runs frame by frame: the same search, for bench.sh to time the leaps against.
    every_frame = std::getenv("SLIDEBOX_EVERY_FRAME") != nullptr;
    Wants w;
    std::vector<char*> words{const_cast<char*>("levelgen")};
    for (std::string& g : given)
        words.push_back(g.data());
    int status = parse(int(words.size()), words.data(), w);
    if (status >= 0)
        return status;
    Layout from;
    if (!w.from.empty() && (status = take_start(w, from)) >= 0)
        return status;
    Search search(w, w.from.empty() ? nullptr : &from);
    return search.run();
}

// --day DATE, the level of the day; -1 when not asked for, else the exit status.
int day(const std::vector<std::string>& given)
{
    auto at = std::find(given.begin(), given.end(), "--day");
    if (at == given.end())
        return -1;
    if (given.size() != 2 || at != given.begin())
        return bad("--day takes a date, YYYY-MM-DD, and nothing else");
    unsigned seed = day_seed(given[1]);
    if (seed == 0)
        return bad("--day needs a date, YYYY-MM-DD, not " + safely_quoted(given[1]));
    const Preset* p = nullptr;
    for (const Preset& q : presets)
        if (std::string(q.name) == day_preset)
            p = &q;
    int status = 1;
    for (int k = 0; k < day_seeds && status == 1; k++)
        status = search(preset_words(*p, std::to_string(seed + unsigned(k))));
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<std::string> given(argv + 1, argv + argc);
    int status = day(given);
    if (status >= 0)
        return status;
    status = take_preset(given);
    if (status >= 0)
        return status;
    return search(given);
}
