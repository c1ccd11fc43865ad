// The level reader against small level files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "level.h"

namespace {

bool operator==(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string arata(const SDL_Rect& r)
{
    return "{" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h) + "}";
}

// A recognisable level state to read over: every field that a file leaves alone keeps it.
const SDL_Rect vechi_patrat{11, 12, 13, 14};
const SDL_Rect vechi_iesire{21, 22, 23, 24};

SDL_Rect vechi_obstacol(int k)
{
    return SDL_Rect{Sint16(500 + k), Sint16(300 + k), 7, 9};
}

void umple_vechi()
{
    n = 3;
    patrat = vechi_patrat;
    iesire = vechi_iesire;
    for (int k = 0; k <= 20; k++)
        obstacol[k] = vechi_obstacol(k);
}

struct Caz {
    const char* nume;
    std::string fisier;
    int n;
    SDL_Rect patrat;
    std::vector<SDL_Rect> obstacole;  // entries 1.. as the reader must leave them
    SDL_Rect iesire;
    int citite;
    long long cerute;
};

std::string numere(int count)
{
    std::string s = std::to_string(count) + "\n100 100 25 25\n";
    for (int k = 1; k <= count; k++)
        s += std::to_string(25 * k) + " 50 25 25\n";
    return s + "400 300 25 25\n";
}

std::vector<SDL_Rect> rand_de_obstacole(int count)
{
    std::vector<SDL_Rect> v;
    for (int k = 1; k <= count; k++)
        v.push_back({Sint16(25 * k), 50, 25, 25});
    return v;
}

std::vector<SDL_Rect> cu_vechi(std::vector<SDL_Rect> v)
{
    for (int k = v.size() + 1; k <= 20; k++)
        v.push_back(vechi_obstacol(k));
    return v;
}

const SDL_Rect P{100, 100, 25, 25}, O{400, 100, 25, 25}, E{400, 300, 25, 25};

void PrintTo(const Caz& c, std::ostream* os)
{
    *os << c.nume;
}

const Caz cazuri[] = {
    {"one_line", "1 100 100 25 25 400 100 25 25 400 300 25 25", 1, P, {O}, E, 13, 13},
    {"one_number_per_line", "1\n100\n100\n25\n25\n400\n100\n25\n25\n400\n300\n25\n25\n", 1, P, {O}, E, 13, 13},
    {"tabs_and_blank_lines", "\t1\n\n100\t100 25\t25\r\n400 100 25 25\n\n400 300 25 25", 1, P, {O}, E, 13, 13},
    {"twenty_obstacles", numere(20), 20, P, rand_de_obstacole(20), E, 89, 89},
    {"count_above_twenty_keeps_the_first_twenty", numere(23), 20, P, rand_de_obstacole(20), E, 101, 101},
    {"ends_after_the_box", "2\n100 100 25 25\n", 2, P, cu_vechi({}), vechi_iesire, 5, 17},
    {"ends_inside_an_obstacle", "1 100 100 25 25 400 100", 1, P, cu_vechi({{400, 100, 7, 9}}), vechi_iesire, 7, 13},
    {"non_number_stops_reading", "1 100 100 25 25 400 abc 25 25 400 300 25 25", 1, P,
     cu_vechi({{400, 0, 7, 9}}), vechi_iesire, 6, 13},
    {"x_out_of_range_stops_reading", "1 100 100 25 25 400 100 25 25 40000 300 25 25", 1, P, {O},
     {32767, 22, 23, 24}, 9, 13},
    {"w_above_65535_stops_reading", "1 100 100 65536 25 400 100 25 25 400 300 25 25", 1,
     {100, 100, 65535, 14}, cu_vechi({}), vechi_iesire, 3, 13},
    {"minus_w_and_h_wrap", "0 100 100 -1 -25 400 300 25 -65535", 0, {100, 100, 65535, 65511}, cu_vechi({}),
     {400, 300, 25, 1}, 9, 9},
    {"negative_count_means_no_obstacles", "-4 100 100 25 25 400 300 25 25", -4, P, cu_vechi({}), E, 9, 9},
    {"nothing_after_the_exit_is_read", "0 100 100 25 25 400 300 25 25 1 2 3 4 junk", 0, P, cu_vechi({}), E, 9, 9},
    {"empty_file_changes_nothing", "", 3, vechi_patrat, cu_vechi({}), vechi_iesire, 0, 1},
    {"count_not_a_number", "many 100 100 25 25", 0, vechi_patrat, cu_vechi({}), vechi_iesire, 0, 1},
};

class Reader : public testing::TestWithParam<Caz> {};

TEST_P(Reader, ReadsWhatTheFileSaysAndKeepsTheRest)
{
    const Caz& c = GetParam();
    umple_vechi();
    std::istringstream fin(c.fisier);
    long long cerute = -7;
    EXPECT_EQ(citeste(fin, &cerute), c.citite);
    EXPECT_EQ(cerute, c.cerute);
    EXPECT_EQ(n, c.n);
    EXPECT_TRUE(patrat == c.patrat) << arata(patrat);
    EXPECT_TRUE(iesire == c.iesire) << arata(iesire);
    for (size_t k = 1; k <= c.obstacole.size(); k++)
        EXPECT_TRUE(obstacol[k] == c.obstacole[k - 1]) << "obstacol[" << k << "] = " << arata(obstacol[k]);
    // entry 0 is never a level's
    EXPECT_TRUE(obstacol[0] == vechi_obstacol(0));
}

INSTANTIATE_TEST_SUITE_P(LevelFiles, Reader, testing::ValuesIn(cazuri),
                         [](const auto& info) { return std::string(info.param.nume); });

TEST(Reader, ACountOfAMillionNeverStoresPastTheTable)
{
    umple_vechi();
    std::string s = "1000000 100 100 25 25";
    for (int k = 0; k < 30; k++)
        s += " 7 7 7 7";
    std::istringstream fin(s);
    long long cerute = 0;
    EXPECT_EQ(citeste(fin, &cerute), 5 + 30 * 4);
    EXPECT_EQ(cerute, 1 + 4 * (2 + 1000000LL));
    EXPECT_EQ(n, 20);
    for (int k = 1; k <= 20; k++)
        EXPECT_TRUE(obstacol[k] == (SDL_Rect{7, 7, 7, 7}));
    EXPECT_TRUE(iesire == vechi_iesire);
}

TEST(Reader, ACountTooBigForAnIntIsStillKeptInsideTheTable)
{
    umple_vechi();
    std::istringstream fin("99999999999 100 100 25 25");
    EXPECT_EQ(citeste(fin), 0);
    EXPECT_LE(n, 20);
    EXPECT_TRUE(patrat == vechi_patrat);
}

// citire works in the working directory, as the game does.
class LevelFile : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/slidebox-level-XXXXXX";
        dir = mkdtemp(tmpl);
        vechi = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        std::filesystem::current_path(vechi);
        std::filesystem::remove_all(dir);
    }
    void scrie(const std::string& nume, const std::string& continut)
    {
        std::ofstream(nume) << continut;
    }
    std::filesystem::path dir, vechi;
};

TEST_F(LevelFile, ReadsTheFileOfTheCurrentLevel)
{
    scrie("nivel7.in", "1 100 100 25 25 400 100 25 25 400 300 25 25");
    scrie("nivel1.in", "0 1 1 1 1 2 2 2 2");
    umple_vechi();
    nivel = 7;
    citire();
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(patrat == P);
    EXPECT_TRUE(obstacol[1] == O);
    EXPECT_TRUE(iesire == E);
}

TEST_F(LevelFile, AMissingFileChangesNothing)
{
    umple_vechi();
    nivel = 4;
    citire();
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(patrat == vechi_patrat);
    EXPECT_TRUE(iesire == vechi_iesire);
    EXPECT_TRUE(obstacol[1] == vechi_obstacol(1));
}

TEST_F(LevelFile, ADirectoryInPlaceOfTheFileChangesNothing)
{
    std::filesystem::create_directory("nivel2.in");
    umple_vechi();
    nivel = 2;
    citire();
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(patrat == vechi_patrat);
}

}  // namespace
