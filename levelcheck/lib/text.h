#pragma once
// The words the checker's outputs share.
#include <SDL.h>

#include <string>

#include "search.h"

// "3 moves", "1 move": k and the word for one or for many.
std::string count_of(long long k, const char* one, const char* many);
// A rectangle's corner, "(x, y)", and the whole of it, "(x, y, w x h)".
std::string corner_text(const SDL_Rect& r);
std::string rect_text(const SDL_Rect& r);

// One line for a level author: the verdict, the shortest way, the resting places and traps.
std::string describe(const Exploration& e);
