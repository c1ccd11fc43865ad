// levelcheck FILE...: tells a level author whether each level can be won, and how; with
// --picture, also shows it.
// Exit status: 0 every file winnable, 1 one is not, 2 one cannot be read or the arguments are
// wrong (2 wins over 1).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "levelcheck.h"
#include "picture.h"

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

int bad(const std::string& why)
{
    std::fprintf(stderr, "levelcheck: %s\n%s", why.c_str(), usage);
    return 2;
}

struct Arguments {
    std::vector<std::string> files;
    const char* picture = nullptr;
};

// The files and options; -1 when the run goes on, else the exit status.
int parse(int argc, char* argv[], Arguments& got)
{
    bool options_end = false;
    for (int a = 1; a < argc; a++) {
        std::string s = argv[a];
        if (options_end || s.size() < 2 || s[0] != '-') {
            got.files.push_back(s);
        } else if (s == "--") {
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
            got.picture = argv[++a];
        } else if (s.rfind("--picture=", 0) == 0 && s.size() > 10) {
            got.picture = argv[a] + 10;
        } else {
            return bad("unknown option " + safe_name(s));
        }
    }
    if (got.files.empty())
        return bad("no level file named");
    if (got.picture != nullptr && got.files.size() != 1)
        return bad("--picture draws one level: name one FILE");
    return -1;
}

// Whole, even a word that holds a NUL byte.
void print(std::FILE* to, const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) {
        std::fwrite(l.data(), 1, l.size(), to);
        std::fputc('\n', to);
    }
}

// One file: its report, and its picture when asked for; the file's exit status.
int check_file(const std::string& path, const char* picture)
{
    std::string text;
    int error = 0;
    if (!read_file(path, text, error)) {
        std::fprintf(stderr, "%s: cannot open: %s\n", safe_name(path).c_str(), read_error(error).c_str());
        return 2;
    }
    Report r = check_text(text, path);
    print(stderr, r.err);
    print(stdout, r.out);
    print(stdout, r.unfair);
    std::fflush(stdout);
    std::string why;
    if (picture != nullptr && r.status != 2 && !write_picture(picture, background_for(path), sketch_text(text), why)) {
        std::fprintf(stderr, "%s: cannot write the picture %s: %s\n", safe_name(path).c_str(), safe_name(picture).c_str(),
                     why.c_str());
        return 2;
    }
    return r.status;
}

} // namespace

int main(int argc, char* argv[])
{
    Arguments got;
    int status = parse(argc, argv, got);
    if (status >= 0)
        return status;
    status = 0;
    for (const std::string& path : got.files)
        status = std::max(status, check_file(path, got.picture));
    return status;
}
