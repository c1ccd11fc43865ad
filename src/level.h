#pragma once
// The level being played and the text file it comes from.
#include <SDL.h>
#include <istream>

extern int nivel;
extern int n;
extern SDL_Rect patrat;
extern SDL_Rect obstacol[21];
extern SDL_Rect iesire;

// Reads one level from fin into the level state and stops at the first number it cannot
// take, leaving every later field as it was. Returns how many numbers it took; *needed,
// when given, gets how many the whole level needs (known once the count is read, else 1).
int read_level(std::istream& fin, long long* needed = nullptr);
// Reads nivelN.in for the current nivel; a missing file changes nothing.
void citire();
