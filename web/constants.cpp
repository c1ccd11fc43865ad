// A step of web/build.sh: the numbers the page and the editor share with the game and the
// checker, printed as an ES module from the very headers they are defined in.
//
//   constants > OUT_DIR/constants.mjs
#include <cstdio>

#include "analysis.h"
#include "display.h"
#include "files.h"
#include "level.h"
#include "pace.h"
#include "play.h"
#include "reasoning.h"

namespace {

void number(const char* name, double v, const char* why)
{
    std::printf("export const %s = %.17g;%s%s\n", name, v, *why ? "  // " : "", why);
}

void colour(const char* name, Rgb c, const char* why)
{
    std::printf("export const %s = 'rgb(%d, %d, %d)';%s%s\n", name, c.r, c.g, c.b, *why ? "  // " : "", why);
}

} // namespace

int main()
{
    std::printf("// Made by web/constants.cpp from the game's and the checker's headers.\n");
    number("windowWidth", window_width, "the window every screen fills, in level pixels");
    number("windowHeight", window_height, "");
    number("boxSize", box_size, "the box's side");
    number("lossX", loss_x, "the loss lines: the right and bottom ones");
    number("lossY", loss_y, "");
    number("obstacleLimit", obstacle_limit, "obstacles the game reads");
    number("fileLimit", double(file_limit), "bytes of a level file the checker reads");
    number("nearMissLimit", near_miss_limit, "a corner passed closer than this is a near miss");
    number("fairGap", fair_near_miss, "the smallest gap a player sees");
    number("temptingLimit", tempting_limit, "a trap this close to the exit's row or column tempts");
    number("maxFrames", double(max_frames), "frames after which the checker stops a slide");
    number("randomPresses", random_presses, "the arrows the random player presses in a game");
    colour("boxColour", box_rgb, "");
    colour("obstacleColour", obstacle_rgb, "");
    colour("exitColour", exit_rgb, "");
    number("frameRate", pace::frame_rate, "the browser's frames a second");
    number("mostBehind", pace::most_behind, "ms the browser's pace makes up at most");
}
