// levelcheck FILE...: tells a level author whether each level can be won, and how; with
// --picture, also shows it.
// Exit status: 0 every file winnable, 1 one is not, 2 one cannot be read or the arguments are
// wrong (2 wins over 1).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis.h"
#include "display.h"
#include "explore.h"
#include "level.h"
#include "picture.h"
#include "reasoning.h"

namespace {

const char* usage =
    "usage: levelcheck [OPTIONS] FILE...\n"
    "Plays every way through each level file and prints, for each, whether it can be won,\n"
    "the shortest sequence of arrow presses, and its traps.\n"
    "  --picture OUT.png   also draw the level (one FILE only) as the play screen shows it, with its\n"
    "              shortest way, numbered resting places and dead ends, into OUT.png\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "  --          what follows is a FILE even if it starts with -\n"
    "Exit status: 0 every file can be won, 1 one cannot, 2 one cannot be read, or bad arguments.\n";

// Returns the exit status for bad arguments, so that main can leave with "return bad(...)". The
// usage goes to standard error here, whereas --help prints it on standard output as the answer
// asked for.
int bad(const std::string& why)
{
    std::fprintf(stderr, "levelcheck: %s\n%s", why.c_str(), usage);
    return 2;
}

// Says on standard error why the game would read the file only in part; the field it stops
// at first, since that is what the author has to look for.
void report_part_read(const char* path, const FileRead& f)
{
    // The count of numbers taken is also the zero-based index of the first one not taken: after 5
    // good numbers, field 5 is the one to name.
    std::string field = field_name(f.taken, f.count);
    std::string what;
    // An empty word means that the text ran out; otherwise it is the word the reader could not
    // take.
    if (f.stopped_at.empty())
        what = field + " is missing: the file ends after " + std::to_string(f.taken) + " of " +
               std::to_string(f.needed) + " numbers";
    else
        what = field + " is \"" + f.stopped_at + "\" on line " + std::to_string(f.line) +
               ", not a number or out of range for its field; reading stops after " + std::to_string(f.taken) +
               " of " + std::to_string(f.needed) + " numbers";
    if (f.taken == 0)
        std::fprintf(stderr, "%s: the game cannot read this file: %s; it would keep the previous level's values "
                             "for the whole level\n",
                     path, what.c_str());
    else
        std::fprintf(stderr, "%s: the game would read only part of this file: %s; the game keeps the previous "
                             "level's values from there on\n",
                     path, what.c_str());
}

} // namespace

// Arguments are all parsed before a file is opened, so a wrong option after a good FILE stops the
// run with nothing checked. Then each file goes through reading, exploring and printing in turn.
int main(int argc, char* argv[])
{
    std::vector<const char*> files;
    const char* picture = nullptr;
    bool options_end = false;
    for (int a = 1; a < argc; a++) {
        std::string s = argv[a];
        // A lone "-" or an empty argument counts as a FILE, being too short for an option.
        if (options_end || s.size() < 2 || s[0] != '-') {
            // Keeps argv's pointer, since s is gone at the end of this turn of the loop.
            files.push_back(argv[a]);
            continue;
        }
        if (s == "--") {
            options_end = true;
        } else if (s == "--help") {
            std::printf("%s", usage);
            return 0;
        } else if (s == "--version") {
            std::printf("levelcheck %s\n", SLIDEBOX_VERSION);
            return 0;
        } else if (s == "--picture") {
            if (a + 1 >= argc || argv[a + 1][0] == '\0')
                return bad("--picture needs the name of the PNG file to write");
            // Steps over the name, which would otherwise be taken as a FILE. It is taken whatever
            // it looks like, even with a leading dash; a later --picture replaces an earlier one.
            picture = argv[++a];
        } else if (s.rfind("--picture=", 0) == 0 && s.size() > 10) {
            // 10 is the length of "--picture="; with nothing after the sign, the argument falls
            // through to the unknown options.
            picture = argv[a] + 10;
        } else {
            return bad("unknown option " + s);
        }
    }
    if (files.empty())
        return bad("no level file named");
    // Can only be tested after the loop, as FILEs may follow the option.
    if (picture != nullptr && files.size() != 1)
        return bad("--picture draws one level: name one FILE");
    if (!prepare_surface()) {
        std::fprintf(stderr, "levelcheck: cannot make an 800x600 surface to draw on: %s\n", SDL_GetError());
        return 2;
    }
    // Only ever rises: 2 is set outright, 1 only over 0.
    int status = 0;
    for (const char* path : files) {
        FileRead f = read_level_file(path);
        if (!f.opened) {
            std::fprintf(stderr, "%s: cannot open: %s\n", path, std::strerror(f.error_number));
            status = 2;
            continue;
        }
        // A level read in part is not explored, as its remaining fields would not be the file's
        // own.
        if (f.taken < f.needed) {
            report_part_read(path, f);
            status = 2;
            continue;
        }
        // For a count of 23 this reports 3 read past. Like the next warning, it leaves the status
        // alone.
        if (f.written > 20)
            std::fprintf(stderr, "%s: warning: the count is %lld, but the game keeps only the first 20 obstacles; "
                                 "the other %lld are read past and the exit follows them; checking the level as the game plays it\n",
                         path, f.written, f.written - 20);
        if (f.trailing_line > 0)
            std::fprintf(stderr, "%s: warning: the game never reads what follows the exit (from line %d on); "
                                 "is the obstacle count right?\n",
                         path, f.trailing_line);
        // Takes no path: it works on the level state that read_level_file has just filled, so
        // nothing may load another level in between.
        Exploration e = explore();
        std::printf("%s\n", describe(path, e).c_str());
        for (const std::string& l : explain(e, analyse(e)))
            std::printf("%s\n", l.c_str());
        for (const std::string& l : reasoning_lines(e, reason(e)))
            std::printf("%s\n", l.c_str());
        // Puts this file's report out before the messages on standard error that follow, when both
        // streams go to one place.
        std::fflush(stdout);
        if (!e.winnable && status == 0)
            status = 1;
        std::string why;
        // The report is already out by now, so a failed picture costs only the status, which
        // becomes 2 even for a winnable level.
        if (picture != nullptr && !write_picture(picture, background_for(path), e, why)) {
            std::fprintf(stderr, "%s: cannot write the picture %s: %s\n", path, picture, why.c_str());
            status = 2;
        }
    }
    close_sdl();
    return status;
}
