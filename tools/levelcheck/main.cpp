// levelcheck FILE...: tells a level author whether each level can be won, and how.
// Exit status: 0 every file winnable, 1 one is not, 2 one cannot be read (2 wins over 1).
#include <cstdio>
#include <cstring>
#include <string>

#include "explore.h"
#include "level.h"

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: levelcheck FILE...\n"
                             "Plays every way through each level file and prints, for each, whether it can be won,\n"
                             "the shortest sequence of arrow presses, and its traps.\n");
        return 2;
    }
    if (!pregateste_ecran()) {
        std::fprintf(stderr, "levelcheck: cannot make an 800x600 surface to draw on: %s\n", SDL_GetError());
        return 2;
    }
    int stare = 0;
    for (int a = 1; a < argc; a++) {
        const char* cale = argv[a];
        Fisier f = citeste_fisier(cale);
        if (!f.deschis) {
            std::fprintf(stderr, "%s: cannot open: %s\n", cale, std::strerror(f.eroare));
            stare = 2;
            continue;
        }
        if (f.citite < f.cerute) {
            std::string unde;
            if (f.oprit.empty())
                unde = "the file ends there";
            else
                unde = "at \"" + f.oprit + "\" on line " + std::to_string(f.linie) +
                       ": not a number, or out of range for its field";
            if (f.citite == 0)
                std::fprintf(stderr, "%s: the game cannot read the obstacle count, the first number (%s); "
                                     "it would keep the previous level's values for the whole level\n",
                             cale, unde.c_str());
            else
                std::fprintf(stderr, "%s: the game would read only part of this file: reading stops after %d of %lld numbers (%s); "
                                     "the game keeps the previous level's values from there on\n",
                             cale, f.citite, f.cerute, unde.c_str());
            stare = 2;
            continue;
        }
        if (f.scrise > 20)
            std::fprintf(stderr, "%s: warning: the count is %lld, but the game keeps only the first 20 obstacles; "
                                 "the other %lld are read past and the exit follows them; checking the level as the game plays it\n",
                         cale, f.scrise, f.scrise - 20);
        if (f.rest_linie > 0)
            std::fprintf(stderr, "%s: warning: the game never reads what follows the exit (from line %d on); "
                                 "is the obstacle count right?\n",
                         cale, f.rest_linie);
        Explorare e = exploreaza();
        std::printf("%s\n", descrie(cale, e).c_str());
        std::fflush(stdout);
        if (!e.castigabil && stare == 0)
            stare = 1;
    }
    return stare;
}
