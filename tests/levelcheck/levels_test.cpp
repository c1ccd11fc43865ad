// The nine levels the game ships: each can be won, they never get easier, and each has its traps.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "explore.h"
#include "level.h"
#include "process.h"

namespace {

std::string level_name(int k)
{
    return "nivel" + std::to_string(k) + ".in";
}

struct Verdict {
    bool seen = false;
    int moves = 0, first_moves_lost = 0, wrong_turns = 0;
};

TEST(ShippedLevels, LevelcheckFindsEachWinnableAndNoEasierThanTheLast)
{
    std::vector<std::string> arguments;
    for (int k = 1; k <= 9; k++)
        arguments.push_back(level_name(k));
    RunResult r = run_levelcheck(arguments, SLIDEBOX_DATA);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");

    const std::regex line(R"(^(nivel\d\.in): winnable in (\d+) moves?: [A-Za-z ]+; \d+ resting places? reachable; )"
                           R"((\d) of 4 first moves lose at once; (\d+) wrong turns? along the way$)");
    Verdict v[10];
    std::istringstream out(r.out);
    for (std::string l; std::getline(out, l);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << "not a winnable verdict: " << l;
        int k = m[1].str()[5] - '0';
        v[k].seen = true;
        v[k].moves = std::stoi(m[2]);
        v[k].first_moves_lost = std::stoi(m[3]);
        v[k].wrong_turns = std::stoi(m[4]);
    }
    for (int k = 1; k <= 9; k++) {
        ASSERT_TRUE(v[k].seen) << level_name(k) << " has no verdict line:\n" << r.out << r.err;
        std::cout << level_name(k) << ": shortest win " << v[k].moves << " moves\n";
        RecordProperty(level_name(k), v[k].moves);
        EXPECT_GE(v[k].first_moves_lost, 1) << level_name(k) << " has no first move that loses at once";
        EXPECT_GE(v[k].wrong_turns, 1) << level_name(k) << " has no wrong turn on its way";
        if (k > 1) {
            EXPECT_GE(v[k].moves, v[k - 1].moves) << level_name(k) << " is shorter than " << level_name(k - 1);
        }
    }
    EXPECT_EQ(v[1].moves, 2);
    EXPECT_GE(v[9].moves, 9);
}

// Every piece of a level: the box, then the obstacles, then the exit.
std::vector<SDL_Rect> pieces(int k)
{
    FileRead f = read_level_file(std::string(SLIDEBOX_DATA) + "/" + level_name(k));
    EXPECT_TRUE(f.opened) << level_name(k);
    EXPECT_EQ(f.taken, f.needed) << level_name(k) << " is read only in part";
    EXPECT_LE(f.written, 20) << level_name(k);
    EXPECT_EQ(f.trailing_line, 0) << level_name(k) << " holds text the game never reads";
    std::vector<SDL_Rect> p{patrat};
    for (int i = 1; i <= n; i++)
        p.push_back(obstacol[i]);
    p.push_back(iesire);
    return p;
}

TEST(ShippedLevels, PiecesAreWholeSquaresInsideTheWindowOnDistinctPlaces)
{
    for (int k = 1; k <= 9; k++) {
        std::vector<SDL_Rect> p = pieces(k);
        EXPECT_GE(p.size(), 3u) << level_name(k) << " has no obstacle";
        std::set<std::pair<int, int>> corners;
        for (const SDL_Rect& r : p) {
            EXPECT_EQ(r.w, 25) << level_name(k);
            EXPECT_EQ(r.h, 25) << level_name(k);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 800 && r.y + r.h <= 600)
                << level_name(k) << ": " << r.x << " " << r.y << " reaches out of the window";
            corners.insert({r.x, r.y});
        }
        EXPECT_EQ(corners.size(), p.size()) << level_name(k) << " puts two pieces on one corner";
    }
}

// Two levels are alike when, as they stand or mirrored left to right, top to bottom or both,
// half or more of their pieces sit on the same places with the same roles.
TEST(ShippedLevels, NoTwoLevelsAlike)
{
    std::vector<std::vector<SDL_Rect>> all(10);
    for (int k = 1; k <= 9; k++)
        all[k] = pieces(k);
    auto mirror = [](const std::vector<SDL_Rect>& p, bool sx, bool sy) {
        std::vector<SDL_Rect> q = p;
        for (SDL_Rect& r : q) {
            if (sx)
                r.x = Sint16(800 - r.w - r.x);
            if (sy)
                r.y = Sint16(600 - r.h - r.y);
        }
        return q;
    };
    auto shared = [](const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
        int c = 0;
        if (a.front().x == b.front().x && a.front().y == b.front().y)
            c++;
        if (a.back().x == b.back().x && a.back().y == b.back().y)
            c++;
        std::set<std::pair<int, int>> oa, ob;
        for (size_t i = 1; i + 1 < a.size(); i++)
            oa.insert({a[i].x, a[i].y});
        for (size_t i = 1; i + 1 < b.size(); i++)
            ob.insert({b[i].x, b[i].y});
        for (const auto& o : oa)
            c += int(ob.count(o));
        return c;
    };
    for (int a = 1; a <= 9; a++)
        for (int b = a + 1; b <= 9; b++)
            for (int m = 0; m < 4; m++) {
                std::vector<SDL_Rect> q = mirror(all[b], m & 1, m & 2);
                int c = shared(all[a], q);
                size_t smaller = std::min(all[a].size(), q.size());
                EXPECT_LT(2 * c, int(smaller)) << level_name(a) << " and " << level_name(b) << (m ? " mirrored" : "") << " share " << c
                                               << " pieces";
            }
}

} // namespace
