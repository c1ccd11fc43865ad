// The nine levels the game ships, won one after another in one game along the shortest ways
// the level exploration finds, and level 1 again after level 9.
#include "frames.h"

#include <chrono>

#include "levelcheck.h"

namespace {

// The X key for one of the exploration's arrows, by way of the SDL key the game steers with.
KeySym x_arrow(int arrow)
{
    switch (arrow_key(arrow)) {
    case SDLK_UP: return XK_Up;
    case SDLK_LEFT: return XK_Left;
    case SDLK_DOWN: return XK_Down;
    case SDLK_RIGHT: return XK_Right;
    default: return 0;
    }
}

Area area(const SDL_Rect& r)
{
    return {r.x, r.y, r.w, r.h};
}

// The level in the game's working directory, and its shortest win.
struct Known {
    Level level;
    Exploration way;
};

void know(int k, Known& out)
{
    std::string path = work_dir() + "/" + level_file(k);
    std::optional<Level> l = read_level(path);
    ASSERT_TRUE(l) << path << " is missing or read only in part";
    out.level = *l;
    // Explores the level the reader just left.
    out.way = explore();
    ASSERT_EQ(out.way.start, Continue) << level_file(k) << " ends on its first frame";
    ASSERT_TRUE(out.way.winnable) << level_file(k) << " cannot be won";
    ASSERT_EQ(out.way.solution.size(), out.way.solution_places.size() + 1);
}

// From the menu: the start frame, then every arrow of the shortest way, each but the last
// ending with the box at rest where the exploration says, the last on the won page.
void win(int k, const Known& known)
{
    const Level& level = known.level;
    Image now = frame(level);
    ASSERT_TRUE(same(box_seen(now), level.box)) << "joker.jpg holds the box's colour";
    ASSERT_TRUE(open_play());
    ASSERT_TRUE(shows(now)) << level_file(k) << "'s start";
    const std::vector<int>& solution = known.way.solution;
    for (size_t i = 0; i < solution.size(); i++) {
        std::optional<Image> rest;
        if (i < known.way.solution_places.size())
            rest = frame(level, area(known.way.places[known.way.solution_places[i]].patrat));
        ASSERT_TRUE(move(x_arrow(solution[i]), now, rest))
            << level_file(k) << ", arrow " << i + 1 << " of " << solution.size() << ": " << arrow_name(solution[i]);
        if (rest)
            now = *rest;
    }
    ASSERT_TRUE(shows("you-win.jpg")) << level_file(k) << " after its last arrow";
}

using Shipped = E2e;

TEST_F(Shipped, EveryLevelWonInOrderInOneGameThenLevelOneAgain)
{
    ASSERT_TRUE(start_game());
    Known levels[10];
    for (int k = 1; k <= 9; k++)
        ASSERT_NO_FATAL_FAILURE(know(k, levels[k]));
    // Each level's start must differ from the one before, or a level that repeats goes unseen.
    for (int k = 2; k <= 9; k++)
        ASSERT_FALSE(alike(frame(levels[k].level), frame(levels[k - 1].level))) << level_file(k);
    ASSERT_FALSE(alike(picture("you-win.jpg"), picture("meniu.jpg")));

    for (int k = 1; k <= 9; k++) {
        auto begun = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(win(k, levels[k]));
        tap(XK_BackSpace);
        ASSERT_TRUE(shows("meniu.jpg")) << "after winning " << level_file(k);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
        RecordProperty(level_file(k) + "_seconds", std::to_string(took.count()));
    }
    // After level 9 the game is back at level 1: it shows and plays as level 1.
    ASSERT_NO_FATAL_FAILURE(win(1, levels[1]));
    tap(XK_Escape);
    EXPECT_EQ(wait_exit(), 0);
}

} // namespace
