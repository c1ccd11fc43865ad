#pragma once
// What the play screen must show for a level, and the moves a player makes on it, for the
// tests that drive the real game through the harness.
#include "display.h"
#include "harness.h"

#include <optional>
#include <string>
#include <vector>

// The game's own three colours, as the window shows them.
constexpr Uint32 window_rgb(Rgb c)
{
    return Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
}
constexpr Uint32 box_colour = window_rgb(box_rgb);
constexpr Uint32 obstacle_colour = window_rgb(obstacle_rgb);
constexpr Uint32 exit_colour = window_rgb(exit_rgb);

// A level as its file gives it.
struct Level {
    Area box;
    std::vector<Area> obstacles;
    Area exit;
    // The file's text: the count, the box, the obstacles, the exit, one rectangle a line.
    std::string text() const;
};

// The level the game's own reader leaves after reading the file at path; empty optional when
// the file is missing or read only in part.
std::optional<Level> read_level(const std::string& path);

// A play frame: `under` (by default joker.jpg of the game's working directory), the
// obstacles, the box where `box` puts it (the start when not given), the exit over them all.
Image frame(const Level& level, std::optional<Area> box = {}, std::optional<Image> under = {});

// The smallest rectangle holding every pixel of the box's colour; w 0 when there is none.
Area box_seen(const Image& image);
bool same(Area a, Area b);
std::string str(Area a);

// From the menu, as a player does it: 'p' held until the menu goes dark, then released.
::testing::AssertionResult open_play();

// One arrow: pressed and held until the window leaves `before`, released, and then, when
// `rest` is given, the window must show `rest` (the box resting where it should). Without
// `rest` the arrow is meant to end the level; the caller looks for the page that follows.
::testing::AssertionResult move(KeySym arrow, const Image& before, std::optional<Image> rest = {}, double seconds = 60);

// The file name of level k.
std::string level_file(int k);
