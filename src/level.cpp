#include "level.h"

#include <fstream>

int nivel = 0;
int n = 0;
SDL_Rect patrat;
SDL_Rect obstacol[obstacle_limit + 1];
SDL_Rect iesire;

static bool read_rect(std::istream& fin, SDL_Rect& r, int& taken)
{
    // Straight into SDL's own field types: the stream refuses what does not fit them,
    // and a w or h written with a minus sign wraps modulo 65536.
    if (fin >> r.x) ++taken; else return false;
    if (fin >> r.y) ++taken; else return false;
    if (fin >> r.w) ++taken; else return false;
    if (fin >> r.h) ++taken; else return false;
    return true;
}

LevelRead read_level(std::istream& fin)
{
    LevelRead got;
    bool ok = static_cast<bool>(fin >> n);
    // A count the file gives beyond the table is cut to the table's; a failed read can
    // leave INT_MAX here, which must not reach the loops over the obstacles either.
    int written = n;
    if (n > obstacle_limit)
        n = obstacle_limit;
    if (!ok)
        return got;
    got.taken = 1;
    got.count = written;
    got.needed = 1 + 4 * (2 + (written > 0 ? static_cast<long long>(written) : 0));
    if (!read_rect(fin, patrat, got.taken))
        return got;
    for (int nro = 1; nro <= written; nro++) {
        SDL_Rect skipped;
        if (!read_rect(fin, nro <= obstacle_limit ? obstacol[nro] : skipped, got.taken))
            return got;
    }
    read_rect(fin, iesire, got.taken);
    return got;
}

void citire()
{
    char fisier[10] = "nivel0.in";
    fisier[5] = static_cast<char>('0' + nivel);
    std::ifstream fin(fisier);
    read_level(fin);
    fin.close();
}
