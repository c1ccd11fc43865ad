#include "explore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "display.h"
#include "level.h"

LevelState save_level()
{
    LevelState s;
    s.n = n;
    s.patrat = patrat;
    for (int i = 0; i <= 20; i++)
        s.obstacol[i] = obstacol[i];
    s.iesire = iesire;
    return s;
}

void restore_level(const LevelState& s)
{
    n = s.n;
    patrat = s.patrat;
    for (int i = 0; i <= 20; i++)
        obstacol[i] = s.obstacol[i];
    iesire = s.iesire;
}

bool same_level(const LevelState& a, const LevelState& b)
{
    auto same = [](const SDL_Rect& p, const SDL_Rect& q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; };
    bool all = a.n == b.n && same(a.patrat, b.patrat) && same(a.iesire, b.iesire);
    for (int i = 0; i <= 20; i++)
        all = all && same(a.obstacol[i], b.obstacol[i]);
    return all;
}

namespace {

// The box's rectangle as one number; w and h too, since clipping may have shrunk them.
uint64_t key_of(const SDL_Rect& r)
{
    return (uint64_t(uint16_t(r.x)) << 48) | (uint64_t(uint16_t(r.y)) << 32) | (uint64_t(r.w) << 16) | r.h;
}

bool at_rest(const bool directie[4])
{
    return !directie[0] && !directie[1] && !directie[2] && !directie[3];
}

// The line of the text at offset pos (1-based).
int line_at(const std::string& text, size_t pos)
{
    int l = 1;
    for (size_t i = 0; i < pos && i < text.size(); i++)
        if (text[i] == '\n')
            l++;
    return l;
}

bool is_space(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

SDL_Surface* bounds_surface()
{
    static SDL_Surface bounds = [] {
        SDL_Surface s{};
        s.w = 800;
        s.h = 600;
        s.clip_rect.w = 800;
        s.clip_rect.h = 600;
        return s;
    }();
    return &bounds;
}

SavedLevel::SavedLevel() : saved(save_level()), shown(screen)
{
    screen = bounds_surface();
}

SavedLevel::~SavedLevel()
{
    restore_level(saved);
    screen = shown;
}

bool prepare_surface()
{
    if (screen == nullptr)
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 800, 600, 8, 0, 0, 0, 0);
    return screen != nullptr;
}

void clear_level()
{
    n = 0;
    patrat = SDL_Rect{0, 0, 0, 0};
    for (int i = 0; i <= 20; i++)
        obstacol[i] = SDL_Rect{0, 0, 0, 0};
    iesire = SDL_Rect{0, 0, 0, 0};
}

bool read_file(const std::string& path, std::string& text, int& error)
{
    // A directory opens like a file on some systems and then reads as empty.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = EISDIR;
        return false;
    }
    errno = 0;
    std::ifstream fin(path);
    if (!fin) {
        error = errno ? errno : EIO;
        return false;
    }
    std::ostringstream whole;
    whole << fin.rdbuf();
    text = whole.str();
    return true;
}

FileRead read_level_text(const std::string& whole)
{
    FileRead f;
    clear_level();
    f.opened = true;
    // A blank after the last number changes nothing the reader takes, and tells a number that
    // ends the file from the field missing after it: the stream stops at the end in both.
    std::string text = whole + "\n";
    std::istringstream in(text);

    LevelRead got = read_level(in);
    f.taken = got.taken;
    f.needed = got.needed;
    if (got.taken >= 1)
        f.written = got.count > 0 ? got.count : 0;
    f.count = got.count;
    in.clear();
    std::streamoff p = in.tellg();
    size_t pos = p < 0 ? text.size() : size_t(p);
    if (f.taken < f.needed) {
        // The word holding the place where the stream gave up, if any.
        size_t word_start = pos, word_end = pos;
        while (word_start > 0 && !is_space(text[word_start - 1]))
            word_start--;
        while (word_end < text.size() && !is_space(text[word_end]))
            word_end++;
        if (word_start == word_end) {
            while (word_end < text.size() && is_space(text[word_end]))
                word_end++;
            word_start = word_end;
            while (word_end < text.size() && !is_space(text[word_end]))
                word_end++;
        }
        f.stopped_at = text.substr(word_start, word_end - word_start);
        f.line = line_at(text, word_start);
    } else {
        while (pos < text.size() && is_space(text[pos]))
            pos++;
        if (pos < text.size())
            f.trailing_line = line_at(text, pos);
    }
    return f;
}

FileRead read_level_file(const std::string& path)
{
    std::string text;
    int error = 0;
    if (read_file(path, text, error))
        return read_level_text(text);
    clear_level();
    FileRead f;
    f.error_number = error;
    return f;
}

std::string field_name(long long index, long long count)
{
    static const char* xywh[4] = {"x", "y", "w", "h"};
    if (index <= 0)
        return "the obstacle count";
    long long obstacles = count > 0 ? count : 0;
    long long r = (index - 1) / 4; // 0 the box, 1 .. obstacles, then the exit
    std::string field = xywh[(index - 1) % 4];
    if (r == 0)
        return "the box's " + field;
    if (r <= obstacles)
        return "obstacle " + std::to_string(r) + "'s " + field;
    return "the exit's " + field;
}

PlayOutcome first_frame()
{
    bool directie[4] = {false, false, false, false};
    clip_level();
    return step(directie);
}

Move slide(int arrow, int primul, const std::function<void()>& each_frame)
{
    bool directie[4] = {false, false, false, false};
    Move m;
    for (long frame = 1; frame <= max_frames; frame++) {
        // Painting a frame changes nothing the rules see; its fills' clip does.
        clip_level();
        if (frame == 1)
            steer(arrow_key(arrow), directie, primul);
        PlayOutcome r = step(directie);
        m.frames = frame;
        if (each_frame)
            each_frame();
        if (r == Won) {
            m.end = Wins;
            return m;
        }
        if (r == Lost) {
            m.end = Loses;
            return m;
        }
        if (at_rest(directie)) {
            m.end = Rests;
            return m;
        }
    }
    m.end = Endless;
    return m;
}

namespace {

// The first frame, then every slide from every place the box can rest on, breadth first, so
// that every place is first reached by a shortest way. Fills start, first_moves and places;
// leaves the level state wherever the last slide ended.
void search(Exploration& e)
{
    e.start = first_frame();
    if (e.start != Continue)
        return;
    LevelState start = save_level();

    std::vector<LevelState> saved; // the level as it stands on each place, for the slides from there
    std::map<uint64_t, int> seen;
    auto arrive = [&](Move& m, int parent, int arrow, int steps) {
        if (m.end != Rests)
            return;
        auto it = seen.find(key_of(patrat));
        if (it != seen.end()) {
            m.place = it->second;
            return;
        }
        Place l;
        l.patrat = patrat;
        l.steps = steps;
        l.parent = parent;
        l.arrow = arrow;
        m.place = int(e.places.size());
        seen[key_of(patrat)] = m.place;
        e.places.push_back(l);
        saved.push_back(save_level());
    };

    for (int s = 0; s < 4; s++) {
        restore_level(start);
        e.first_moves[s] = slide(s, 0);
        arrive(e.first_moves[s], -1, s, 1);
    }
    for (size_t i = 0; i < e.places.size(); i++) {
        for (int s = 0; s < 4; s++) {
            restore_level(saved[i]);
            Move m = slide(s, 1);
            arrive(m, int(i), s, e.places[i].steps + 1);
            e.places[i].moves[s] = m;
        }
    }
}

bool leads_to_exit(const Exploration& e, const Move& m)
{
    return m.end == Wins || (m.end == Rests && e.places[m.place].can_win);
}

// Which places can still win: those with a move that wins or rests on such a place.
void mark_winning_places(Exploration& e)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (Place& l : e.places)
            if (!l.can_win)
                for (const Move& m : l.moves)
                    if (leads_to_exit(e, m)) {
                        l.can_win = true;
                        changed = true;
                        break;
                    }
    }
    for (const Move& m : e.first_moves)
        if (leads_to_exit(e, m))
            e.winnable = true;
}

// A shortest way to win: it ends with a winning arrow from the start or from the shallowest
// place that has one, and goes back from there along the places' parents.
void find_solution(Exploration& e)
{
    int last_place = -2, last_arrow = -1;
    for (int s = 0; s < 4 && last_place == -2; s++)
        if (e.first_moves[s].end == Wins) {
            last_place = -1;
            last_arrow = s;
        }
    for (size_t i = 0; i < e.places.size() && last_place == -2; i++)
        for (int s = 0; s < 4; s++)
            if (e.places[i].moves[s].end == Wins) {
                last_place = int(i);
                last_arrow = s;
                break;
            }
    if (last_place == -2)
        return;
    e.solution.push_back(last_arrow);
    for (int i = last_place; i >= 0; i = e.places[i].parent) {
        e.solution.insert(e.solution.begin(), e.places[i].arrow);
        e.solution_places.insert(e.solution_places.begin(), i);
    }
}

// The first moves that lose, the slides cut short, and the wrong turns along the solution.
void count_moves(Exploration& e)
{
    for (const Move& m : e.first_moves) {
        if (m.end == Loses)
            e.first_moves_lost++;
        if (m.end == Endless)
            e.endless++;
    }
    for (const Place& l : e.places)
        for (const Move& m : l.moves)
            if (m.end == Endless)
                e.endless++;
    for (size_t k = 0; k < e.solution_places.size(); k++) {
        const Place& l = e.places[e.solution_places[k]];
        for (int s = 0; s < 4; s++)
            if (s != e.solution[k + 1] && !leads_to_exit(e, l.moves[s]))
                e.wrong_turns++;
    }
}

} // namespace

Exploration explore()
{
    Exploration e;
    {
        SavedLevel kept;
        search(e);
    }
    if (e.start != Continue) {
        e.winnable = e.start == Won;
        return e;
    }
    mark_winning_places(e);
    find_solution(e);
    count_moves(e);
    return e;
}

const char* arrow_name(int arrow)
{
    static const char* name[4] = {"Up", "Left", "Down", "Right"};
    return name[arrow & 3];
}

int arrow_key(int arrow)
{
    static const int keys[4] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT};
    return keys[arrow & 3];
}

static std::string count_of(long long k, const char* one, const char* many)
{
    return std::to_string(k) + " " + (k == 1 ? one : many);
}

std::string describe(const Exploration& e)
{
    std::string s;
    if (e.start == Won)
        return s + "winnable in 0 moves: won on the first frame, before any key (the box starts on the exit's corner)";
    if (e.start == Lost)
        return s + "not winnable: lost on the first frame, before any key (the box starts on a loss line)";
    if (e.winnable) {
        s += "winnable in " + count_of(long(e.solution.size()), "move", "moves") + ":";
        for (int arrow : e.solution)
            s += std::string(" ") + arrow_name(arrow);
    } else {
        s += "not winnable";
    }
    s += "; " + count_of(long(e.places.size()), "resting place", "resting places") + " reachable";
    s += "; " + std::to_string(e.first_moves_lost) + " of 4 first moves lose at once";
    if (e.winnable)
        s += "; " + count_of(e.wrong_turns, "wrong turn", "wrong turns") + " along the way";
    if (e.endless > 0)
        s += "; " + count_of(e.endless, "slide", "slides") + " still going after " + std::to_string(max_frames) + " frames";
    return s;
}

int dead_places(const Exploration& e)
{
    int k = 0;
    for (const Place& l : e.places)
        if (!l.can_win)
            k++;
    return k;
}
