#pragma once
// One slide of the box, run with the game's own rules, the way the play screen runs them: draw
// (of which only the clip of the level's rectangles reaches the rules, so only the clip is made),
// keys, step. Frame by frame, or leaping over the frames on which nothing can happen.
#include <functional>
#include <utility>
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

// The first frame of a level, before the player can press anything: the drawing's clip, then
// a step of the box at rest. Won or Lost ends the level there. Needs a screen, as slide.
PlayOutcome first_frame();
// One arrow pressed from the level state as it stands, with the box at rest, on the frame
// after it came to rest (primul as the play state has it then), and frames until the slide
// ends: each frame clips the level as drawing does, takes the key on the first, and steps.
// each_frame, when given, is called after every step with the level state as the game has it
// then, and every frame is run; without it the slide leaps (below) unless every_frame is set.
// Leaves the level state where the slide ended. Needs a screen; bounds_surface() will do.
Move slide(int arrow, int primul, const std::function<void()>& each_frame = {});

// The same slide, run only on the frames on which something can happen: the first (the key),
// each on which the box's corner comes onto a corner of an obstacle or the exit in its line or
// onto a loss line, and those on which its coordinate runs round its 16 bits and the clip takes
// it back in. The frames between are leapt over, the box set where they would leave it; the
// frames run are the game's own, clip, steer and step, so the same Move and level state result.
// track, when given, gets the corner's way: every place the box's corner takes after a step, as
// runs of the coordinate it moves along, each run a pixel a frame, in the order taken (a frame's
// clip may take it on by more: then a run starts afresh); line is the other coordinate.
struct Track {
    std::vector<std::pair<int, int>> runs; // first and last, both included
    int line = 0;
};
Move leap(int arrow, int primul, Track* track = nullptr);

// Set, every slide runs frame by frame: the way the leaps are checked against, and timed against.
extern bool every_frame;

// The arrow whose slide from `from` heads for `to`'s corner along its column, else its row;
// -1 when they share neither.
int arrow_toward(const SDL_Rect& from, const SDL_Rect& to);

const char* arrow_name(int arrow); // "Up", "Left", "Down", "Right"
int arrow_key(int arrow);        // the SDL key symbol of that arrow
