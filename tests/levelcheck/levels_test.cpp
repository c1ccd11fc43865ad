// The nine levels the game ships, as a set: all winnable, a short first lesson, and enough of
// each idea the rules give a designer: trap first moves, bodies slid through, corners slid
// past, a long way round, and a late level that random presses rarely win; and for a player who
// reasons, forward from the start and back from the exit, real choices both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "level.h"
#include "levelcheck.h"
#include "play.h"
#include "process.h"

namespace {

std::string level_name(int k)
{
    return "nivel" + std::to_string(k) + ".in";
}

struct Seen {
    Exploration e;
    Analysis a;
    Reasoning r;
    double random_wins = 1;
};

Seen look_at(int k)
{
    Seen s;
    FileRead f = read_level_file(std::string(SLIDEBOX_DATA) + "/" + level_name(k));
    EXPECT_TRUE(f.opened && f.taken == f.needed) << level_name(k) << " is not read whole";
    s.e = explore();
    s.a = analyse(s.e);
    EXPECT_TRUE(s.a.random_wins.has_value()) << level_name(k) << ": the random player did not play it";
    s.random_wins = s.a.random_wins.value_or(1);
    EXPECT_TRUE(s.a.reasoning.has_value()) << level_name(k) << ": no reasoning measured";
    s.r = s.a.reasoning.value_or(Reasoning{});
    return s;
}

// levelcheck says every level can be won, and what it says of each shows in the test's log, so
// that a change to a level shows there too.
TEST(ShippedLevels, LevelcheckWinsEveryOne)
{
    std::vector<std::string> arguments;
    for (int k = 1; k <= 9; k++)
        arguments.push_back(level_name(k));
    RunResult r = run_levelcheck(arguments, SLIDEBOX_DATA);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    std::cout << r.out;
    for (int k = 1; k <= 9; k++)
        EXPECT_NE(r.out.find(level_name(k) + ": winnable in "), std::string::npos) << r.out;
}

TEST(ShippedLevels, MakeACurveOfIdeas)
{
    Seen s[10];
    for (int k = 1; k <= 9; k++)
        s[k] = look_at(k);
    int traps = 0, bodies = 0, near_misses = 0, long_ones = 0, hard_by_chance = 0;
    for (int k = 1; k <= 9; k++) {
        const Seen& l = s[k];
        ASSERT_TRUE(l.e.winnable && l.e.start == Continue) << level_name(k) << " cannot be played and won";
        int moves = int(l.e.solution.size());
        std::cout << level_name(k) << ": " << moves << " moves, " << l.a.trap_first_moves << " trap first moves, " << l.a.dead
                  << " dead ends, " << l.a.body_passes << " bodies and " << l.a.near_misses << " corners slid past, random arrows win "
                  << int(100 * l.random_wins + 0.5) << "%\n";
        traps += l.a.trap_first_moves > 0;
        bodies += l.a.body_passes > 0;
        near_misses += l.a.near_misses > 0;
        long_ones += moves >= 12;
        if (k >= 7 && l.random_wins <= 0.1)
            hard_by_chance++;
        EXPECT_EQ(l.a.unfair_near_misses, 0) << level_name(k) << " has a near miss under " << fair_near_miss << " px";
        EXPECT_GE(l.e.first_moves_lost + l.a.trap_first_moves, 1) << level_name(k) << "'s first move is no choice at all";
    }
    EXPECT_LE(s[1].e.solution.size(), 3u) << "level 1 is a first lesson";
    EXPECT_GE(traps, 4) << "levels with a first move into a trap";
    EXPECT_GE(bodies, 3) << "levels whose winning way slides through an obstacle's body";
    EXPECT_GE(near_misses, 1) << "levels whose winning way slides past a corner near its line";
    EXPECT_GE(long_ones, 1) << "levels of 12 moves or more";
    EXPECT_GE(hard_by_chance, 1) << "late levels that random arrows win at most one game in ten";
}

// Worked backward from the exit the way forks, a decoy among the corners sliding into the exit
// from level 4 on; traps that come close to the exit's line; blockers one move short of it; and
// in the long levels side branches each way, so that neither direction of reasoning is a chain.
TEST(ShippedLevels, AskAReasoningPlayerToWork)
{
    int decoys = 0, tempting = 0, blockers = 0, exit_on_a_loss_line = 0;
    for (int k = 1; k <= 9; k++) {
        Seen l = look_at(k);
        ASSERT_TRUE(l.e.winnable) << level_name(k);
        std::cout << level_name(k) << ": forks back from the exit at " << l.r.forks << " of " << l.r.back.size() << " moves, "
                  << l.r.decoys << " backward decoys, " << l.r.blockers.size() << " blockers, " << l.r.tempting.size()
                  << " tempting traps, extra places " << l.r.extra_forward << " forward and " << l.r.extra_backward << " backward\n";
        if (k >= 4)
            decoys += l.r.decoys > 0;
        tempting += !l.r.tempting.empty();
        blockers += !l.r.blockers.empty();
        const SDL_Rect& x = l.a.iesire;
        exit_on_a_loss_line += x.x == 0 || x.x == 775 || x.y == 0 || x.y == 575;
        if (k >= 7) {
            EXPECT_GE(l.r.extra_forward, 4) << level_name(k) << ": places weighed forward beyond the way's own";
            EXPECT_GE(l.r.extra_backward, 4) << level_name(k) << ": places weighed backward beyond the way's own";
        }
    }
    EXPECT_GE(decoys, 6) << "levels from 4 on with a backward decoy";
    EXPECT_GE(tempting, 3) << "levels with a trap that comes close to the exit's row or column";
    EXPECT_GE(blockers, 2) << "levels with a blocker";
    EXPECT_GE(exit_on_a_loss_line, 1) << "levels whose exit stands on a loss line, and wins";
}

// Every piece of a level: the box, then the obstacles, then the exit.
std::vector<SDL_Rect> pieces(int k)
{
    FileRead f = read_level_file(std::string(SLIDEBOX_DATA) + "/" + level_name(k));
    EXPECT_TRUE(f.opened) << level_name(k);
    EXPECT_EQ(f.taken, f.needed) << level_name(k) << " is read only in part";
    EXPECT_LE(f.listed, obstacle_limit) << level_name(k);
    EXPECT_EQ(f.trailing_line, 0) << level_name(k) << " holds text the game never reads";
    std::vector<SDL_Rect> p{patrat};
    for (int i = 1; i <= n; i++)
        p.push_back(obstacol[i]);
    p.push_back(iesire);
    return p;
}

std::string text_of(int k)
{
    std::string text;
    int error = 0;
    EXPECT_TRUE(read_file(std::string(SLIDEBOX_DATA) + "/" + level_name(k), text, error)) << level_name(k);
    return text;
}

// What the player must see is on screen, by the rules an author is given (fairness_text): every
// piece whole in the window, no two on one corner, no obstacle's corner under another obstacle,
// where the one grey would hide it, and wherever the box goes, not only on the shortest way, a
// corner off its line by enough to see.
TEST(ShippedLevels, KeepTheAuthorsRules)
{
    for (int k = 1; k <= 9; k++) {
        std::vector<SDL_Rect> p = pieces(k);
        EXPECT_GE(p.size(), 3u) << level_name(k) << " has no obstacle";
        EXPECT_TRUE(p.front().w == 25 && p.front().h == 25) << level_name(k) << ": the box is the usual 25 x 25";
        for (const Warning& w : fairness_text(text_of(k)))
            ADD_FAILURE() << level_name(k) << ": " << warning_words(w);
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
        if (same_corner(a.front(), b.front()))
            c++;
        if (same_corner(a.back(), b.back()))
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
