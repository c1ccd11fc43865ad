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
#include "proces.h"

namespace {

std::string fisier(int k)
{
    return "nivel" + std::to_string(k) + ".in";
}

struct Verdict {
    bool gasit = false;
    int mutari = 0, pierd_prime = 0, capcane = 0;
};

TEST(ShippedLevels, LevelcheckFindsEachWinnableAndNoEasierThanTheLast)
{
    std::vector<std::string> argumente;
    for (int k = 1; k <= 9; k++)
        argumente.push_back(fisier(k));
    Iesire r = ruleaza_levelcheck(argumente, SLIDEBOX_DATA);
    EXPECT_EQ(r.stare, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");

    const std::regex linie(R"(^(nivel\d\.in): winnable in (\d+) moves?: [A-Za-z ]+; \d+ resting places? reachable; )"
                           R"((\d) of 4 first moves lose at once; (\d+) wrong turns? along the way$)");
    Verdict v[10];
    std::istringstream out(r.out);
    for (std::string l; std::getline(out, l);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, linie)) << "not a winnable verdict: " << l;
        int k = m[1].str()[5] - '0';
        v[k].gasit = true;
        v[k].mutari = std::stoi(m[2]);
        v[k].pierd_prime = std::stoi(m[3]);
        v[k].capcane = std::stoi(m[4]);
    }
    for (int k = 1; k <= 9; k++) {
        ASSERT_TRUE(v[k].gasit) << fisier(k) << " has no verdict line:\n" << r.out << r.err;
        std::cout << fisier(k) << ": shortest win " << v[k].mutari << " moves\n";
        RecordProperty(fisier(k), v[k].mutari);
        EXPECT_GE(v[k].pierd_prime, 1) << fisier(k) << " has no first move that loses at once";
        EXPECT_GE(v[k].capcane, 1) << fisier(k) << " has no wrong turn on its way";
        if (k > 1)
            EXPECT_GE(v[k].mutari, v[k - 1].mutari) << fisier(k) << " is shorter than " << fisier(k - 1);
    }
    EXPECT_EQ(v[1].mutari, 2);
    EXPECT_GE(v[9].mutari, 9);
}

// Every piece of a level: the box, then the obstacles, then the exit.
std::vector<SDL_Rect> piese(int k)
{
    Fisier f = citeste_fisier(std::string(SLIDEBOX_DATA) + "/" + fisier(k));
    EXPECT_TRUE(f.deschis) << fisier(k);
    EXPECT_EQ(f.citite, f.cerute) << fisier(k) << " is read only in part";
    EXPECT_LE(f.scrise, 20) << fisier(k);
    EXPECT_EQ(f.rest_linie, 0) << fisier(k) << " holds text the game never reads";
    std::vector<SDL_Rect> p{patrat};
    for (int i = 1; i <= n; i++)
        p.push_back(obstacol[i]);
    p.push_back(iesire);
    return p;
}

TEST(ShippedLevels, PiecesAreWholeSquaresInsideTheWindowOnDistinctPlaces)
{
    for (int k = 1; k <= 9; k++) {
        std::vector<SDL_Rect> p = piese(k);
        EXPECT_GE(p.size(), 3u) << fisier(k) << " has no obstacle";
        std::set<std::pair<int, int>> colturi;
        for (const SDL_Rect& r : p) {
            EXPECT_EQ(r.w, 25) << fisier(k);
            EXPECT_EQ(r.h, 25) << fisier(k);
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 800 && r.y + r.h <= 600)
                << fisier(k) << ": " << r.x << " " << r.y << " reaches out of the window";
            colturi.insert({r.x, r.y});
        }
        EXPECT_EQ(colturi.size(), p.size()) << fisier(k) << " puts two pieces on one corner";
    }
}

// Two levels are alike when, as they stand or mirrored left to right, top to bottom or both,
// half or more of their pieces sit on the same places with the same roles.
TEST(ShippedLevels, NoTwoLevelsAlike)
{
    std::vector<std::vector<SDL_Rect>> toate(10);
    for (int k = 1; k <= 9; k++)
        toate[k] = piese(k);
    auto oglinda = [](const std::vector<SDL_Rect>& p, bool sx, bool sy) {
        std::vector<SDL_Rect> q = p;
        for (SDL_Rect& r : q) {
            if (sx)
                r.x = Sint16(800 - r.w - r.x);
            if (sy)
                r.y = Sint16(600 - r.h - r.y);
        }
        return q;
    };
    auto comune = [](const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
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
                std::vector<SDL_Rect> q = oglinda(toate[b], m & 1, m & 2);
                int c = comune(toate[a], q);
                size_t mai_mic = std::min(toate[a].size(), q.size());
                EXPECT_LT(2 * c, int(mai_mic)) << fisier(a) << " and " << fisier(b) << (m ? " mirrored" : "") << " share " << c
                                               << " pieces";
            }
}

} // namespace
