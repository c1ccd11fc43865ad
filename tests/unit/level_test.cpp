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

// SDL_Rect is a plain C struct with no equality of its own. Argument-dependent lookup does not
// reach into this unnamed namespace, so EXPECT_EQ could not find this operator. The tests
// therefore compare inside EXPECT_TRUE and add rect_words where the values matter.
bool operator==(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string rect_words(const SDL_Rect& r)
{
    return "{" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h) + "}";
}

// A recognisable level state to read over: every field that a file leaves alone keeps it.
const SDL_Rect old_box{11, 12, 13, 14};
// All four fields differ, so a half-read exit shows where reading stopped: {32767, 22, 23, 24}
// means only x was written.
const SDL_Rect old_exit{21, 22, 23, 24};

// The position depends on k, so an entry stored at the wrong index is noticed: entry 20 is {520,
// 320, 7, 9}. The casts are needed because braces refuse to narrow an int to Sint16.
SDL_Rect old_obstacle(int k)
{
    return SDL_Rect{Sint16(500 + k), Sint16(300 + k), 7, 9};
}

// The reader writes to globals that outlive a test, so each test calls this before reading. Entry
// 0 is filled too, to show that it stays untouched.
void fill_old()
{
    n = 3;
    patrat = old_box;
    iesire = old_exit;
    for (int k = 0; k <= 20; k++)
        obstacol[k] = old_obstacle(k);
}

struct Case {
    const char* name;
    std::string text;
    int n;
    SDL_Rect patrat;
    std::vector<SDL_Rect> obstacles;  // entries 1.. as the reader must leave them
    SDL_Rect iesire;
    // Counts only numbers read successfully. A number out of range may still change its field
    // without being counted.
    int taken;
    // One for the count, then four each for box, exit and obstacles: a count of 23 needs 1 + 4 *
    // (2 + 23) = 101. A negative count adds nothing, and an unreadable one leaves just 1.
    long long needed;
    int count; // the count as written, 0 when it cannot be read
};

std::string numbers(int count)
{
    std::string s = std::to_string(count) + "\n100 100 25 25\n";
    for (int k = 1; k <= count; k++)
        s += std::to_string(25 * k) + " 50 25 25\n";
    return s + "400 300 25 25\n";
}

// Must use the same formula as numbers(), whose obstacles it predicts.
std::vector<SDL_Rect> row_of_obstacles(int count)
{
    std::vector<SDL_Rect> v;
    for (int k = 1; k <= count; k++)
        v.push_back({Sint16(25 * k), 50, 25, 25});
    return v;
}

// Pads the expected entries up to 20 with the old values, so a case also catches writes past the
// point where reading stopped.
std::vector<SDL_Rect> with_old(std::vector<SDL_Rect> v)
{
    for (int k = static_cast<int>(v.size()) + 1; k <= 20; k++)
        v.push_back(old_obstacle(k));
    return v;
}

const SDL_Rect P{100, 100, 25, 25}, O{400, 100, 25, 25}, E{400, 300, 25, 25};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Stream extraction decides the odd values here. Text that is no number stores 0, a number out of
// range stores the type's limit, and input already at its end stores nothing. So "many" sets n to
// 0 while an empty file leaves it at 3. Negative sizes wrap modulo 65536: -25 becomes 65511.
const Case cases[] = {
    {"one_line", "1 100 100 25 25 400 100 25 25 400 300 25 25", 1, P, {O}, E, 13, 13, 1},
    {"one_number_per_line", "1\n100\n100\n25\n25\n400\n100\n25\n25\n400\n300\n25\n25\n", 1, P, {O}, E, 13, 13, 1},
    {"tabs_and_blank_lines", "\t1\n\n100\t100 25\t25\r\n400 100 25 25\n\n400 300 25 25", 1, P, {O}, E, 13, 13, 1},
    {"twenty_obstacles", numbers(20), 20, P, row_of_obstacles(20), E, 89, 89, 20},
    {"count_above_twenty_keeps_the_first_twenty", numbers(23), 20, P, row_of_obstacles(20), E, 101, 101, 23},
    {"ends_after_the_box", "2\n100 100 25 25\n", 2, P, with_old({}), old_exit, 5, 17, 2},
    {"ends_inside_an_obstacle", "1 100 100 25 25 400 100", 1, P, with_old({{400, 100, 7, 9}}), old_exit, 7, 13, 1},
    {"non_number_stops_reading", "1 100 100 25 25 400 abc 25 25 400 300 25 25", 1, P,
     with_old({{400, 0, 7, 9}}), old_exit, 6, 13, 1},
    {"x_out_of_range_stops_reading", "1 100 100 25 25 400 100 25 25 40000 300 25 25", 1, P, {O},
     {32767, 22, 23, 24}, 9, 13, 1},
    {"w_above_65535_stops_reading", "1 100 100 65536 25 400 100 25 25 400 300 25 25", 1,
     {100, 100, 65535, 14}, with_old({}), old_exit, 3, 13, 1},
    {"minus_w_and_h_wrap", "0 100 100 -1 -25 400 300 25 -65535", 0, {100, 100, 65535, 65511}, with_old({}),
     {400, 300, 25, 1}, 9, 9, 0},
    {"negative_count_means_no_obstacles", "-4 100 100 25 25 400 300 25 25", -4, P, with_old({}), E, 9, 9, -4},
    {"nothing_after_the_exit_is_read", "0 100 100 25 25 400 300 25 25 1 2 3 4 junk", 0, P, with_old({}), E, 9, 9, 0},
    {"empty_file_changes_nothing", "", 3, old_box, with_old({}), old_exit, 0, 1, 0},
    {"count_not_a_number", "many 100 100 25 25", 0, old_box, with_old({}), old_exit, 0, 1, 0},
};

class Reader : public testing::TestWithParam<Case> {};

TEST_P(Reader, ReadsWhatTheFileSaysAndKeepsTheRest)
{
    const Case& c = GetParam();
    fill_old();
    std::istringstream fin(c.text);
    LevelRead got = read_level(fin);
    EXPECT_EQ(got.taken, c.taken);
    EXPECT_EQ(got.needed, c.needed);
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(n, c.n);
    EXPECT_TRUE(patrat == c.patrat) << rect_words(patrat);
    EXPECT_TRUE(iesire == c.iesire) << rect_words(iesire);
    for (size_t k = 1; k <= c.obstacles.size(); k++)
        EXPECT_TRUE(obstacol[k] == c.obstacles[k - 1]) << "obstacol[" << k << "] = " << rect_words(obstacol[k]);
    // entry 0 is never a level's
    EXPECT_TRUE(obstacol[0] == old_obstacle(0));
}

INSTANTIATE_TEST_SUITE_P(LevelFiles, Reader, testing::ValuesIn(cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Reader, ACountOfAMillionNeverStoresPastTheTable)
{
    fill_old();
    std::string s = "1000000 100 100 25 25";
    // Twenty of these groups fill the table and ten more are read but not stored. The text then
    // ends, so the exit keeps its old value.
    for (int k = 0; k < 30; k++)
        s += " 7 7 7 7";
    std::istringstream fin(s);
    LevelRead got = read_level(fin);
    EXPECT_EQ(got.taken, 5 + 30 * 4);
    EXPECT_EQ(got.needed, 1 + 4 * (2 + 1000000LL));
    EXPECT_EQ(got.count, 1000000);
    EXPECT_EQ(n, 20);
    for (int k = 1; k <= 20; k++)
        EXPECT_TRUE(obstacol[k] == (SDL_Rect{7, 7, 7, 7}));
    EXPECT_TRUE(iesire == old_exit);
}

// The count does not fit an int, so its extraction fails and nothing counts as taken. Such a
// failure yields the largest int, not 0, which is why n needs a bound of its own.
TEST(Reader, ACountTooBigForAnIntIsStillKeptInsideTheTable)
{
    fill_old();
    std::istringstream fin("99999999999 100 100 25 25");
    LevelRead got = read_level(fin);
    EXPECT_EQ(got.taken, 0);
    EXPECT_EQ(got.needed, 1);
    EXPECT_EQ(got.count, 0);
    EXPECT_LE(n, 20);
    EXPECT_TRUE(patrat == old_box);
}

// citire works in the working directory, as the game does.
class LevelFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char tmpl[] = "/tmp/slidebox-level-XXXXXX";
        dir = mkdtemp(tmpl);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
    }
    void TearDown() override
    {
        // Leaves the directory before deleting it, so later tests do not start in one that is
        // gone.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    void write_file(const std::string& name, const std::string& content)
    {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before citire runs.
        std::ofstream(name) << content;
    }
    std::filesystem::path dir, old;
};

TEST_F(LevelFile, ReadsTheFileOfTheCurrentLevel)
{
    write_file("nivel7.in", "1 100 100 25 25 400 100 25 25 400 300 25 25");
    // A second level with other numbers: reading it by mistake would give n = 0 instead of 1.
    write_file("nivel1.in", "0 1 1 1 1 2 2 2 2");
    fill_old();
    nivel = 7;
    citire();
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(patrat == P);
    EXPECT_TRUE(obstacol[1] == O);
    EXPECT_TRUE(iesire == E);
}

TEST_F(LevelFile, AMissingFileChangesNothing)
{
    fill_old();
    nivel = 4;
    citire();
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(patrat == old_box);
    EXPECT_TRUE(iesire == old_exit);
    EXPECT_TRUE(obstacol[1] == old_obstacle(1));
}

// Linux lets a directory be opened for reading and fails only at the read, so a successful open
// does not prove there is a level.
TEST_F(LevelFile, ADirectoryInPlaceOfTheFileChangesNothing)
{
    std::filesystem::create_directory("nivel2.in");
    fill_old();
    nivel = 2;
    citire();
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(patrat == old_box);
}

}  // namespace
