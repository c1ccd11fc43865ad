#pragma once
// The words the checker's outputs share.
#include <SDL.h>

#include <cstddef>
#include <string>

#include "search.h"

// "3 moves", "1 move": k and the word for one or for many.
std::string count_of(long long k, const char* one, const char* many);
// A rectangle's corner, "(x, y)", and the whole of it, "(x, y, w x h)".
std::string corner_words(const SDL_Rect& r);
std::string rect_words(const SDL_Rect& r);

// One line for a level author: the verdict, the shortest way, the resting places and traps.
std::string describe(const Exploration& e);

// A word taken from a file, quoted, as a terminal or a page may show it: nothing in it can act.
// Control characters, bytes that are not UTF-8 and the marks that turn text round are written
// out (\x1b, \xff, \u202e), a backslash and a quote escaped; past quoted_width characters it is
// cut, and its size said.
const std::size_t quoted_width = 40;
std::string safely_quoted(const std::string& word);
// A file's name or an argument as given: as it is when nothing in it would act (nor a quote or a
// backslash), else written out and quoted as safely_quoted() does, never cut.
std::string safe_name(const std::string& name);
