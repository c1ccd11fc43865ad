#pragma once
// The game's level state and screen as the checker borrows them: saved, compared, given back.
#include <SDL.h>

#include "level.h"

// Everything a frame may change: the box moves, and drawing clips every rectangle in place.
struct LevelState {
    int n;
    SDL_Rect patrat;
    SDL_Rect obstacol[obstacle_limit + 1];
    SDL_Rect iesire;
};
LevelState save_level();
void restore_level(const LevelState& s);
// Every field of both, every obstacle entry included.
bool same_level(const LevelState& a, const LevelState& b);
// Zeroes the level state, as the game has it before its first level.
void clear_level();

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
