#pragma once
// The checker's one face, the only header its clients include: what levelcheck says of a level
// file's text, what its picture draws, and the rules a level author is asked to keep. Each reads
// the text as the game does, from a zeroed level state, and hands the game's level state back
// as it found it. Beneath them, the library's parts (lib/) for the programs that search and
// measure: the level state borrowed and given back, the file reader, the slide, the search, the
// analysis and the reasoning.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/analysis.h"
#include "lib/files.h"
#include "lib/reasoning.h"
#include "lib/search.h"
#include "lib/slide.h"
#include "lib/state.h"
#include "lib/text.h"

// What levelcheck prints for one level file's text, line by line without the newline: `out` its
// standard output (the verdict line, then the analysis lines), `err` its standard error (the
// reading report, the warnings). Each line the program starts with "PATH: " starts with
// name + ": " here; with an empty name, without that prefix.
// `unfair` the lines it prints after `out`, one for each fairness rule broken (fairness_text
// below), for a text read whole.
struct Report {
    std::vector<std::string> out, err, unfair;
    int status = 0; // 0 winnable, 1 not, 2 unreadable
};
Report check_text(const std::string& text, const std::string& name);

// What levelcheck --picture draws over the play screen's first frame, in the window's 800 x 600
// coordinates. Points may lie off the window: what reaches it of them is drawn.
struct Point {
    int x = 0, y = 0;
};
// A straight stretch of the way the box's corner travels, a pixel a frame: every pixel from
// `from` to `to`, both included, in a row or a column.
struct Line {
    Point from, to;
};
// A first move's arrow, just past the start: 0 Up, 1 Left, 2 Down, 3 Right.
struct Arrowhead {
    Point at;
    int arrow = 0;
};
// A number or a letter naming the corner at `at`, set above and left of it.
struct Label {
    Point at;
    std::string text;
};
struct Sketch {
    // The level as the first frame draws it: its rectangles clipped as the game clips them.
    SDL_Rect patrat{}, iesire{};
    std::vector<SDL_Rect> obstacol; // obstacle k is obstacol[k - 1]
    bool winnable = false;
    std::vector<SDL_Rect> dead_ends; // resting places the exit can no longer be reached from, as the box rests there
    // A level that can be won: its shortest way, one arrowhead, its resting places numbered from 1.
    // One that cannot: the four first moves, an arrowhead each, and each end lettered U, L, D or R.
    std::vector<Line> way;
    std::vector<Arrowhead> arrowheads;
    std::vector<Point> crosses; // where a slide ends on a loss line (the start, for a box that starts on one)
    std::vector<Label> labels;
};
Sketch sketch_text(const std::string& text);
// The same for the level state as the reader left it, from its exploration; handed back as found.
Sketch sketch_of(const Exploration& e);

// All the editor shows of one text, from one reading and one exploration: levelcheck's report
// and picture as check_text and sketch_text make them, and what they are made from.
struct Answer {
    bool large = false;               // far larger than any level: not read at all
    FileRead read;
    Report report;
    Sketch sketch;
    Exploration exploration;          // for a text read whole
    std::optional<Analysis> analysis; // for a text read whole
};
// Measures left out (the random player's games) leave their lines out of the report.
Answer answer_text(const std::string& text, const std::string& name, Measures m = {});

// How deep the level of a level file's text is (reasoning.h's LevelDepth), as levelcheck's depth line
// says: for tables of generated levels. A text the game reads only in part, or a level won or lost
// on its first frame, is not winnable here.
LevelDepth depth_text(const std::string& text);

// What the marks are drawn in besides the game's own colours, none of them one of those three.
struct PictureColours {
    unsigned char way[3] = {255, 255, 255};  // the line the box's corner travels, the marks on it
    unsigned char label[3] = {0, 0, 0};      // the plate under each number and letter
    unsigned char trap[3] = {255, 0, 255};   // the outline round each dead end
};
const PictureColours picture_colours;

// The sketch's marks alone, drawn as levelcheck --picture lays them over the first frame, for
// anything to lay them over: marks_width x marks_height RGBA pixels, row by row, each a mark's
// colour, opaque, or clear (0, 0, 0, 0) where no mark is.
const int marks_width = window_width, marks_height = window_height;
std::vector<unsigned char> draw_marks(const Sketch& sketch);

// The rules README gives a level author, the one set of fairness every level found by a search
// keeps too: every piece whole on screen; no two on one corner; no two corners 1 to
// fair_near_miss - 1 px apart across or down, nor a corner so near a loss line; no obstacle's
// corner under another piece; no two obstacles overlapping or nearer than fair_near_miss px,
// nor the box and the exit overlapping. One warning for each piece that breaks one, naming the pieces
// concerned, by their piece numbers (lib/files.h).
struct Warning {
    enum Kind {
        NotWhole,     // piece is not whole in the window
        SharedCorner, // other and piece share a corner
        ApartAcross,  // other's and piece's corners are px apart across
        ApartDown,    // and down
        CornerLost,   // piece's corner is lost in other (an obstacle, the box or the exit)
        TooClose,     // piece's body is px from other's, below 0 when they overlap
        NearLossLine, // piece's corner is px off a loss line; other is -1
    } kind = NotWhole;
    int piece = 0;           // the piece warned of
    int other = -1;          // the other piece concerned; -1 for NotWhole
    SDL_Rect piece_at{}, other_at{}; // both as the reader left them
    int px = 0;              // ApartAcross, ApartDown, TooClose, NearLossLine: how far
};
std::vector<Warning> fairness_text(const std::string& text);
// The first rule: r has an area and lies whole inside the window, margin px in from every edge.
bool whole_within(const SDL_Rect& r, int margin);
// The warning in words, as the editor lists it.
std::string warning_words(const Warning& w);
