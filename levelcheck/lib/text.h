#pragma once
// The words the checker's outputs share.
#include <string>

#include "search.h"

// One line for a level author: the verdict, the shortest way, the resting places and traps.
std::string describe(const Exploration& e);
