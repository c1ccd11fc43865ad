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

const int latura = 50, coloane = 15, randuri = 11; // x from 50 to 750, y from 50 to 550

struct Celula {
    int c, r;
};

bool la_fel(Celula a, Celula b)
{
    return a.c == b.c && a.r == b.r;
}

bool ocupat(const std::vector<Celula>& piese, Celula x)
{
    for (Celula p : piese)
        if (la_fel(p, x))
            return true;
    return false;
}

SDL_Rect rect(Celula x)
{
    return SDL_Rect{Sint16(latura * x.c), Sint16(latura * x.r), 25, 25};
}

struct Nivel {
    Celula patrat;
    std::vector<Celula> obstacole;
    Celula iesire;
};

void aseaza(const Nivel& l)
{
    goleste_nivel();
    n = int(l.obstacole.size());
    patrat = rect(l.patrat);
    for (int i = 0; i < n; i++)
        obstacol[i + 1] = rect(l.obstacole[i]);
    iesire = rect(l.iesire);
}

// A cell some way from `de` in direction d (up, left, down, right), free and inside, if one is found.
bool pas(std::mt19937& g, const std::vector<Celula>& piese, Celula de, int d, Celula& spre)
{
    static const int dc[4] = {0, -1, 0, 1}, dr[4] = {-1, 0, 1, 0};
    for (int incercare = 0; incercare < 8; incercare++) {
        int k = std::uniform_int_distribution<int>(1, 8)(g);
        Celula x{de.c + k * dc[d], de.r + k * dr[d]};
        if (x.c < 1 || x.c > coloane || x.r < 1 || x.r > randuri || ocupat(piese, x))
            continue;
        spre = x;
        return true;
    }
    return false;
}

bool genereaza(std::mt19937& g, int mutari, int cel_mult, Nivel& l)
{
    auto unif = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    l.patrat = Celula{unif(1, coloane), unif(1, randuri)};
    l.obstacole.clear();
    std::vector<Celula> piese{l.patrat};
    Celula aici = l.patrat;
    int inainte = -1;
    // A way through: each resting place some cells from the last, then the exit.
    for (int k = 0; k < mutari; k++) {
        int d;
        do
            d = unif(0, 3);
        while (inainte >= 0 && d == (inainte + 2) % 4);
        Celula urm;
        if (!pas(g, piese, aici, d, urm))
            return false;
        piese.push_back(urm);
        if (k + 1 < mutari)
            l.obstacole.push_back(urm);
        else
            l.iesire = urm;
        aici = urm;
        inainte = d;
    }
    // Decoys, mostly in line with what is already there so that they catch the box.
    if (int(l.obstacole.size()) > cel_mult)
        return false;
    int cu_tot = std::min(cel_mult, int(l.obstacole.size()) + unif(3, 12));
    while (int(l.obstacole.size()) < cu_tot) {
        Celula x;
        if (unif(0, 9) < 7) {
            Celula p = piese[unif(0, int(piese.size()) - 1)];
            x = unif(0, 1) ? Celula{p.c, unif(1, randuri)} : Celula{unif(1, coloane), p.r};
        } else {
            x = Celula{unif(1, coloane), unif(1, randuri)};
        }
        if (ocupat(piese, x))
            continue;
        piese.push_back(x);
        l.obstacole.push_back(x);
    }
    std::shuffle(l.obstacole.begin(), l.obstacole.end(), g);
    return true;
}

// More places to wander to, more wrong turns on the way, and a first move that is a real choice
// make a better puzzle; a few hopeless places off the way add to it.
int scor(const Explorare& e)
{
    int fara_iesire = infundate(e);
    int deschise = 4 - e.pierd_prime;
    return 2 * (int(e.locuri.size()) - fara_iesire) + std::min(fara_iesire, 4) + e.capcane + 3 * std::min(deschise, 3);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelgen MOVES [SEED] [TRIES] [OBSTACLES]\n");
        return 2;
    }
    int mutari = std::atoi(argv[1]);
    unsigned samanta = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
    long incercari = argc > 3 ? std::atol(argv[3]) : 2000;
    int cel_mult = argc > 4 ? std::clamp(std::atoi(argv[4]), 0, 20) : 20;
    std::mt19937 g(samanta);
    pregateste_ecran();

    Nivel cel_mai_bun;
    int cel_mai_bun_scor = -1;
    for (long t = 0; t < incercari; t++) {
        Nivel l;
        if (!genereaza(g, mutari, cel_mult, l))
            continue;
        aseaza(l);
        Explorare e = exploreaza();
        if (!e.castigabil || int(e.drum.size()) != mutari || e.pierd_prime < 1 || e.capcane < 1)
            continue;
        int s = scor(e);
        if (s > cel_mai_bun_scor) {
            cel_mai_bun_scor = s;
            cel_mai_bun = l;
        }
    }
    if (cel_mai_bun_scor < 0) {
        std::fprintf(stderr, "levelgen: no level of %d moves found in %ld tries\n", mutari, incercari);
        return 1;
    }
    aseaza(cel_mai_bun);
    std::fprintf(stderr, "%s (score %d)\n", descrie("found", exploreaza()).c_str(), cel_mai_bun_scor);
    std::printf("%zu\n", cel_mai_bun.obstacole.size());
    auto scrie = [](Celula x) { std::printf("%d %d 25 25\n", latura * x.c, latura * x.r); };
    scrie(cel_mai_bun.patrat);
    for (Celula x : cel_mai_bun.obstacole)
        scrie(x);
    scrie(cel_mai_bun.iesire);
    return 0;
}
