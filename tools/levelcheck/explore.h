#pragma once
// Every way a level can be played, found by running the game's own rules frame by frame,
// the way the play screen runs them: draw (of which only the clip of the level's rectangles
// reaches the rules, so only the clip is made), keys, step.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "play.h"

// Longer than any slide can last: a box that leaves the screen wraps round its 16-bit
// coordinate and meets a loss line again within 65,536 frames.
const long max_frames = 70000;

// How one slide ends.
enum SlideEnd { Rests, Wins, Loses, Endless };

// One arrow pressed from one place of rest.
struct Move {
    SlideEnd end = Endless;
    int place = -1;   // the resting place it ends on (index into places), when end is Rests
    long frames = 0; // frames from the press to the end of the slide
};

// A place the box comes to rest on after a slide: an obstacle's corner.
struct Place {
    SDL_Rect patrat;  // the box as it rests there, clipped as drawn
    Move moves[4]; // the four arrows, in directie's order: up, left, down, right
    int steps = 0;     // fewest arrows from the start to here
    int parent = -1; // where the first such way comes from (-1: the start)
    int arrow = 0;  // and the arrow pressed there
    bool can_win = false; // the exit can still be reached from here
};

struct Exploration {
    PlayOutcome start = Continue; // the first frame, before any key: Won or Lost ends the level there
    Move first_moves[4];              // the free first move, for each arrow
    std::vector<Place> places;      // every resting place reachable, nearest first
    bool winnable = false;
    std::vector<int> solution;        // a shortest winning sequence of arrows (directie indices)
    std::vector<int> solution_places;     // the resting places that sequence passes, in order
    int first_moves_lost = 0;          // first moves that lose at once
    int wrong_turns = 0;   // arrows that, pressed on a resting place of that sequence instead of the
                       // right one, lose at once or lead where the exit cannot be reached
    int endless = 0; // slides cut at max_frames (none with the game's rules, but the checker must end)
};

// What reading one level file came to.
struct FileRead {
    bool opened = false;  // false: the OS refused the file; error_number holds errno
    int error_number = 0;
    int taken = 0;        // numbers the game's reader took
    long long needed = 1;  // numbers the level needs
    long long written = -1; // the obstacle count the file gives, 0 for none or fewer (-1: unread)
    int count = 0;        // that count as written, negative ones too (0: unread)
    int line = 0;         // where reading stopped, when taken < needed
    std::string stopped_at;     // the word reading stopped at; empty when the file ended there
    int trailing_line = 0;    // line of the first text after the exit, which the game never reads; 0: none
};

// Everything a frame may change: the box moves, and drawing clips every rectangle in place.
struct LevelState {
    int n;
    SDL_Rect patrat;
    SDL_Rect obstacol[21];
    SDL_Rect iesire;
};
LevelState save_level();
void restore_level(const LevelState& s);
// Every field of both, all 21 obstacle entries included.
bool same_level(const LevelState& a, const LevelState& b);

// The clip is all the drawing the checker makes, and it takes only the window's bounds: the
// checker's screen is a surface of those alone, 800 x 600 with no pixels, never drawn on, so
// that it makes nothing to draw on (in a browser no canvas: it runs in a worker too).
SDL_Surface* bounds_surface();

// While it lives, the game's level state and screen are the checker's to change: both are saved
// when it is made and given back when it goes, however the function holding it returns, so that
// every public function of the checker hands them back as it found them. Meanwhile screen is
// bounds_surface().
struct SavedLevel {
    LevelState saved;
    SDL_Surface* shown;
    SavedLevel();
    SavedLevel(const SavedLevel&) = delete;
    SavedLevel& operator=(const SavedLevel&) = delete;
    ~SavedLevel();
};

// For code that runs slide, the clip or the drawing itself (the tests, the fuzz target): when
// there is no screen, an off-screen 800 x 600 surface becomes it. False when it cannot be made.
bool prepare_surface();
// The first frame of a level, before the player can press anything: the drawing's clip, then
// a step of the box at rest. Won or Lost ends the level there. Needs a screen, as slide.
PlayOutcome first_frame();
// One arrow pressed from the level state as it stands, with the box at rest, on the frame
// after it came to rest (primul as the play state has it then), and frames until the slide
// ends: each frame clips the level as drawing does, takes the key on the first, and steps.
// each_frame, when given, is called after every step with the level state as the game has it
// then. Leaves the level state where the slide ended. Needs a screen (prepare_surface).
Move slide(int arrow, int primul, const std::function<void()>& each_frame = {});
// Zeroes the level state, as the game has it before its first level.
void clear_level();
// The whole of a file, or false with errno's reason in error (a directory is EISDIR).
bool read_file(const std::string& path, std::string& text, int& error);
// Zeroes the level state, then reads a level file's text with the game's reader.
FileRead read_level_text(const std::string& text);
// Zeroes the level state, then reads the file with the game's reader.
FileRead read_level_file(const std::string& path);
// The field the game's reading of a level stops at, by its place in the file from 0 (the count)
// and the count as written: "the obstacle count", "the box's x", "obstacle 3's w", "the exit's y".
std::string field_name(long long index, long long count);
// Explores the level state as the reader left it; leaves it as it found it.
Exploration explore();

// Resting places from which the exit can no longer be reached.
int dead_places(const Exploration& e);

const char* arrow_name(int arrow); // "Up", "Left", "Down", "Right"
int arrow_key(int arrow);        // the SDL key symbol of that arrow
// One line for a level author: the verdict, the shortest way, the resting places and traps.
std::string describe(const Exploration& e);
