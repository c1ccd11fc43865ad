#pragma once
// A level given as the text of its file, read into the level state with the game's own reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "level.h"
#include "levelcheck.h"

inline void load(const std::string& text)
{
    clear_level();
    std::istringstream in(text);
    LevelRead got = read_level(in);
    ASSERT_EQ(got.taken, got.needed) << "the fixture itself must be a whole level";
}
