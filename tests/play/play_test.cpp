// The play screen and the won and lost pages as a player meets them: what a level looks like,
// how the box slides and rests, how a level is lost, where Backspace leads, and every way out.
#include "frames.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

namespace {

// Level k of a game made of these shows which it is by its row; each is won by Right, Right
// (a long slide to the obstacle, a short one to the exit) and lost by Left.
Level numbered(int k)
{
    int y = 40 + 50 * k;
    return {{100, y, 25, 25}, {{700, y, 25, 25}}, {740, y, 30, 30}};
}

Area at(const Level& l, int x, int y)
{
    return {x, y, l.box.w, l.box.h};
}

// Where the box of numbered(k) rests after the first Right.
Area first_rest(int k)
{
    return at(numbered(k), 700, numbered(k).box.y);
}

// Levels 1 to 9 numbered, then `files` on top.
GameSetup numbered_game(std::map<std::string, std::string> files = {}, std::set<std::string> omit = {})
{
    GameSetup s;
    for (int k = 1; k <= 9; k++)
        s.files[level_file(k)] = numbered(k).text();
    for (const auto& [name, text] : files)
        s.files[name] = text;
    s.omit = omit;
    return s;
}

// From a menu: the play frame of numbered level k, the box at its start.
void plays_numbered(int k)
{
    ASSERT_TRUE(open_play());
    ASSERT_TRUE(shows(frame(numbered(k)))) << "expected level " << k << "'s start";
}

// From the play screen of numbered level k: Right, Right, the won page.
void wins_numbered(int k)
{
    Image rest = frame(numbered(k), first_rest(k));
    ASSERT_TRUE(move(XK_Right, frame(numbered(k)), rest));
    ASSERT_TRUE(move(XK_Right, rest));
    ASSERT_TRUE(shows("you-win.jpg"));
}

// Backspace on a page or the play screen, then the menu of the level the restart cycle loads.
void backspace_to_menu()
{
    tap(XK_BackSpace);
    ASSERT_TRUE(shows("meniu.jpg"));
}

// Two screens that must be told apart, or a test cannot say which it sees.
void differ(const Image& a, const Image& b)
{
    ASSERT_FALSE(a.empty()) << a.name;
    ASSERT_FALSE(b.empty()) << b.name;
    ASSERT_FALSE(alike(a, b)) << a.name << " looks like " << b.name;
}

// --- the road of one level -----------------------------------------------------------

// The exit overlaps the box's top-left; an obstacle one pixel below the box's line is slid
// over, one off the way is only drawn, and the box rests on the last one's corner, 601 pixels
// on: a prime, so a box that moved more than a pixel a frame would slide past it.
const Level road = {{100, 300, 25, 25}, {{300, 301, 25, 25}, {400, 150, 40, 40}, {701, 300, 30, 30}}, {90, 290, 20, 20}};

using Road = E2e;

TEST_F(Road, DrawsTheLevelSlidesPixelByPixelAndRestsOnTheCorner)
{
    ASSERT_TRUE(start_game({.files = {{"nivel1.in", road.text()}}}));
    Image start = frame(road);
    ASSERT_TRUE(same(box_seen(start), road.box)) << "joker.jpg holds the box's colour: " << str(box_seen(start));
    ASSERT_NO_FATAL_FAILURE(differ(start, picture("joker.jpg")));
    ASSERT_TRUE(open_play());
    ASSERT_TRUE(shows(start));
    // The very colours, not just near ones: the box, the exit over the box, an obstacle.
    EXPECT_EQ(pixel(120, 320), box_colour);
    EXPECT_EQ(pixel(112, 312), box_colour);
    EXPECT_EQ(pixel(100, 300), exit_colour);
    EXPECT_EQ(pixel(109, 309), exit_colour);
    EXPECT_EQ(pixel(95, 295), exit_colour);
    EXPECT_EQ(pixel(439, 189), obstacle_colour);
    EXPECT_EQ(pixel(324, 325), obstacle_colour);
    EXPECT_TRUE(keeps(start, 25));

    const Area rest = at(road, 701, 300);
    press(XK_Right);
    std::set<int> between;
    int last = road.box.x;
    bool rested = false;
    std::string fault;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!rested && fault.empty() && std::chrono::steady_clock::now() < deadline) {
        Image seen = grab();
        if (seen.empty())
            continue;
        Area b = box_seen(seen);
        if (b.y != 300 || b.w != 25 || b.h != 25 || b.x < last || b.x > rest.x)
            fault = "the box is seen at " + str(b) + " after x " + std::to_string(last) +
                    "; it should slide right along y 300 from x 100 to its rest at x 701";
        else if (!alike(seen, frame(road, b)))
            fault = "the frame with the box at " + str(b) + " is not the level drawn with the box there";
        else if (b.x == rest.x)
            rested = true;
        else if (b.x > road.box.x)
            between.insert(b.x);
        last = b.x;
    }
    release(XK_Right);
    ASSERT_EQ(fault, "");
    ASSERT_TRUE(rested) << "the box did not reach " << str(rest) << "; last seen at x " << last;
    // Reads come far slower than frames; still, a slide of 601 frames must be caught on its way.
    EXPECT_GE(between.size(), 3u) << "the box was seen at only " << between.size() << " places between start and rest";
    RecordProperty("places_seen_on_the_slide", static_cast<int>(between.size()));
    EXPECT_EQ(pixel(701, 300), box_colour);
    EXPECT_EQ(pixel(728, 328), obstacle_colour);
    EXPECT_TRUE(keeps(frame(road, rest), 25));
}

// --- losing --------------------------------------------------------------------------

struct Step {
    KeySym arrow;
    std::optional<Area> rest; // where the box comes to rest; none for the move that ends the level
};

// From the level's start frame, each arrow in turn, waiting for its resting frame where it has one.
void play_steps(const Level& level, const Image& start, const std::vector<Step>& steps)
{
    if (steps.empty())
        return;
    ASSERT_TRUE(shows(start));
    Image now = start;
    for (const Step& s : steps) {
        std::optional<Image> rest;
        if (s.rest)
            rest = frame(level, s.rest);
        ASSERT_TRUE(move(s.arrow, now, rest));
        if (rest)
            now = *rest;
    }
}

// A level played to its end, won or lost.
struct Ending {
    const char* name;
    Level level;
    std::vector<Step> steps; // none: ended on the first frame
    int at;                  // the level it is played as, reached by skipping the ones before
};

// No obstacle: every arrow slides the box to a loss line.
const Level field = {{300, 300, 25, 25}, {}, {600, 100, 30, 30}};
const Level turn = {{100, 300, 25, 25}, {{400, 300, 25, 25}}, {600, 100, 30, 30}};

const Ending losses[] = {
    {"left_to_x_0", field, {{XK_Left, {}}}, 1},
    {"up_to_y_0", field, {{XK_Up, {}}}, 1},
    {"right_to_x_775", field, {{XK_Right, {}}}, 1},
    {"down_to_y_575", field, {{XK_Down, {}}}, 1},
    {"up_after_resting_on_an_obstacle", turn, {{XK_Right, Area{400, 300, 25, 25}}, {XK_Up, {}}}, 1},
    {"on_level_3", turn, {{XK_Right, Area{400, 300, 25, 25}}, {XK_Down, {}}}, 3},
    {"start_on_x_775", {{775, 300, 25, 25}, {{400, 300, 25, 25}}, {600, 100, 30, 30}}, {}, 1},
    {"start_on_y_0", {{300, 0, 25, 25}, {{400, 300, 25, 25}}, {600, 100, 30, 30}}, {}, 1},
    {"start_on_y_575_on_level_3", {{300, 575, 25, 25}, {}, {600, 100, 30, 30}}, {}, 3},
    // The box comes to rest there and is lost in the same frame.
    {"resting_on_an_obstacle_on_x_0", {{300, 300, 25, 25}, {{0, 300, 25, 25}}, {600, 100, 30, 30}}, {{XK_Left, {}}}, 1},
};

class Lose : public E2e, public ::testing::WithParamInterface<Ending> {};

// Lost, Backspace, and the same level again from its file: twice, so that a level counter
// that drifts shows too.
TEST_P(Lose, ShowsTheLostPageAndBackspaceReplaysTheLevel)
{
    const Ending& c = GetParam();
    ASSERT_TRUE(start_game(numbered_game({{level_file(c.at), c.level.text()}})));
    Image start = frame(c.level);
    ASSERT_NO_FATAL_FAILURE(differ(start, frame(numbered(c.at + 1))));
    ASSERT_NO_FATAL_FAILURE(differ(picture("you-lost.jpg"), picture("you-win.jpg")));
    for (int k = 1; k < c.at; k++) {
        ASSERT_NO_FATAL_FAILURE(plays_numbered(k));
        ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
    }
    for (int round = 1; round <= 2; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(open_play());
        ASSERT_NO_FATAL_FAILURE(play_steps(c.level, start, c.steps));
        ASSERT_TRUE(shows("you-lost.jpg"));
        EXPECT_TRUE(keeps(picture("you-lost.jpg")));
        ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
    }
    // The same level a third time, and still a fresh start.
    ASSERT_TRUE(open_play());
    if (c.steps.empty()) {
        EXPECT_TRUE(shows("you-lost.jpg"));
    } else {
        EXPECT_TRUE(shows(start));
        EXPECT_TRUE(keeps(start));
    }
}

INSTANTIATE_TEST_SUITE_P(Play, Lose, ::testing::ValuesIn(losses),
                         [](const auto& test) { return std::string(test.param.name); });

// --- winning where losing or resting might come first ---------------------------------

const Ending wins[] = {
    {"exit_on_x_0", {{300, 300, 25, 25}, {}, {0, 300, 30, 30}}, {{XK_Left, {}}}, 1},
    {"exit_on_y_575", {{300, 300, 25, 25}, {{300, 100, 25, 25}}, {300, 575, 25, 25}}, {{XK_Down, {}}}, 1},
    {"exit_on_an_obstacle_corner", {{100, 300, 25, 25}, {{400, 300, 25, 25}}, {400, 300, 30, 30}}, {{XK_Right, {}}}, 1},
    // Over an obstacle's body to another's corner, then up into the exit's body to its corner.
    {"after_a_turn",
     {{100, 300, 25, 25}, {{300, 295, 25, 25}, {500, 300, 25, 25}}, {500, 150, 30, 30}},
     {{XK_Right, Area{500, 300, 25, 25}}, {XK_Up, {}}}, 1},
    {"start_on_the_exit", {{300, 300, 25, 25}, {{400, 300, 25, 25}}, {300, 300, 30, 30}}, {}, 1},
    {"start_on_the_exit_on_level_3", {{300, 300, 25, 25}, {}, {300, 300, 30, 30}}, {}, 3},
};

class Win : public E2e, public ::testing::WithParamInterface<Ending> {};

// Won, Backspace, and the next level.
TEST_P(Win, ShowsTheWonPageAndBackspaceLeadsToTheNextLevel)
{
    const Ending& c = GetParam();
    ASSERT_TRUE(start_game(numbered_game({{level_file(c.at), c.level.text()}})));
    ASSERT_NO_FATAL_FAILURE(differ(picture("you-lost.jpg"), picture("you-win.jpg")));
    for (int k = 1; k < c.at; k++) {
        ASSERT_NO_FATAL_FAILURE(plays_numbered(k));
        ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
    }
    ASSERT_TRUE(open_play());
    ASSERT_NO_FATAL_FAILURE(play_steps(c.level, frame(c.level), c.steps));
    ASSERT_TRUE(shows("you-win.jpg"));
    EXPECT_TRUE(keeps(picture("you-win.jpg")));
    ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
    ASSERT_NO_FATAL_FAILURE(plays_numbered(c.at + 1));
}

INSTANTIATE_TEST_SUITE_P(Play, Win, ::testing::ValuesIn(wins),
                         [](const auto& test) { return std::string(test.param.name); });

// --- where Backspace leads -----------------------------------------------------------

struct Path {
    const char* name;
    std::function<void()> walk; // from the first menu to a menu
    int lands_on;               // the level that menu belongs to
};

const Path paths[] = {
    {"backspace_on_a_still_box", [] {
         ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
         ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
     }, 2},
    {"backspace_while_sliding", [] {
         ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
         press(XK_Right);
         Area b;
         bool sliding = wait_until([&] {
             b = box_seen(grab());
             return b.x > 100;
         });
         ASSERT_TRUE(sliding);
         ASSERT_LT(b.x, 600) << "the box went too far before Backspace could be pressed";
         tap(XK_BackSpace);
         release(XK_Right);
         ASSERT_TRUE(shows("meniu.jpg"));
     }, 2},
    {"won_level_1", [] {
         ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
         ASSERT_NO_FATAL_FAILURE(wins_numbered(1));
         ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
     }, 2},
    {"help_from_level_1", [] {
         ASSERT_TRUE(shows("meniu.jpg"));
         tap(XK_h);
         ASSERT_TRUE(shows("help.jpg"));
         ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
     }, 2},
    {"help_from_level_3", [] {
         for (int k = 1; k <= 2; k++) {
             ASSERT_NO_FATAL_FAILURE(plays_numbered(k));
             ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
         }
         tap(XK_h);
         ASSERT_TRUE(shows("help.jpg"));
         ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
     }, 4},
    {"won_level_9_after_skipping_1_to_8", [] {
         for (int k = 1; k <= 8; k++) {
             ASSERT_NO_FATAL_FAILURE(plays_numbered(k));
             ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
         }
         ASSERT_NO_FATAL_FAILURE(plays_numbered(9));
         ASSERT_NO_FATAL_FAILURE(wins_numbered(9));
         ASSERT_NO_FATAL_FAILURE(backspace_to_menu());
     }, 1},
};

class Backspace : public E2e, public ::testing::WithParamInterface<Path> {};

TEST_P(Backspace, LeadsToTheLevelItShould)
{
    ASSERT_TRUE(start_game(numbered_game()));
    ASSERT_NO_FATAL_FAILURE(differ(picture("you-win.jpg"), picture("help.jpg")));
    ASSERT_NO_FATAL_FAILURE(GetParam().walk());
    int k = GetParam().lands_on;
    ASSERT_NO_FATAL_FAILURE(plays_numbered(k));
    // Played to the end as well: it is that level, not just its picture.
    ASSERT_NO_FATAL_FAILURE(wins_numbered(k));
}

INSTANTIATE_TEST_SUITE_P(Play, Backspace, ::testing::ValuesIn(paths),
                         [](const auto& test) { return std::string(test.param.name); });

// --- keys that must change nothing ---------------------------------------------------

// Right from the start rests on a, Down from a on b, Down from the start on c.
const Level keys = {{100, 100, 25, 25}, {{500, 100, 25, 25}, {500, 400, 25, 25}, {100, 400, 25, 25}}, {700, 500, 30, 30}};
const Area on_a = {500, 100, 25, 25}, on_b = {500, 400, 25, 25}, on_c = {100, 400, 25, 25};

struct Idle {
    const char* name;
    // From the menu; ends with the box still, where `then` starts from.
    std::function<void()> act;
    Area then;
};

const Idle idles[] = {
    {"no_key_pressed", [] {
         ASSERT_TRUE(open_play());
         ASSERT_TRUE(shows(frame(keys)));
         EXPECT_TRUE(keeps(frame(keys), 40));
     }, keys.box},
    // Held since the menu, so that the play screen gets a release with no press before it.
    {"arrow_released_before_the_first_move", [] {
         ASSERT_TRUE(shows("meniu.jpg"));
         press(XK_Right);
         ASSERT_TRUE(open_play());
         ASSERT_TRUE(shows(frame(keys)));
         release(XK_Right);
         EXPECT_TRUE(keeps(frame(keys), 25));
     }, keys.box},
    {"arrow_released_at_rest", [] {
         ASSERT_TRUE(open_play());
         ASSERT_TRUE(shows(frame(keys)));
         press(XK_Right);
         ASSERT_TRUE(shows(frame(keys, on_a)));
         release(XK_Right);
         EXPECT_TRUE(keeps(frame(keys, on_a), 25));
     }, on_a},
    {"arrows_pressed_and_released_while_sliding", [] {
         ASSERT_TRUE(open_play());
         ASSERT_TRUE(shows(frame(keys)));
         press(XK_Right);
         Area b;
         ASSERT_TRUE(wait_until([&] {
             b = box_seen(grab());
             return b.x > 100;
         }));
         for (KeySym k : {XK_Up, XK_Down, XK_Left})
             tap(k);
         release(XK_Right);
         ASSERT_LT(box_seen(grab()).x, 450) << "the box came near its rest before the arrows were all sent";
         ASSERT_TRUE(shows(frame(keys, on_a)));
         EXPECT_TRUE(keeps(frame(keys, on_a), 25));
     }, on_a},
};

class StillBox : public E2e, public ::testing::WithParamInterface<Idle> {};

// The box stays, and the arrow that should move it next still does.
TEST_P(StillBox, StaysAndTheNextArrowStillSteers)
{
    ASSERT_TRUE(start_game({.files = {{"nivel1.in", keys.text()}}}));
    ASSERT_NO_FATAL_FAILURE(GetParam().act());
    Area from = GetParam().then;
    Area to = same(from, on_a) ? on_b : on_c;
    EXPECT_TRUE(move(XK_Down, frame(keys, from), frame(keys, to)));
}

INSTANTIATE_TEST_SUITE_P(Play, StillBox, ::testing::ValuesIn(idles),
                         [](const auto& test) { return std::string(test.param.name); });

// --- every way out -------------------------------------------------------------------

struct Screen {
    const char* name;
    std::function<void()> reach; // from the first menu of numbered levels
};

const Screen screens[] = {
    {"play_still", [] { ASSERT_NO_FATAL_FAILURE(plays_numbered(1)); }},
    {"play_sliding", [] {
         ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
         // Held: the end comes while the box slides, with the arrow still down.
         press(XK_Right);
         ASSERT_TRUE(wait_until([] { return box_seen(grab()).x > 100; }));
     }},
    {"won", [] {
         ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
         ASSERT_NO_FATAL_FAILURE(wins_numbered(1));
     }},
    {"lost", [] {
         ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
         ASSERT_TRUE(move(XK_Left, frame(numbered(1))));
         ASSERT_TRUE(shows("you-lost.jpg"));
     }},
};

struct Way {
    const char* name;
    std::function<void()> act;
};

const Way ways[] = {
    {"escape", [] { press(XK_Escape); }},
    {"window_closed", close_window},
    {"sigterm", terminate_game},
};

class Leave : public E2e, public ::testing::WithParamInterface<std::tuple<Screen, Way>> {};

TEST_P(Leave, EndsWithStatusZero)
{
    ASSERT_TRUE(start_game(numbered_game()));
    ASSERT_NO_FATAL_FAILURE(std::get<0>(GetParam()).reach());
    std::get<1>(GetParam()).act();
    EXPECT_EQ(wait_exit(), 0) << game_stderr();
    EXPECT_EQ(game_stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, Leave, ::testing::Combine(::testing::ValuesIn(screens), ::testing::ValuesIn(ways)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
                         });

// --- pictures missing ----------------------------------------------------------------

using MissingPicture = E2e;

// Nothing clears the window, so every frame's box stays where it was drawn, over the menu
// that went dark when 'p' was pressed.
TEST_F(MissingPicture, WithoutTheBackgroundTheBoxLeavesATrail)
{
    ASSERT_TRUE(start_game({.omit = {"joker.jpg"}, .files = {{"nivel1.in", keys.text()}}}));
    Image ground = solid("the darkened menu", 800, 600, 0x000000);
    ASSERT_TRUE(open_play());
    Image start = frame(keys, {}, ground);
    ASSERT_TRUE(shows(start));
    EXPECT_TRUE(keeps(start));

    paint(ground, {100, 100, 425, 25}, box_colour);
    ground.name = "a trail from (100, 100) to (500, 100)";
    Image a = frame(keys, on_a, ground);
    ASSERT_TRUE(move(XK_Right, start, a));
    EXPECT_EQ(pixel(300, 112), box_colour);

    paint(ground, {500, 100, 25, 325}, box_colour);
    ground.name = "a trail on to (500, 400)";
    Image b = frame(keys, on_b, ground);
    ASSERT_TRUE(move(XK_Down, a, b));
    EXPECT_EQ(pixel(512, 250), box_colour);
    EXPECT_TRUE(keeps(b));
}

struct Missing {
    const char* name;
    const char* picture;
    KeySym arrow;      // the arrow that ends numbered level 1 after the first Right (or at once for Left)
    int last_x;        // where the last play frame shows the box
    KeySym then;       // Backspace or Escape
    int lands_on;      // for Backspace: the level that follows
};

const Missing missing[] = {
    {"won_backspace", "you-win.jpg", XK_Right, 739, XK_BackSpace, 2},
    {"won_escape", "you-win.jpg", XK_Right, 739, XK_Escape, 0},
    {"lost_backspace", "you-lost.jpg", XK_Left, 1, XK_BackSpace, 1},
    {"lost_escape", "you-lost.jpg", XK_Left, 1, XK_Escape, 0},
};

class MissingPage : public E2e, public ::testing::WithParamInterface<Missing> {};

// The outcome page draws nothing, so the last play frame stays: the box one pixel short of
// where the level ended, since that final position is never drawn.
TEST_P(MissingPage, KeepsTheLastPlayFrameAndStillAnswers)
{
    const Missing& c = GetParam();
    ASSERT_TRUE(start_game(numbered_game({}, {c.picture})));
    ASSERT_NO_FATAL_FAILURE(plays_numbered(1));
    Image before = frame(numbered(1));
    if (c.arrow == XK_Right) {
        Image rest = frame(numbered(1), first_rest(1));
        ASSERT_TRUE(move(XK_Right, before, rest));
        before = rest;
    }
    ASSERT_TRUE(move(c.arrow, before));
    Image last = frame(numbered(1), at(numbered(1), c.last_x, numbered(1).box.y));
    ASSERT_TRUE(shows(last));
    EXPECT_TRUE(keeps(last, 25));
    tap(c.then);
    if (c.then == XK_Escape) {
        EXPECT_EQ(wait_exit(), 0);
        return;
    }
    ASSERT_TRUE(shows("meniu.jpg"));
    ASSERT_NO_FATAL_FAILURE(plays_numbered(c.lands_on));
}

INSTANTIATE_TEST_SUITE_P(Play, MissingPage, ::testing::ValuesIn(missing),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
