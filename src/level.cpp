#include "level.h"

#include <fstream>

int nivel = 0;
int n = 0;
SDL_Rect patrat;
SDL_Rect obstacol[21];
SDL_Rect iesire;

static bool citeste_rect(std::istream& fin, SDL_Rect& r, int& citite)
{
    // Straight into SDL's own field types: the stream refuses what does not fit them,
    // and a w or h written with a minus sign wraps modulo 65536.
    if (fin >> r.x) ++citite; else return false;
    if (fin >> r.y) ++citite; else return false;
    if (fin >> r.w) ++citite; else return false;
    if (fin >> r.h) ++citite; else return false;
    return true;
}

int citeste(std::istream& fin, long long* cerute)
{
    int citite = 0;
    if (cerute)
        *cerute = 1;
    bool bun = static_cast<bool>(fin >> n);
    // A count the file gives beyond the table is cut to the first 20; a failed read can
    // leave INT_MAX here, which must not reach the loops over the obstacles either.
    int scrise = n;
    if (n > 20)
        n = 20;
    if (!bun)
        return citite;
    ++citite;
    if (cerute)
        *cerute = 1 + 4 * (2 + (scrise > 0 ? static_cast<long long>(scrise) : 0));
    if (!citeste_rect(fin, patrat, citite))
        return citite;
    for (int nro = 1; nro <= scrise; nro++) {
        SDL_Rect aruncat;
        if (!citeste_rect(fin, nro <= 20 ? obstacol[nro] : aruncat, citite))
            return citite;
    }
    citeste_rect(fin, iesire, citite);
    return citite;
}

void citire()
{
    char fisier[10] = "nivel0.in";
    fisier[5] = '0' + nivel;
    std::ifstream fin(fisier);
    citeste(fin);
    fin.close();
}
