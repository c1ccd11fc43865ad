#pragma once
// Level files read as the game reads them, with where and why reading stopped.
#include <cstddef>
#include <string>

#include "level.h"

// What reading one level file came to.
struct FileRead {
    bool opened = false;  // false: the OS refused the file; error_number holds errno
    int error_number = 0;
    int taken = 0;        // numbers the game's reader took
    long long needed = 1;  // numbers the level needs
    long long listed = -1; // the obstacles the file lists: its count, 0 for none or fewer (-1: unread)
    int count = 0;        // the count as written, negative ones too (0: unread)
    int line = 0;         // where reading stopped, when taken < needed
    std::string stopped_at;     // the word reading stopped at; empty when the file ended there
    int trailing_line = 0;    // line of the first text after the exit, which the game never reads; 0: none
};

// The most of a level file the checker takes, in bytes (1 MiB): far above any level, as the game
// reads at most 1 + 4 x 22 numbers, so that an endless or huge file is refused, never read whole.
const std::size_t file_limit = 1048576;

// The file, but never more than its first file_limit + 1 bytes: enough to tell one larger than
// the limit. False with errno's reason in error (a directory is EISDIR), or no_writer for a pipe
// that gives nothing at once because nothing writes to it.
const int no_writer = -1;
bool read_file(const std::string& path, std::string& text, int& error);
// Why a file could not be read, from read_file's error.
std::string read_error(int error);
// Zeroes the level state, then reads a level file's text with the game's reader.
FileRead read_level_text(const std::string& text);
// Zeroes the level state, then reads the file with the game's reader; a file larger than
// file_limit is not opened (EFBIG).
FileRead read_level_file(const std::string& path);
// The field the game's reading of a level stops at, by its place in the file from 0 (the count)
// and the count as written: the count, or x, y, w or h (xywh 0 to 3) of the box, of obstacle k
// (which may pass the ones the game keeps) or of the exit.
struct Field {
    enum Of { Count, Box, Obstacle, Exit } of = Count;
    long long obstacle = 0;
    int xywh = 0;
};
Field field_at(long long index, long long count);
// The same in words: "the obstacle count", "the box's x", "obstacle 3's w", "the exit's y".
std::string field_name(long long index, long long count);
// Pieces: 0 the box, 1 to obstacle_limit obstacle k, exit_piece the exit; no_piece for the count
// and for the obstacles past obstacle_limit, which the game reads past.
const int exit_piece = obstacle_limit + 1, no_piece = -1;
int piece_of(const Field& f);
