#pragma once
// Every way a level can be played: every slide from every place the box can rest on.
#include <SDL.h>

#include <vector>

#include "slide.h"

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

// Explores the level state as the reader left it; leaves it as it found it.
Exploration explore();

// The resting places reachable from place `from`, that one included, by index into e.places.
std::vector<bool> region_of(const Exploration& e, int from);

// Resting places from which the exit can no longer be reached.
int dead_places(const Exploration& e);
