// levelcheck FILE...: tells a level author whether each level can be won, and how.
// Exit status: 0 every file winnable, 1 one is not, 2 one cannot be read (2 wins over 1).
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis.h"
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
    if (!prepare_surface()) {
        std::fprintf(stderr, "levelcheck: cannot make an 800x600 surface to draw on: %s\n", SDL_GetError());
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; a++) {
        const char* path = argv[a];
        FileRead f = read_level_file(path);
        if (!f.opened) {
            std::fprintf(stderr, "%s: cannot open: %s\n", path, std::strerror(f.error_number));
            status = 2;
            continue;
        }
        if (f.taken < f.needed) {
            std::string unde;
            if (f.stopped_at.empty())
                unde = "the file ends there";
            else
                unde = "at \"" + f.stopped_at + "\" on line " + std::to_string(f.line) +
                       ": not a number, or out of range for its field";
            if (f.taken == 0)
                std::fprintf(stderr, "%s: the game cannot read the obstacle count, the first number (%s); "
                                     "it would keep the previous level's values for the whole level\n",
                             path, unde.c_str());
            else
                std::fprintf(stderr, "%s: the game would read only part of this file: reading stops after %d of %lld numbers (%s); "
                                     "the game keeps the previous level's values from there on\n",
                             path, f.taken, f.needed, unde.c_str());
            status = 2;
            continue;
        }
        if (f.written > 20)
            std::fprintf(stderr, "%s: warning: the count is %lld, but the game keeps only the first 20 obstacles; "
                                 "the other %lld are read past and the exit follows them; checking the level as the game plays it\n",
                         path, f.written, f.written - 20);
        if (f.trailing_line > 0)
            std::fprintf(stderr, "%s: warning: the game never reads what follows the exit (from line %d on); "
                                 "is the obstacle count right?\n",
                         path, f.trailing_line);
        Exploration e = explore();
        std::printf("%s\n", describe(path, e).c_str());
        for (const std::string& l : explain(e, analyse(e)))
            std::printf("%s\n", l.c_str());
        std::fflush(stdout);
        if (!e.winnable && status == 0)
            status = 1;
    }
    return status;
}
