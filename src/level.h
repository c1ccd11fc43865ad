#pragma once
// The level being played and the text file it comes from.
#include <SDL.h>
#include <istream>

// The most obstacles a level holds: obstacol's entries 1 to obstacle_limit (entry 0 is never used).
const int obstacle_limit = 20;

extern int nivel;
extern int n;
extern SDL_Rect patrat;
extern SDL_Rect obstacol[obstacle_limit + 1];
extern SDL_Rect iesire;

// What reading one level came to.
struct LevelRead {
    int taken = 0;         // numbers the reader took
    long long needed = 1;  // numbers the whole level needs; 1 until the count is read
    int count = 0;         // the obstacle count as the file writes it, before the cut to obstacle_limit; 0 unread
};

// Reads one level from fin into the level state and stops at the first number it cannot
// take, leaving every later field as it was.
LevelRead read_level(std::istream& fin);
// Reads nivelN.in for the current nivel; a missing file changes nothing.
void citire();
