#include "search.h"

#include <cstdint>
#include <map>

#include "level.h"
#include "state.h"

namespace {

// The box's rectangle as one number; w and h too, since clipping may have shrunk them.
uint64_t key_of(const SDL_Rect& r)
{
    return (uint64_t(uint16_t(r.x)) << 48) | (uint64_t(uint16_t(r.y)) << 32) | (uint64_t(r.w) << 16) | r.h;
}

} // namespace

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
    bool found = false;
    int last_place = -1, last_arrow = -1; // where the winning arrow is pressed (-1: the start)
    for (int s = 0; s < 4 && !found; s++)
        if (e.first_moves[s].end == Wins) {
            found = true;
            last_arrow = s;
        }
    for (size_t i = 0; i < e.places.size() && !found; i++)
        for (int s = 0; s < 4; s++)
            if (e.places[i].moves[s].end == Wins) {
                found = true;
                last_place = int(i);
                last_arrow = s;
                break;
            }
    if (!found)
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

std::vector<bool> region_of(const Exploration& e, int from)
{
    std::vector<bool> in(e.places.size(), false);
    std::vector<int> todo{from};
    in[from] = true;
    while (!todo.empty()) {
        int p = todo.back();
        todo.pop_back();
        for (const Move& m : e.places[p].moves)
            if (m.end == Rests && !in[m.place]) {
                in[m.place] = true;
                todo.push_back(m.place);
            }
    }
    return in;
}

int dead_places(const Exploration& e)
{
    int k = 0;
    for (const Place& l : e.places)
        if (!l.can_win)
            k++;
    return k;
}
