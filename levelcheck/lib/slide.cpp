#include "slide.h"

#include <SDL.h>

#include <algorithm>

#include "display.h"
#include "level.h"

namespace {

bool at_rest(const bool directie[4])
{
    return !directie[0] && !directie[1] && !directie[2] && !directie[3];
}

// Whether a frame that gave r ended the slide, and how, into m.
bool slide_ends(PlayOutcome r, const bool directie[4], Move& m)
{
    if (r == Continue && !at_rest(directie))
        return false;
    m.end = r == Won ? Wins : r == Lost ? Loses : Rests;
    return true;
}

bool same_rect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The frames from here on which nothing can happen to a box moving along `arrow`, with the level
// clipped as the last frame left it. Only while its moving coordinate is in the window's quadrant
// (0 or more), where the clip leaves that coordinate be: then the first frame that can matter is
// the one whose step brings the corner onto an obstacle's or the exit's corner in its line, onto a
// loss line, or past 32767, where it runs round. The clip's cut of the box's width or height
// between is the one the next frame's clip makes, since the box only moves away from the edge.
long quiet_frames(int arrow)
{
    bool across = arrow == 1 || arrow == 3;
    int at = across ? patrat.x : patrat.y, line = across ? patrat.y : patrat.x;
    int sign = arrow >= 2 ? 1 : -1;
    if (at < 0 || (sign < 0 && at == 0))
        return 0;
    long nearest = sign > 0 ? 32768 - at : at; // onto the wrap round, or onto the loss line at 0
    auto toward = [&](int to) {
        long d = sign * long(to - at);
        if (d > 0 && d < nearest)
            nearest = d;
    };
    toward(across ? loss_x : loss_y);
    auto in_line = [&](const SDL_Rect& r) {
        if ((across ? r.y : r.x) == line)
            toward(across ? r.x : r.y);
    };
    for (int i = 1; i <= n; i++)
        in_line(obstacol[i]);
    in_line(iesire);
    return nearest - 1;
}

} // namespace

bool every_frame = false;

PlayOutcome first_frame()
{
    bool directie[4] = {false, false, false, false};
    clip_level();
    return step(directie);
}

Move slide(int arrow, int primul, const std::function<void()>& each_frame)
{
    if (!each_frame && !every_frame)
        return leap(arrow, primul);
    bool directie[4] = {false, false, false, false};
    Move m;
    for (long frame = 1; frame <= max_frames; frame++) {
        // Painting a frame changes nothing the rules see; its fills' clip does.
        clip_level();
        if (frame == 1)
            steer(arrow_key(arrow), directie, primul);
        PlayOutcome r = step(directie);
        m.frames = frame;
        if (each_frame)
            each_frame();
        if (slide_ends(r, directie, m))
            return m;
    }
    m.end = Endless;
    return m;
}

namespace {

// The places from..to (along the moving coordinate) onto the track.
void keep_track(Track* track, int from, int to, int line)
{
    if (track == nullptr)
        return;
    track->line = line;
    auto& runs = track->runs;
    if (!runs.empty()) {
        auto& last = runs.back();
        // On a pixel from the run's end, the way the run and the new places go (either may be one place).
        int on = from - last.second;
        if ((on == 1 || on == -1) && (last.second - last.first) * on >= 0 && (to - from) * on >= 0) {
            last.second = to;
            return;
        }
    }
    runs.push_back({from, to});
}

} // namespace

Move leap(int arrow, int primul, Track* track)
{
    bool directie[4] = {false, false, false, false};
    bool across = arrow == 1 || arrow == 3;
    Move m;
    for (long frame = 1; frame <= max_frames; frame++) {
        if (frame > 1) {
            long skip = std::min(quiet_frames(arrow), max_frames - frame);
            // quiet frames move the box and cut nothing the next frame's clip does not
            int sign = arrow >= 2 ? 1 : -1, at = across ? patrat.x : patrat.y;
            if (skip > 0)
                keep_track(track, at + sign, at + sign * int(skip), across ? patrat.y : patrat.x);
            (across ? patrat.x : patrat.y) = Sint16(at + sign * skip);
            frame += skip;
        }
        SDL_Rect before = patrat;
        // A frame's clip leaves what it clipped as it found it the frame after: only the box moves.
        if (frame == 1)
            clip_level();
        else
            clip(&patrat);
        if (frame == 1)
            steer(arrow_key(arrow), directie, primul);
        PlayOutcome r = step(directie);
        m.frames = frame;
        keep_track(track, across ? patrat.x : patrat.y, across ? patrat.x : patrat.y, across ? patrat.y : patrat.x);
        if (slide_ends(r, directie, m))
            return m;
        // A frame that gives the box back as it took it gives it so on every frame after.
        if (frame > 1 && same_rect(before, patrat)) {
            m.frames = max_frames;
            m.end = Endless;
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
