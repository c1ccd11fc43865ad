#pragma once
// The two ways the checker slides, frame by frame and by leaps, set side by side: the leaps must
// give what every frame gives, to the frame and to the clipped pixel.
#include <string>

#include "levelcheck.h"

// While it lives every slide is run frame by frame, as the play screen runs it.
struct EveryFrame {
    bool was = every_frame;
    EveryFrame() { every_frame = true; }
    ~EveryFrame() { every_frame = was; }
};

// The first field in which two explorations of one level differ, in words; empty when none does.
std::string exploration_difference(const Exploration& a, const Exploration& b);
// The same for two reports, and for two pictures' sketches.
std::string report_difference(const Report& a, const Report& b);
std::string sketch_difference(const Sketch& a, const Sketch& b);

// The text read as the game reads it, from a zeroed level state, then explored, checked and
// sketched both ways; the first difference, or empty. Leaves the level state as it was.
std::string ways_differ(const std::string& text);
// The level state as it stands explored both ways, and text (which need not be what it was read
// from) checked and sketched both ways; the first difference, or empty. Leaves the level state as it was.
std::string ways_differ_as_it_stands(const std::string& text);
