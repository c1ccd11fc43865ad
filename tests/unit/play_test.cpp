// The rules of the slide, played frame by frame as the play screen calls them: keys, then one step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "level.h"
#include "play.h"

namespace {

const int U = SDLK_UP, L = SDLK_LEFT, D = SDLK_DOWN, R = SDLK_RIGHT, SHIFT = SDLK_LSHIFT;

// Keys pressed together in one frame, after `after` frames with no key; then, unless told
// otherwise, frames pass until the box is still again.
struct Press {
    std::vector<int> keys;
    int after = 0;
    bool wait = true;
};

struct Case {
    const char* name;
    const char* level;  // a level file
    std::vector<Press> presses;
    PlayOutcome outcome;
    Sint16 x, y;  // where the box ends
};

bool moving(const bool directie[4])
{
    return directie[0] || directie[1] || directie[2] || directie[3];
}

const int limit = 5000;

// Plays the presses; returns the outcome and leaves the box where the level ended or stood still.
PlayOutcome play_case(const Case& c, int& frames)
{
    n = 0;
    std::istringstream fin(c.level);
    read_level(fin);
    bool directie[4] = {false, false, false, false};
    int primul = 0;
    frames = 0;
    PlayOutcome r = Continue;
    auto frame = [&](const std::vector<int>& keys) {
        for (int key : keys)
            steer(key, directie, primul);
        r = step(directie);
        frames++;
    };
    // the player's first key can only come once the first frame is on screen
    frame({});
    for (const Press& a : c.presses) {
        for (int k = 0; k < a.after && r == Continue; k++)
            frame({});
        if (r != Continue)
            break;
        frame(a.keys);
        while (a.wait && r == Continue && moving(directie) && frames < limit)
            frame({});
    }
    // then a while with no key: a still box must stay still, a slide must run out
    for (int k = 0; k < limit && r == Continue; k++)
        frame({});
    if (r != Continue) {
        EXPECT_FALSE(moving(directie)) << "an ended level leaves the box still";
    }
    return r;
}

const char* example = "1  100 100 25 25  400 100 25 25  400 300 25 25";

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const Case cases[] = {
    {"right_rests_on_the_obstacle_then_down_wins", example, {{{R}}, {{D}}}, Won, 400, 300},
    {"no_key_leaves_the_box_still", example, {}, Continue, 100, 100},
    {"first_move_is_free_from_anywhere", "0  100 100 25 25  100 400 25 25", {{{D}}}, Won, 100, 400},
    {"first_arrow_off_the_obstacles_line_slides_to_the_edge", example, {{{D}}}, Lost, 100, 575},
    {"any_first_key_uses_up_the_free_move", example, {{{SHIFT}}, {{R}}, {{D}}}, Continue, 100, 100},
    {"free_move_may_wait", example, {{{R}, 40}, {{D}, 7}}, Won, 400, 300},
    {"arrow_while_sliding_is_ignored", example, {{{R}, 0, false}, {{D}, 50}}, Continue, 400, 100},
    {"arrow_while_sliding_after_a_turn_is_ignored", "2  100 100 25 25  400 100 25 25  400 500 25 25  700 300 25 25",
     {{{R}}, {{D}, 0, false}, {{R}, 100}}, Continue, 400, 500},
    {"later_of_two_arrows_in_one_frame_decides", example, {{{R}}, {{U, D}}}, Won, 400, 300},
    {"earlier_of_two_arrows_loses_to_the_later", example, {{{R}}, {{D, U}}}, Lost, 400, 0},
    {"back_the_way_it_came", example, {{{R}}, {{L}}}, Lost, 0, 100},
    {"passes_through_an_obstacles_body", "1  100 100 25 25  300 90 25 25  400 100 25 25", {{{R}}}, Won, 400, 100},
    {"obstacle_one_pixel_off_the_line_does_not_stop",
     "1  100 100 25 25  400 101 25 25  400 300 25 25", {{{R}}}, Lost, 775, 100},
    {"passes_through_the_exits_body", "0  100 100 25 25  300 110 25 25", {{{R}}}, Lost, 775, 100},
    {"exit_on_a_loss_line_wins", "0  100 100 25 25  775 100 25 25", {{{R}}}, Won, 775, 100},
    {"obstacle_on_a_loss_line_rests_and_loses", "1  100 100 25 25  100 575 25 25  400 300 25 25", {{{D}}}, Lost,
     100, 575},
    {"obstacle_on_the_exits_corner_wins", "1  100 100 25 25  100 300 25 25  100 300 25 25", {{{D}}}, Won, 100, 300},
    {"start_on_a_loss_line_loses_at_once", "0  0 300 25 25  400 300 25 25", {}, Lost, 0, 300},
    {"start_on_the_exits_corner_wins_at_once", "0  400 300 25 25  400 300 25 25", {}, Won, 400, 300},
    {"shift_first_off_a_corner_leaves_a_box_no_key_moves", example, {{{SHIFT}}, {{R}}, {{U}}, {{L}}, {{D}}}, Continue,
     100, 100},
    {"shift_first_on_a_corner_still_turns", "1  100 100 25 25  100 100 25 25  400 100 25 25", {{{SHIFT}}, {{R}}}, Won,
     400, 100},
    {"a_count_of_zero_ignores_stale_obstacles", "0  100 100 25 25  400 300 25 25", {{{R}}}, Lost, 775, 100},
};

class Rules : public testing::TestWithParam<Case> {};

TEST_P(Rules, PlayOut)
{
    const Case& c = GetParam();
    // stale obstacles beyond the count must never stop the box
    for (int k = 1; k <= 20; k++)
        obstacol[k] = {Sint16(101 + k * 30), 100, 25, 25};
    int frames = 0;
    EXPECT_EQ(play_case(c, frames), c.outcome);
    EXPECT_EQ(patrat.x, c.x);
    EXPECT_EQ(patrat.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Levels, Rules, testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Rules, TheBoxMovesOnePixelPerStepAlongOneAxis)
{
    std::istringstream fin(example);
    read_level(fin);
    bool directie[4] = {false, false, false, false};
    int primul = 0;
    steer(R, directie, primul);
    for (int k = 1; k <= 300; k++) {
        PlayOutcome r = step(directie);
        ASSERT_EQ(patrat.x, 100 + k);
        ASSERT_EQ(patrat.y, 100);
        ASSERT_EQ(r, Continue);
        ASSERT_EQ(directie[3], k < 300) << "rests on the corner it reaches, at step " << k;
    }
}

}  // namespace
