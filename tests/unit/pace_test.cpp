// The browser's pace (web/pace.h) on a clock of the test's own: frames that cost what a machine
// takes for them, waits that end at the display's next refresh, as requestAnimationFrame does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pace.h"

namespace {

struct Machine {
    const char* name;
    double frame_ms;    // what one of the game's frames costs
    double refresh_ms;  // the display's refresh
    double stall_ms = 0;  // one wait, a second in, that lasts this long (a hidden tab, a busy machine)
};

struct Paced {
    double frames_per_second = 0;  // the box's speed
    double waits_per_second = 0;   // turns the page gets
    double frames_per_wait = 0;
    long most_in_one_run = 0;      // the most frames between two waits, after the first second
};

Paced play(const Machine& m, double seconds = 4)
{
    pace::Pace p;
    double now = 1000;  // the clock does not start at 0 in a browser either
    p.at = p.since = now;
    const double start = now, end = now + seconds * 1000;
    double frames = 0, waits = 0;
    long run = 0;
    Paced r;
    bool stalled = false;
    while (now < end) {
        now += m.frame_ms;
        frames++;
        run++;
        if (!pace::wait_now(p, now))
            continue;
        if (now - start > 1000)
            r.most_in_one_run = std::max(r.most_in_one_run, run);
        run = 0;
        double next = (std::floor(now / m.refresh_ms) + 1) * m.refresh_ms;
        if (m.stall_ms > 0 && !stalled && now - start > 1000) {
            stalled = true;
            next += m.stall_ms;
        }
        now = next;
        waits++;
        pace::waited(p, now);
    }
    double took = (now - start - m.stall_ms) / 1000;
    r.frames_per_second = frames / took;
    r.waits_per_second = waits / took;
    r.frames_per_wait = frames / std::max(waits, 1.0);
    return r;
}

class KeepingUp : public testing::TestWithParam<Machine> {};

// While the machine has the time, the box moves at frame_rate, and the page gets one turn per
// refresh with the frames of a refresh's time between.
TEST_P(KeepingUp, OneSteadySpeedAndATurnPerRefresh)
{
    const Machine& m = GetParam();
    Paced r = play(m);
    EXPECT_NEAR(r.frames_per_second, pace::frame_rate, pace::frame_rate * 0.02);
    double refreshes = 1000 / m.refresh_ms;
    EXPECT_NEAR(r.waits_per_second, refreshes, refreshes * 0.05);
    EXPECT_GE(r.frames_per_wait, 0.9 * pace::frame_rate / refreshes);
}

const Machine keeping_up[] = {
    {"FastMachine60Hz", 0.04, 1000.0 / 60},
    {"SlowMachine60Hz", 0.4, 1000.0 / 60},
    {"FastMachine144Hz", 0.04, 1000.0 / 144},
    {"SlowMachine144Hz", 0.2, 1000.0 / 144},
    {"FastMachine30Hz", 0.04, 1000.0 / 30},
};
INSTANTIATE_TEST_SUITE_P(Pace, KeepingUp, testing::ValuesIn(keeping_up),
                         [](const testing::TestParamInfo<Machine>& i) { return i.param.name; });

// A machine that cannot run frame_rate frames a second runs what it can, and the page still
// gets its turn on every refresh.
TEST(Pace, TooSlowAMachineRunsWhatItCanAndStillGivesWay)
{
    Machine m{"TooSlow", 1.0, 1000.0 / 60};
    Paced r = play(m);
    EXPECT_GT(r.frames_per_second, 0.6 * 1000 / m.frame_ms);
    EXPECT_LE(r.frames_per_second, 1000 / m.frame_ms);
    EXPECT_NEAR(r.waits_per_second, 60, 3);
    EXPECT_LE(r.most_in_one_run, static_cast<long>(pace::longest_run / m.frame_ms) + 1);
}

// After a long wait the game makes up no more than most_behind's frames: the box never rushes.
TEST(Pace, NoRushAfterAStall)
{
    Machine m{"Stalled", 0.04, 1000.0 / 60, 2000};
    Paced r = play(m);
    EXPECT_LE(r.most_in_one_run, std::lround(pace::frame_rate * (m.refresh_ms + pace::most_behind) / 1000) + 1);
    EXPECT_NEAR(r.frames_per_second, pace::frame_rate, pace::frame_rate * 0.03);
}

// After a rest (the game, at rest, waited five seconds for a key), the key's frame is shown at
// once, and the box moves at frame_rate from there, a refresh's frames at a time: nothing is
// made up for the time at rest.
TEST(Pace, FromRestTheKeysFrameAtOnceThenTheSteadySpeed)
{
    const double frame_ms = 0.04, refresh_ms = 1000.0 / 60;
    pace::Pace p;
    p.at = p.since = 1000;
    double now = 6000;
    pace::rested(p, now);
    const double start = now;
    long run = 0, first_run = -1, most_in_one_run = 0, frames = 0;
    while (now < start + 500) {
        now += frame_ms;
        frames++;
        run++;
        if (!pace::wait_now(p, now))
            continue;
        if (first_run < 0)
            first_run = run;
        most_in_one_run = std::max(most_in_one_run, run);
        run = 0;
        now = (std::floor(now / refresh_ms) + 1) * refresh_ms;
        pace::waited(p, now);
    }
    EXPECT_EQ(first_run, 1);
    EXPECT_LE(most_in_one_run, std::lround(pace::frame_rate * refresh_ms / 1000) + 1);
    EXPECT_NEAR(static_cast<double>(frames) / 0.5, pace::frame_rate, pace::frame_rate * 0.05);
}

} // namespace
