// levelgen MOVES [SEED] [TRIES] [OBSTACLES]: tries TRIES random layouts (2000) from SEED (1) with at
// most OBSTACLES obstacles (20), keeps those whose shortest win takes exactly MOVES arrows, with a
// first move that loses at once and a wrong turn on the way, and prints the best as a level file.
// The same arguments give the same level. Everything sits on a 50-pixel board (a 25-pixel gap
// between neighbours), fully inside the window and off the loss lines; every layout is judged by
// the very exploration levelcheck runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "explore.h"
#include "level.h"

namespace {

const int cell_size = 50, columns = 15, rows = 11; // x from 50 to 750, y from 50 to 550

struct Cell {
    int c, r;
};

bool same(Cell a, Cell b)
{
    return a.c == b.c && a.r == b.r;
}

bool occupied(const std::vector<Cell>& pieces, Cell x)
{
    for (Cell p : pieces)
        if (same(p, x))
            return true;
    return false;
}

SDL_Rect rect(Cell x)
{
    return SDL_Rect{Sint16(cell_size * x.c), Sint16(cell_size * x.r), 25, 25};
}

struct Layout {
    Cell patrat;
    std::vector<Cell> obstacles;
    Cell iesire;
};

void place_layout(const Layout& l)
{
    clear_level();
    n = int(l.obstacles.size());
    patrat = rect(l.patrat);
    for (int i = 0; i < n; i++)
        obstacol[i + 1] = rect(l.obstacles[i]);
    iesire = rect(l.iesire);
}

// A cell some way from `from` in direction d (up, left, down, right), free and inside, if one is found.
bool pick_step(std::mt19937& g, const std::vector<Cell>& pieces, Cell from, int d, Cell& dir)
{
    static const int dc[4] = {0, -1, 0, 1}, dr[4] = {-1, 0, 1, 0};
    for (int attempt = 0; attempt < 8; attempt++) {
        int k = std::uniform_int_distribution<int>(1, 8)(g);
        Cell x{from.c + k * dc[d], from.r + k * dr[d]};
        if (x.c < 1 || x.c > columns || x.r < 1 || x.r > rows || occupied(pieces, x))
            continue;
        dir = x;
        return true;
    }
    return false;
}

bool generate(std::mt19937& g, int moves, int max_obstacles, Layout& l)
{
    auto unif = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    l.patrat = Cell{unif(1, columns), unif(1, rows)};
    l.obstacles.clear();
    std::vector<Cell> pieces{l.patrat};
    Cell here = l.patrat;
    int before = -1;
    // A way through: each resting place some cells from the last, then the exit.
    for (int k = 0; k < moves; k++) {
        int d;
        do
            d = unif(0, 3);
        while (before >= 0 && d == (before + 2) % 4);
        Cell next_cell;
        if (!pick_step(g, pieces, here, d, next_cell))
            return false;
        pieces.push_back(next_cell);
        if (k + 1 < moves)
            l.obstacles.push_back(next_cell);
        else
            l.iesire = next_cell;
        here = next_cell;
        before = d;
    }
    // Decoys, mostly in line with what is already there so that they catch the box.
    if (int(l.obstacles.size()) > max_obstacles)
        return false;
    int total = std::min(max_obstacles, int(l.obstacles.size()) + unif(3, 12));
    while (int(l.obstacles.size()) < total) {
        Cell x;
        if (unif(0, 9) < 7) {
            Cell p = pieces[unif(0, int(pieces.size()) - 1)];
            x = unif(0, 1) ? Cell{p.c, unif(1, rows)} : Cell{unif(1, columns), p.r};
        } else {
            x = Cell{unif(1, columns), unif(1, rows)};
        }
        if (occupied(pieces, x))
            continue;
        pieces.push_back(x);
        l.obstacles.push_back(x);
    }
    std::shuffle(l.obstacles.begin(), l.obstacles.end(), g);
    return true;
}

// More places to wander to, more wrong turns on the way, and a first move that is a real choice
// make a better puzzle; a few hopeless places off the way add to it.
int score(const Exploration& e)
{
    int dead = dead_places(e);
    int open_moves = 4 - e.first_moves_lost;
    return 2 * (int(e.places.size()) - dead) + std::min(dead, 4) + e.wrong_turns + 3 * std::min(open_moves, 3);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelgen MOVES [SEED] [TRIES] [OBSTACLES]\n");
        return 2;
    }
    int moves = std::atoi(argv[1]);
    unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
    long tries = argc > 3 ? std::atol(argv[3]) : 2000;
    int max_obstacles = argc > 4 ? std::clamp(std::atoi(argv[4]), 0, 20) : 20;
    std::mt19937 g(seed);
    prepare_surface();

    Layout best;
    int best_score = -1;
    for (long t = 0; t < tries; t++) {
        Layout l;
        if (!generate(g, moves, max_obstacles, l))
            continue;
        place_layout(l);
        Exploration e = explore();
        if (!e.winnable || int(e.solution.size()) != moves || e.first_moves_lost < 1 || e.wrong_turns < 1)
            continue;
        int s = score(e);
        if (s > best_score) {
            best_score = s;
            best = l;
        }
    }
    if (best_score < 0) {
        std::fprintf(stderr, "levelgen: no level of %d moves found in %ld tries\n", moves, tries);
        return 1;
    }
    place_layout(best);
    std::fprintf(stderr, "%s (score %d)\n", describe("found", explore()).c_str(), best_score);
    std::printf("%zu\n", best.obstacles.size());
    auto write = [](Cell x) { std::printf("%d %d 25 25\n", cell_size * x.c, cell_size * x.r); };
    write(best.patrat);
    for (Cell x : best.obstacles)
        write(x);
    write(best.iesire);
    return 0;
}
