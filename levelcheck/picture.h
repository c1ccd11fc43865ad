#pragma once
// A picture of a level for its author: the play screen's first frame as the game draws it,
// with the shortest way to win drawn over it, or, for a level that cannot be won, where the
// first moves end; and the resting places from which the exit can no longer be reached.
#include <string>

#include "levelcheck.h"

// The background of the play screen for a level file: joker.jpg in the file's folder.
std::string background_for(const std::string& level_path);

// Draws the sketch's level as the play screen's first frame draws it, the sketch over it, and
// writes it to out as an 800 x 600 PNG. The background is the picture at background when it
// loads, else black, as the play screen is then. Draws in memory: no video mode is set, no SDL
// driver chosen, and the game's level state and screen are handed back as found. Returns false
// with the reason in error when the PNG cannot be written.
bool write_picture(const std::string& out, const std::string& background, const Sketch& sketch, std::string& error);
