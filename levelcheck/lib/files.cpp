#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "level.h"
#include "state.h"

namespace {

// The line of the text at offset pos (1-based).
int line_at(const std::string& text, size_t pos)
{
    int l = 1;
    for (size_t i = 0; i < pos && i < text.size(); i++)
        if (text[i] == '\n')
            l++;
    return l;
}

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool read_file(const std::string& path, std::string& text, int& error)
{
    // Opened without waiting, so that a named pipe nothing writes to is told at once: its first
    // read ends at once with nothing, where a pipe with a writer would wait for one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A directory opens like a file on some systems and then reads as empty.
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        return false;
    }
    text.clear();
    char chunk[1 << 16];
    if (S_ISFIFO(st.st_mode)) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0) {
            close(fd);
            error = no_writer;
            return false;
        }
        if (got > 0)
            text.append(chunk, size_t(got));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    while (text.size() <= file_limit) {
        ssize_t got = read(fd, chunk, std::min(sizeof chunk, file_limit + 1 - text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = EIO;
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(chunk, size_t(got));
    }
    close(fd);
    return true;
}

std::string read_error(int error)
{
    return error == no_writer ? "a pipe with nothing written to it" : std::strerror(error);
}

FileRead read_level_text(const std::string& whole)
{
    FileRead f;
    clear_level();
    f.opened = true;
    // A blank after the last number changes nothing the reader takes, and tells a number that
    // ends the file from the field missing after it: the stream stops at the end in both.
    std::string text = whole + "\n";
    std::istringstream in(text);

    LevelRead got = read_level(in);
    f.taken = got.taken;
    f.needed = got.needed;
    if (got.taken >= 1)
        f.listed = got.count > 0 ? got.count : 0;
    f.count = got.count;
    in.clear();
    std::streamoff p = in.tellg();
    size_t pos = p < 0 ? text.size() : size_t(p);
    if (f.taken < f.needed) {
        // The word holding the place where the stream gave up, if any.
        size_t word_start = pos, word_end = pos;
        while (word_start > 0 && !is_space(text[word_start - 1]))
            word_start--;
        while (word_end < text.size() && !is_space(text[word_end]))
            word_end++;
        if (word_start == word_end) {
            while (word_end < text.size() && is_space(text[word_end]))
                word_end++;
            word_start = word_end;
            while (word_end < text.size() && !is_space(text[word_end]))
                word_end++;
        }
        f.stopped_at = text.substr(word_start, word_end - word_start);
        f.line = line_at(text, word_start);
    } else {
        while (pos < text.size() && is_space(text[pos]))
            pos++;
        if (pos < text.size())
            f.trailing_line = line_at(text, pos);
    }
    return f;
}

FileRead read_level_file(const std::string& path)
{
    std::string text;
    int error = 0;
    if (read_file(path, text, error) && text.size() <= file_limit)
        return read_level_text(text);
    if (text.size() > file_limit)
        error = EFBIG;
    clear_level();
    FileRead f;
    f.error_number = error;
    return f;
}

Field field_at(long long index, long long count)
{
    Field f;
    if (index <= 0)
        return f;
    long long obstacles = count > 0 ? count : 0;
    long long r = (index - 1) / 4; // 0 the box, 1 .. obstacles, then the exit
    f.xywh = int((index - 1) % 4);
    f.of = r == 0 ? Field::Box : r <= obstacles ? Field::Obstacle : Field::Exit;
    f.obstacle = f.of == Field::Obstacle ? r : 0;
    return f;
}

std::string field_name(long long index, long long count)
{
    static const char* xywh[4] = {"x", "y", "w", "h"};
    Field f = field_at(index, count);
    std::string field = xywh[f.xywh];
    switch (f.of) {
    case Field::Count: return "the obstacle count";
    case Field::Box: return "the box's " + field;
    case Field::Obstacle: return "obstacle " + std::to_string(f.obstacle) + "'s " + field;
    case Field::Exit: break;
    }
    return "the exit's " + field;
}

int piece_of(const Field& f)
{
    switch (f.of) {
    case Field::Count: break;
    case Field::Box: return 0;
    case Field::Obstacle: return f.obstacle <= obstacle_limit ? int(f.obstacle) : no_piece;
    case Field::Exit: return exit_piece;
    }
    return no_piece;
}
