/*
 * Plays the level frame by frame: each frame clips the rectangles first, then takes a step. A
 * slide feeds in its arrow on the first frame only, then repeats frames until the box wins, loses
 * or stands still, or max_frames runs out.
 */
#include "slide.h"

#include <SDL.h>

#include "level.h"

namespace {

bool at_rest(const bool directie[4])
{
    return !directie[0] && !directie[1] && !directie[2] && !directie[3];
}

} // namespace

PlayOutcome first_frame()
{
    bool directie[4] = {false, false, false, false};
    clip_level();
    return step(directie);
}

Move slide(int arrow, int primul, const std::function<void()>& each_frame)
{
    bool directie[4] = {false, false, false, false};
    Move m;
    for (long frame = 1; frame <= max_frames; frame++) {
        // Painting a frame changes nothing the rules see; its fills' clip does.
        clip_level();
        if (frame == 1)
            steer(arrow_key(arrow), directie, primul);
        PlayOutcome r = step(directie);
        m.frames = frame;
        // Runs before the outcome is looked at, so the slide's last frame is reported too.
        if (each_frame)
            each_frame();
        if (r == Won) {
            m.end = Wins;
            return m;
        }
        if (r == Lost) {
            m.end = Loses;
            return m;
        }
        if (at_rest(directie)) {
            m.end = Rests;
            return m;
        }
    }
    m.end = Endless;
    return m;
}

// From (10, 50) to (10, 20) gives 0, up, as y grows downward; corners that share neither row nor
// column give -1.
int arrow_toward(const SDL_Rect& from, const SDL_Rect& to)
{
    if (from.x != to.x && from.y != to.y)
        return -1;
    return from.x == to.x ? (to.y < from.y ? 0 : 2) : (to.x < from.x ? 1 : 3);
}

const char* arrow_name(int arrow)
{
    static const char* name[4] = {"Up", "Left", "Down", "Right"};
    return name[arrow & 3];
}

int arrow_key(int arrow)
{
    static const int keys[4] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT};
    return keys[arrow & 3];
}
