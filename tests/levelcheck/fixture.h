#pragma once
// A level given as the text of its file, read into the level state with the game's own reader;
// every such fixture is also explored and checked both ways, by leaps and frame by frame, which
// must agree.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "level.h"
#include "levelcheck.h"
#include "ways.h"

inline void load(const std::string& text)
{
    clear_level();
    std::istringstream in(text);
    LevelRead got = read_level(in);
    ASSERT_EQ(got.taken, got.needed) << "the fixture itself must be a whole level";
    EXPECT_EQ(ways_differ(text), "") << "the fixture:\n" << text;
}
