#include "explore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "display.h"
#include "level.h"

Stare salveaza()
{
    Stare s;
    s.n = n;
    s.patrat = patrat;
    for (int i = 0; i <= 20; i++)
        s.obstacol[i] = obstacol[i];
    s.iesire = iesire;
    return s;
}

void reface(const Stare& s)
{
    n = s.n;
    patrat = s.patrat;
    for (int i = 0; i <= 20; i++)
        obstacol[i] = s.obstacol[i];
    iesire = s.iesire;
}

namespace {

// The box's rectangle as one number; w and h too, since clipping may have shrunk them.
uint64_t cheie(const SDL_Rect& r)
{
    return (uint64_t(uint16_t(r.x)) << 48) | (uint64_t(uint16_t(r.y)) << 32) | (uint64_t(r.w) << 16) | r.h;
}

bool in_repaus(const bool directie[4])
{
    return !directie[0] && !directie[1] && !directie[2] && !directie[3];
}

// One arrow pressed on the frame after the box came to rest, then frames until the slide ends.
Mutare aluneca(int sageata, int primul)
{
    bool directie[4] = {false, false, false, false};
    Mutare m;
    for (long cadru = 1; cadru <= cadre_max; cadru++) {
        deseneaza(0, 0, 0);
        if (cadru == 1)
            steer(tasta_sageata(sageata), directie, primul);
        PlayOutcome r = step(directie);
        m.cadre = cadru;
        if (r == Won) {
            m.capat = Castig;
            return m;
        }
        if (r == Lost) {
            m.capat = Pierdere;
            return m;
        }
        if (in_repaus(directie)) {
            m.capat = Odihna;
            return m;
        }
    }
    m.capat = Nesfarsit;
    return m;
}

// The line of the text at offset pos (1-based).
int linia(const std::string& text, size_t pos)
{
    int l = 1;
    for (size_t i = 0; i < pos && i < text.size(); i++)
        if (text[i] == '\n')
            l++;
    return l;
}

bool alb(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool pregateste_ecran()
{
    if (screen == nullptr)
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 8, 0, 0, 0, 0);
    return screen != nullptr;
}

void goleste_nivel()
{
    n = 0;
    patrat = SDL_Rect{0, 0, 0, 0};
    for (int i = 0; i <= 20; i++)
        obstacol[i] = SDL_Rect{0, 0, 0, 0};
    iesire = SDL_Rect{0, 0, 0, 0};
}

Fisier citeste_fisier(const std::string& cale)
{
    Fisier f;
    goleste_nivel();
    // A directory opens like a file on some systems and then reads as empty.
    struct stat st;
    if (stat(cale.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        f.eroare = EISDIR;
        return f;
    }
    errno = 0;
    std::ifstream fin(cale);
    if (!fin) {
        f.eroare = errno ? errno : EIO;
        return f;
    }
    f.deschis = true;
    // Read from a copy in memory, so that the place where reading stopped can be shown.
    std::ostringstream tot;
    tot << fin.rdbuf();
    std::string text = tot.str();
    std::istringstream in(text);

    f.citite = citeste(in, &f.cerute);
    if (f.citite >= 1)
        f.scrise = (f.cerute - 1) / 4 - 2;
    in.clear();
    std::streamoff p = in.tellg();
    size_t pos = p < 0 ? text.size() : size_t(p);
    if (f.citite < f.cerute) {
        // The word holding the place where the stream gave up, if any.
        size_t inceput = pos, sfarsit = pos;
        while (inceput > 0 && !alb(text[inceput - 1]))
            inceput--;
        while (sfarsit < text.size() && !alb(text[sfarsit]))
            sfarsit++;
        if (inceput == sfarsit) {
            while (sfarsit < text.size() && alb(text[sfarsit]))
                sfarsit++;
            inceput = sfarsit;
            while (sfarsit < text.size() && !alb(text[sfarsit]))
                sfarsit++;
        }
        f.oprit = text.substr(inceput, sfarsit - inceput);
        f.linie = linia(text, inceput);
    } else {
        while (pos < text.size() && alb(text[pos]))
            pos++;
        if (pos < text.size())
            f.rest_linie = linia(text, pos);
    }
    return f;
}

Explorare exploreaza()
{
    Explorare e;
    pregateste_ecran();
    Stare inainte = salveaza();

    // The first frame passes before the player can press anything.
    bool directie[4] = {false, false, false, false};
    deseneaza(0, 0, 0);
    e.start = step(directie);
    if (e.start != Continue) {
        e.castigabil = e.start == Won;
        reface(inainte);
        return e;
    }
    Stare start = salveaza();

    std::vector<Stare> stari;
    std::map<uint64_t, int> gasit;
    auto ajunge = [&](Mutare& m, int parinte, int sageata, int pasi) {
        if (m.capat != Odihna)
            return;
        auto it = gasit.find(cheie(patrat));
        if (it != gasit.end()) {
            m.loc = it->second;
            return;
        }
        Loc l;
        l.patrat = patrat;
        l.pasi = pasi;
        l.parinte = parinte;
        l.sageata = sageata;
        m.loc = int(e.locuri.size());
        gasit[cheie(patrat)] = m.loc;
        e.locuri.push_back(l);
        stari.push_back(salveaza());
    };

    for (int s = 0; s < 4; s++) {
        reface(start);
        e.prime[s] = aluneca(s, 0);
        ajunge(e.prime[s], -1, s, 1);
    }
    // Breadth first, so every place is first reached by a shortest way.
    for (size_t i = 0; i < e.locuri.size(); i++) {
        for (int s = 0; s < 4; s++) {
            reface(stari[i]);
            Mutare m = aluneca(s, 1);
            ajunge(m, int(i), s, e.locuri[i].pasi + 1);
            e.locuri[i].mutari[s] = m;
        }
    }
    reface(inainte);

    auto bun = [&](const Mutare& m) {
        return m.capat == Castig || (m.capat == Odihna && e.locuri[m.loc].castiga);
    };
    for (bool schimbat = true; schimbat;) {
        schimbat = false;
        for (Loc& l : e.locuri)
            if (!l.castiga)
                for (const Mutare& m : l.mutari)
                    if (bun(m)) {
                        l.castiga = true;
                        schimbat = true;
                        break;
                    }
    }
    for (const Mutare& m : e.prime) {
        if (bun(m))
            e.castigabil = true;
        if (m.capat == Pierdere)
            e.pierd_prime++;
        if (m.capat == Nesfarsit)
            e.nesfarsite++;
    }
    for (const Loc& l : e.locuri)
        for (const Mutare& m : l.mutari)
            if (m.capat == Nesfarsit)
                e.nesfarsite++;

    // The shortest win ends with a winning arrow from the start or from the shallowest place.
    int capat = -2, ultima = -1;
    for (int s = 0; s < 4 && capat == -2; s++)
        if (e.prime[s].capat == Castig) {
            capat = -1;
            ultima = s;
        }
    for (size_t i = 0; i < e.locuri.size() && capat == -2; i++)
        for (int s = 0; s < 4; s++)
            if (e.locuri[i].mutari[s].capat == Castig) {
                capat = int(i);
                ultima = s;
                break;
            }
    if (capat == -2)
        return e;
    e.drum.push_back(ultima);
    for (int i = capat; i >= 0; i = e.locuri[i].parinte) {
        e.drum.insert(e.drum.begin(), e.locuri[i].sageata);
        e.pe_drum.insert(e.pe_drum.begin(), i);
    }
    for (size_t k = 0; k < e.pe_drum.size(); k++) {
        const Loc& l = e.locuri[e.pe_drum[k]];
        for (int s = 0; s < 4; s++)
            if (s != e.drum[k + 1] && !bun(l.mutari[s]))
                e.capcane++;
    }
    return e;
}

const char* nume_sageata(int sageata)
{
    static const char* nume[4] = {"Up", "Left", "Down", "Right"};
    return nume[sageata & 3];
}

int tasta_sageata(int sageata)
{
    static const int taste[4] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT};
    return taste[sageata & 3];
}

static std::string cate(long long k, const char* unul, const char* mai_multi)
{
    return std::to_string(k) + " " + (k == 1 ? unul : mai_multi);
}

std::string descrie(const std::string& nume, const Explorare& e)
{
    std::string s = nume + ": ";
    if (e.start == Won)
        return s + "winnable in 0 moves: won on the first frame, before any key (the box starts on the exit's corner)";
    if (e.start == Lost)
        return s + "not winnable: lost on the first frame, before any key (the box starts on a loss line)";
    if (e.castigabil) {
        s += "winnable in " + cate(long(e.drum.size()), "move", "moves") + ":";
        for (int sageata : e.drum)
            s += std::string(" ") + nume_sageata(sageata);
    } else {
        s += "not winnable";
    }
    s += "; " + cate(long(e.locuri.size()), "resting place", "resting places") + " reachable";
    s += "; " + std::to_string(e.pierd_prime) + " of 4 first moves lose at once";
    if (e.castigabil)
        s += "; " + cate(e.capcane, "wrong turn", "wrong turns") + " along the way";
    if (e.nesfarsite > 0)
        s += "; " + cate(e.nesfarsite, "slide", "slides") + " still going after " + std::to_string(cadre_max) + " frames";
    return s;
}

int infundate(const Explorare& e)
{
    int k = 0;
    for (const Loc& l : e.locuri)
        if (!l.castiga)
            k++;
    return k;
}
