#pragma once
// The browser's pace: how many of the game's frames run between two waits for the display.
// Plain arithmetic on the clock's readings, so that a test can run it on a clock of its own.
//
// The box moves a pixel a frame, so the frame rate is its speed. The desktop runs flat out (some
// 1,400 to 2,000 frames a second); the browser holds one steady rate near that, whatever the
// machine, as long as the machine can run that many: after each frame the game waits for the
// display's next refresh when it is ahead of the clock, and runs on when it is behind.

namespace pace {

constexpr double frame_rate = 1200;  // frames a second: the box's speed, in pixels a second
// On a machine too slow for frame_rate the game still waits this often (ms), so that the page
// gets its input and its frame.
constexpr double longest_run = 12;
// What the game may make up after a spell behind the clock (a hidden tab, a busy machine, a
// screen that waits on its own): no more than this (ms), so that the box never rushes.
constexpr double most_behind = 50;

struct Pace {
    double owed = 0;   // frames the clock has asked for and the game has not yet run
    double at = 0;     // the clock when owed was last brought up to date (ms)
    double since = 0;  // when the last wait ended (ms)
};

// The clock's frames between at and now, into owed.
inline void advance(Pace& p, double now)
{
    p.owed += frame_rate * (now - p.at) / 1000;
    p.at = now;
}

// After one of the game's frames, at now: whether to wait for the display's next refresh.
inline bool wait_now(Pace& p, double now)
{
    advance(p, now);
    p.owed -= 1;
    return p.owed <= 0 || now - p.since >= longest_run;
}

// When that wait has ended, at now.
inline void waited(Pace& p, double now)
{
    advance(p, now);
    if (p.owed > frame_rate * most_behind / 1000)
        p.owed = frame_rate * most_behind / 1000;
    p.since = now;
}

// When the game, at rest, has waited for an event, at now: it starts afresh at its steady rate,
// with nothing owed for the time at rest, so that the box never rushes after a key.
inline void rested(Pace& p, double now)
{
    p.owed = 0;
    p.at = now;
    p.since = now;
}

} // namespace pace
