// Any bytes at all as a level file: through the game's own reader, then through the checker's
// exploration. For every input the reader must store exactly what the file says up to the
// number it stops at, keep every field after that as it was, never touch entry 0 nor anything
// past entry 20, and the exploration must end and hand the level back as it found it.
// AddressSanitizer sees a write that runs off the obstacle table into the gap after it; the
// comparison below sees one that lands inside a neighbour (n, the box, the exit, nivel, screen).
//
// What the file says comes from a tokenizer of its own below: formatted stream input as the
// reader's comments describe it (white space skipped, an optional sign, decimal digits up to
// the first other character, refused outside the field's range, w and h wrapping modulo
// 65536). It checks the reader only; the slide is the game's, run through exploreaza.
#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display.h"
#include "explore.h"
#include "level.h"

namespace {

// A level state no file is likely to repeat, so that a field the reader must leave alone but
// writes shows up. Off the loss lines and off every corner, so the exploration runs too; small,
// for a frame costs what its rectangles cover.
Stare inainte()
{
    Stare s;
    s.n = 7;
    s.patrat = SDL_Rect{101, 103, 11, 13};
    for (int k = 0; k <= 20; k++)
        s.obstacol[k] = SDL_Rect{Sint16(211 + 17 * k), Sint16(307 + 5 * k), Uint16(5 + k), Uint16(9 + k)};
    s.iesire = SDL_Rect{601, 409, 31, 37};
    return s;
}

bool la_fel(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

[[noreturn]] void greseala(const std::string& ce)
{
    std::fprintf(stderr, "level_fuzz: %s\n", ce.c_str());
    std::abort();
}

std::string arata(const SDL_Rect& r)
{
    return "{" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h) + "}";
}

// The numbers of the file, one at a time.
struct Cuvinte {
    const uint8_t* p;
    size_t lung;
    size_t poz = 0;

    static bool alb(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    // False at the end of the bytes or where no number starts. The magnitude stops growing
    // past 2^40, which is already outside every field.
    bool urmator(long long& v)
    {
        while (poz < lung && alb(p[poz]))
            poz++;
        bool minus = false;
        if (poz < lung && (p[poz] == '+' || p[poz] == '-'))
            minus = p[poz++] == '-';
        long long m = 0;
        size_t cifre = 0;
        for (; poz < lung && p[poz] >= '0' && p[poz] <= '9'; poz++, cifre++)
            if (m < (1LL << 40))
                m = m * 10 + (p[poz] - '0');
        v = minus ? -m : m;
        return cifre > 0;
    }
};

enum Fel { Numar, Coord, Latura };

// A number as its field takes it, or false when the field refuses it.
bool incape(Fel fel, long long v, long long& pus)
{
    switch (fel) {
    case Numar:
        pus = v;
        return v >= INT_MIN && v <= INT_MAX;
    case Coord:
        pus = v;
        return v >= -32768 && v <= 32767;
    case Latura:
        if (v < -65535 || v > 65535)
            return false;
        pus = (v % 65536 + 65536) % 65536;
        return true;
    }
    return false;
}

// x, y, w and h of a rectangle by number.
long long camp(const SDL_Rect& r, int c)
{
    return c == 0 ? r.x : c == 1 ? r.y : c == 2 ? r.w : r.h;
}

void pune_camp(SDL_Rect& r, int c, long long v)
{
    if (c == 0)
        r.x = Sint16(v);
    else if (c == 1)
        r.y = Sint16(v);
    else if (c == 2)
        r.w = Uint16(v);
    else
        r.h = Uint16(v);
}

// What the file says, laid over the state before: the fields up to the one reading stops at.
struct Asteptat {
    Stare s;
    bool are_n = false;     // the count was read
    long long scrise = 0;   // the count as the file gives it
    int citite = 0;
    long long cerute = 1;
    // The field reading stopped at, whose value is the stream's business: which rectangle
    // (-1 the box, 1 to 20 an obstacle, 21 the exit, 0 none) and which of x, y, w, h.
    int rupt_rect = 0, rupt_camp = -1;
};

Asteptat citeste_singur(const uint8_t* data, size_t size, const Stare& vechi)
{
    Asteptat a;
    a.s = vechi;
    Cuvinte in{data, size};
    long long v, pus;
    if (!in.urmator(v) || !incape(Numar, v, pus))
        return a;
    a.are_n = true;
    a.scrise = pus;
    a.s.n = pus > 20 ? 20 : int(pus);
    a.citite = 1;
    a.cerute = 1 + 4 * (2 + (pus > 0 ? pus : 0));
    // Rectangles in file order: the box, every obstacle the count gives (those past 20 are
    // read and dropped), the exit.
    auto dreptunghi = [&](int care) {
        SDL_Rect aruncat{};
        SDL_Rect& r = care == -1 ? a.s.patrat : care == 21 ? a.s.iesire : care <= 20 ? a.s.obstacol[care] : aruncat;
        for (int c = 0; c < 4; c++) {
            Fel fel = c < 2 ? Coord : Latura;
            if (!in.urmator(v) || !incape(fel, v, pus)) {
                a.rupt_rect = care <= 21 ? care : 0;
                a.rupt_camp = care <= 21 ? c : -1;
                return false;
            }
            pune_camp(r, c, pus);
            a.citite++;
        }
        return true;
    };
    if (!dreptunghi(-1))
        return a;
    for (long long k = 1; k <= a.scrise; k++)
        if (!dreptunghi(k <= 20 ? int(k) : 22))
            return a;
    dreptunghi(21);
    return a;
}

void compara(const char* nume, int care, const SDL_Rect& are, const SDL_Rect& trebuie, const Asteptat& a)
{
    if (a.rupt_rect == care && a.rupt_rect != 0) {
        // Only the one field the stream gave up on may differ.
        SDL_Rect x = are;
        pune_camp(x, a.rupt_camp, camp(trebuie, a.rupt_camp));
        if (!la_fel(x, trebuie))
            greseala(std::string(nume) + " is " + arata(are) + ", the file says " + arata(trebuie) +
                     " up to field " + std::to_string(a.rupt_camp));
        return;
    }
    if (!la_fel(are, trebuie))
        greseala(std::string(nume) + " is " + arata(are) + ", the file and the state before say " + arata(trebuie));
}

void verifica_citirea(const Asteptat& a, int citite, long long cerute)
{
    if (n > 20)
        greseala("n is " + std::to_string(n) + ", past the table of 20");
    if (a.are_n && n != a.s.n)
        greseala("n is " + std::to_string(n) + ", the file says " + std::to_string(a.s.n));
    if (citite != a.citite)
        greseala("the reader took " + std::to_string(citite) + " numbers, the file has " + std::to_string(a.citite) +
                 " it can take");
    if (cerute != a.cerute)
        greseala("the reader says the level needs " + std::to_string(cerute) + " numbers, the count gives " +
                 std::to_string(a.cerute));
    compara("patrat", -1, patrat, a.s.patrat, a);
    compara("obstacol[0]", 0, obstacol[0], a.s.obstacol[0], a);
    for (int k = 1; k <= 20; k++)
        compara(("obstacol[" + std::to_string(k) + "]").c_str(), k, obstacol[k], a.s.obstacol[k], a);
    compara("iesire", 21, iesire, a.s.iesire, a);
}

void verifica_explorarea(const Explorare& e, const Stare& dat)
{
    Stare dupa = salveaza();
    bool la_loc = dupa.n == dat.n && la_fel(dupa.patrat, dat.patrat) && la_fel(dupa.iesire, dat.iesire);
    for (int k = 0; k <= 20; k++)
        la_loc = la_loc && la_fel(dupa.obstacol[k], dat.obstacol[k]);
    if (!la_loc)
        greseala("the exploration did not give the level state back as it found it");
    // Every slide ends: a box leaving the screen wraps round its 16-bit coordinate onto a loss line.
    if (e.nesfarsite != 0)
        greseala(std::to_string(e.nesfarsite) + " slides still going after " + std::to_string(cadre_max) + " frames");
    long locuri = long(e.locuri.size());
    auto bun_loc = [&](const Mutare& m) { return m.capat != Odihna || (m.loc >= 0 && m.loc < locuri); };
    for (const Mutare& m : e.prime)
        if (!bun_loc(m))
            greseala("a first move rests on place " + std::to_string(m.loc) + " of " + std::to_string(locuri));
    for (const Loc& l : e.locuri)
        for (const Mutare& m : l.mutari)
            if (!bun_loc(m))
                greseala("a move rests on place " + std::to_string(m.loc) + " of " + std::to_string(locuri));
    if (e.start == Continue && e.castigabil != !e.drum.empty())
        greseala("winnable and a way to win disagree");
    if (!e.drum.empty() && e.pe_drum.size() + 1 != e.drum.size())
        greseala("the way to win passes " + std::to_string(e.pe_drum.size()) + " places for " +
                 std::to_string(e.drum.size()) + " arrows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Stare vechi = inainte();
    reface(vechi);
    Asteptat a = citeste_singur(data, size, vechi);

    // The level's neighbours among the process-wide variables, which no file may reach either.
    nivel = 3;
    SDL_Surface* ecran = screen;
    std::istringstream fin(std::string(reinterpret_cast<const char*>(data), size));
    long long cerute = -1;
    int citite = citeste(fin, &cerute);
    verifica_citirea(a, citite, cerute);
    if (nivel != 3 || screen != ecran)
        greseala("reading the level changed nivel or screen");

    Stare dat = salveaza();
    Explorare e = exploreaza();
    verifica_explorarea(e, dat);
    return 0;
}
