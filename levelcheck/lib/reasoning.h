#pragma once
// What a player who reasons, rather than presses at random, meets in a level: working back from
// the exit, the corners that slide onto each step of the way (a fork to decide, and decoys the
// start never reaches); resting places in line with the exit that stop one move short; trap first
// moves that lead close to the exit's row or column; and how many places either direction of
// reasoning must weigh beyond the way itself.
#include <SDL.h>

#include <string>
#include <vector>

#include "search.h"

// A trap whose region comes this close to the exit's row or column looks like a way there.
const int tempting_limit = 25;

// A spot's place when it is no resting place of the exploration: the start (spot 0), or a
// corner the start never reaches.
const int start_place = -2, never_reached = -1;

// A corner the box could rest on, reached from the start or not, with where each arrow takes it.
struct Spot {
    SDL_Rect at{};       // the box resting there (the start: the box as it stands)
    int obstacle = 0;    // whose corner it is, from 1; 0 for the start when on none
    int place = never_reached; // the exploration's resting place there, or start_place, or never_reached
    SlideEnd end[4] = {Endless, Endless, Endless, Endless};
    int to[4] = {-1, -1, -1, -1}; // the spot a slide that rests comes to
    int back = 0;        // fewest slides from here to the exit; 0 when none gets there
};

// One step of the shortest way, seen from the exit backward: where the box must come from.
struct BackStep {
    int move = 0;            // the move that ends here, from 1 (the last move ends on the exit)
    int spot = -1;           // where that move ends (-1: the exit)
    std::vector<int> from;   // spots one slide from which ends here, leaving out the way on from here
    int decoys = 0;          // of those, never reached from the start
};

// A resting place in line with the exit whose slide toward it stops short.
struct Blocker {
    int spot = 0;
    int arrow = 0;           // toward the exit
    SlideEnd end = Rests;    // Rests on another corner, or Loses on a loss line first
    int stop = -1;           // the spot it rests on instead
};

// A trap first move whose region comes close to the exit's row or column.
struct Tempting {
    int arrow = 0;
    int spot = 0;            // the region's place nearest the exit's row or column
    int offset = 0;          // how far off it, in px
    bool row = true;         // the exit's row; false: its column
};

struct Reasoning {
    std::vector<Spot> spots;       // spot 0 is the start
    std::vector<BackStep> back;    // from the exit backward to the first resting place
    int forks = 0, decoys = 0;     // steps back with two or more ways in; ways in from corners never reached
    std::vector<Blocker> blockers;
    std::vector<Tempting> tempting;
    int forward = 0, backward = 0; // places weighed each way, the way's own included
    int extra_forward = 0, extra_backward = 0, extra = 0; // beyond the way's own, and the smaller
};

// The level state must be as the reader left it, as for explore(); it is left so. Only a level
// whose first frame goes on has anything to reason about.
Reasoning reason(const Exploration& e);

// How deep a level is for a player who thinks, in three numbers beside the way's length.
struct LevelDepth {
    bool winnable = false;          // none of it counts otherwise
    int moves = 0;                  // the shortest way's arrows
    int forks = 0;                  // moves whose end more than one corner slides onto, seen back from the exit
    int forward = 0, backward = 0;  // places a reasoner must weigh, forward from the start and back from the exit
    int losing = 0;                 // arrows at the start and on the way's resting places that lose at once
};
LevelDepth depth_of(const Exploration& e, const Reasoning& r);

// The lines an author reads about them, each starting with two spaces.
std::vector<std::string> reasoning_lines(const Exploration& e, const Reasoning& r);
