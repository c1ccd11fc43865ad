/*
 * Turns a finished exploration into a graph of corners and slides, and measures from it how much a
 * thinking player must weigh. Indices into the spots tie the pieces together: corners are gathered
 * first, then linked by slides, then given distances to the exit, and the later counts read that
 * graph. Box, exit and obstacles come from the shared level state, so the exploration passed in
 * must belong to the level now loaded. The depth figures and report lines are drawn from both
 * results and run no slides.
 */
#include "reasoning.h"

#include <algorithm>
#include <cstdlib>

#include "level.h"
#include "play.h"
#include "state.h"
#include "text.h"

namespace {

bool off_the_field(const SDL_Rect& r)
{
    return r.x < 0 || r.x > loss_x || r.y < 0 || r.y > loss_y;
}

// Compares the corner alone, since clipping can change the width and height of a box at the same
// place. Gives -1 when no spot is there.
int spot_at(const Reasoning& r, const SDL_Rect& at)
{
    for (size_t i = 0; i < r.spots.size(); i++)
        if (r.spots[i].at.x == at.x && r.spots[i].at.y == at.y)
            return int(i);
    return -1;
}

// The start, then every obstacle corner the box could rest on without the level ending there:
// off the loss lines and off the exit's corner. One beyond the loss lines that the start never
// reaches is left out: no slide from the field gets there, and its own slides would wrap round
// for tens of thousands of frames. Read with the level as the first frame leaves it.
void gather(Reasoning& r, const Exploration& e)
{
    Spot start;
    start.at = patrat;
    start.place = start_place;
    r.spots.push_back(start);
    for (int i = 1; i <= n; i++) {
        Spot s;
        s.at = patrat;
        s.at.x = obstacol[i].x;
        s.at.y = obstacol[i].y;
        s.obstacle = i;
        if (on_loss_line(s.at) || (s.at.x == iesire.x && s.at.y == iesire.y))
            continue;
        // Obstacles sharing a corner make one spot, which keeps the lowest number, so no corner
        // counts twice. A start that stands on a corner stays spot 0 and only takes that
        // obstacle's number.
        int same = spot_at(r, s.at);
        if (same >= 0) {
            if (r.spots[same].obstacle == 0)
                r.spots[same].obstacle = i;
            continue;
        }
        for (size_t p = 0; p < e.places.size(); p++)
            if (e.places[p].patrat.x == s.at.x && e.places[p].patrat.y == s.at.y)
                s.place = int(p);
        // Needs the lookup above: a corner beyond the loss lines stays if the exploration did rest
        // there.
        if (s.place == never_reached && off_the_field(s.at))
            continue;
        r.spots.push_back(s);
    }
}

// Where each arrow takes the box from each spot: the exploration's own slides for the start
// and the places it reached, the game's slide for the corners it never did.
void link(Reasoning& r, const Exploration& e, const LevelState& start)
{
    for (Spot& s : r.spots) {
        for (int a = 0; a < 4; a++) {
            Move m;
            SDL_Rect end{};
            // start_place is -2, so a test for 0 or more alone would send the start to the branch
            // for unreached corners.
            if (s.place == start_place || s.place >= 0) {
                m = s.place == start_place ? e.first_moves[a] : e.places[s.place].moves[a];
                if (m.end == Rests)
                    end = e.places[m.place].patrat;
            } else {
                // The slide before moved the box, so the level goes back for each arrow. The 1
                // marks a move that is not the first, as in the search from a resting place.
                restore_level(start);
                patrat.x = s.at.x;
                patrat.y = s.at.y;
                m = slide(a, 1);
                end = patrat;
            }
            s.end[a] = m.end;
            // The end is matched by its corner because a slide run here carries no place index.
            // The spot stays -1 if gather left that corner out.
            if (m.end == Rests)
                s.to[a] = spot_at(r, end);
        }
    }
}

// Fewest slides from each spot to the exit, by the slides that rest or win.
void distances(Reasoning& r)
{
    for (Spot& s : r.spots)
        for (SlideEnd end : s.end)
            if (end == Wins)
                s.back = 1;
    // Round d gives d + 1 to spots without a distance that rest on one at d, so the first value a
    // spot gets is its smallest. If A wins at once (1) and B rests on A, B gets 2 in round 1; a
    // spot resting on B gets 3 in round 2. Spots that only lead round in circles keep 0, and the
    // first round that adds nothing ends it.
    for (int d = 1;; d++) {
        bool more = false;
        for (Spot& s : r.spots)
            if (s.back == 0)
                for (int a = 0; a < 4; a++)
                    if (s.end[a] == Rests && s.to[a] >= 0 && r.spots[s.to[a]].back == d) {
                        s.back = d + 1;
                        more = true;
                        break;
                    }
        if (!more)
            break;
    }
}

// The way's spots in order: the start, then each resting place it passes.
std::vector<int> way_of(const Reasoning& r, const Exploration& e)
{
    // way[k] is where move k ends, and the last move has no entry as it ends on the exit. The size
    // is thus the number of moves.
    std::vector<int> way{0};
    for (int p : e.solution_places)
        way.push_back(spot_at(r, e.places[p].patrat));
    return way;
}

// Needs a winnable level. For three moves the way is {0, a, b}: step 3 ends on the exit, step 2 on
// b, step 1 on a.
void walk_back(Reasoning& r, const Exploration& e)
{
    std::vector<int> way = way_of(r, e);
    for (int k = int(way.size()); k >= 1; k--) {
        BackStep b;
        b.move = k;
        b.spot = k == int(way.size()) ? -1 : way[k];
        for (size_t i = 0; i < r.spots.size(); i++) {
            // For the step onto the exit this range is empty, so nothing is left out there.
            if (std::find(way.begin() + k, way.end(), int(i)) != way.end())
                continue; // already on the way on from here
            const Spot& s = r.spots[i];
            bool in = false;
            for (int a = 0; a < 4; a++)
                in = in || (b.spot < 0 ? s.end[a] == Wins : s.end[a] == Rests && s.to[a] == b.spot);
            if (!in)
                continue;
            b.from.push_back(int(i));
            if (s.place == never_reached)
                b.decoys++;
        }
        // The way's own spot is among these, so two means one real alternative.
        if (b.from.size() >= 2)
            r.forks++;
        // A corner that slides onto two steps of the way counts once for each.
        r.decoys += b.decoys;
        r.back.push_back(b);
    }
}

void find_blockers(Reasoning& r)
{
    const SDL_Rect& x = iesire;
    for (size_t i = 1; i < r.spots.size(); i++) {
        const Spot& s = r.spots[i];
        int a = arrow_toward(s.at, x);
        if (s.place < 0 || a < 0)
            continue;
        // A slide that wins is no blocker, and one cut as endless is left out too.
        if (s.end[a] == Rests || s.end[a] == Loses)
            r.blockers.push_back(Blocker{int(i), a, s.end[a], s.to[a]});
    }
}

void find_tempting(Reasoning& r, const Exploration& e)
{
    for (int a = 0; a < 4; a++) {
        const Move& m = e.first_moves[a];
        // The place is read only after the slide is known to rest, as it has no meaning otherwise.
        if (!e.winnable || m.end != Rests || e.places[m.place].can_win)
            continue;
        std::vector<bool> in = region_of(e, m.place);
        // Starting one past the limit lets an offset of 25 in and keeps 26 out. Ties keep the
        // earlier place, which is no further from the start.
        Tempting best{a, -1, tempting_limit + 1, true};
        for (size_t p = 0; p < in.size(); p++) {
            if (!in[p])
                continue;
            const SDL_Rect& at = e.places[p].patrat;
            // With the exit at (200, 100) and a place at (60, 112), dx is 140 and dy 12: the
            // offset is 12, off the row.
            int dy = std::abs(at.y - iesire.y), dx = std::abs(at.x - iesire.x);
            if (std::min(dx, dy) < best.offset)
                best = Tempting{a, spot_at(r, at), std::min(dx, dy), dy <= dx};
        }
        if (best.offset <= tempting_limit)
            r.tempting.push_back(best);
    }
}

void count_extra(Reasoning& r, const Exploration& e)
{
    int moves = int(e.solution.size());
    r.forward = 1;
    // Places as deep as the whole way are not weighed. With 4 moves and places at steps 1, 1, 2, 3
    // and 4, forward is 5 with the start, one beyond the way's own 4.
    for (const Place& l : e.places)
        r.forward += l.steps < moves;
    // A distance of 0 means the exit is out of reach, so it must not pass as near.
    for (const Spot& s : r.spots)
        r.backward += s.back > 0 && s.back <= moves;
    r.extra_forward = r.forward - moves;
    r.extra_backward = r.backward - moves;
    r.extra = std::min(r.extra_forward, r.extra_backward);
}

std::string spot_words(const Spot& s)
{
    if (s.place == start_place)
        return "the start " + corner_words(s.at);
    return "obstacle " + std::to_string(s.obstacle) + " " + corner_words(s.at);
}

} // namespace

Reasoning reason(const Exploration& e)
{
    Reasoning r;
    if (e.start != Continue)
        return r;
    // Must come before the first frame, which already changes the level; the slides in link move
    // the box as well.
    SavedLevel kept;
    first_frame();
    LevelState start = save_level();
    // Reads the start from the box itself, so it has to run before link moves it.
    gather(r, e);
    link(r, e, start);
    distances(r);
    if (e.winnable) {
        walk_back(r, e);
        find_tempting(r, e);
        count_extra(r, e);
    }
    // Needs only the linked spots and no solution, so it runs for unwinnable levels too.
    find_blockers(r);
    return r;
}

LevelDepth depth_of(const Exploration& e, const Reasoning& r)
{
    LevelDepth d;
    // A level won on its first frame is winnable as well, but has no moves to measure.
    d.winnable = e.winnable && e.start == Continue;
    if (!d.winnable)
        return d;
    d.moves = int(e.solution.size());
    d.forks = r.forks;
    d.forward = r.forward;
    d.backward = r.backward;
    d.losing = e.first_moves_lost;
    for (int p : e.solution_places)
        for (const Move& m : e.places[size_t(p)].moves)
            d.losing += m.end == Loses;
    return d;
}

std::vector<std::string> reasoning_lines(const Exploration& e, const Reasoning& r)
{
    std::vector<std::string> out;
    if (!e.winnable || e.start != Continue)
        return out; // the verdict says why: there is no way to reason about
    LevelDepth d = depth_of(e, r);
    std::string depth = "  depth: " + count_of(d.forks, "fork", "forks") + " on the way back from the exit; " + std::to_string(d.forward) + " places to weigh forward and " +
             std::to_string(d.backward) + " backward, for a way of " + count_of(d.moves, "move", "moves") + "; " +
             count_of(d.losing, "arrow", "arrows") + " at the start and along the way that lose at once";
    out.push_back("  way back from the exit: forks at " + std::to_string(r.forks) + " of " + std::to_string(r.back.size()) +
                  " moves, where more than one corner slides onto the way; " + count_of(r.decoys, "backward decoy", "backward decoys") +
                  ", corners the start never reaches");
    for (const BackStep& b : r.back) {
        if (b.from.size() < 2)
            continue;
        // Move 1 starts from the start, and move 3 from solution_places[1], where move 2 ended.
        int before = b.move >= 2 ? e.solution_places[b.move - 2] : start_place; // the way's place before this move
        std::string l = "  move " + std::to_string(b.move) + " (" + arrow_name(e.solution[b.move - 1]) + ") onto " +
                        (b.spot < 0 ? "the exit " + corner_words(iesire) : corner_words(r.spots[b.spot].at)) + " can come from";
        std::vector<int> from = b.from;
        // Puts the way's own corner first and leaves the others in spot order.
        std::stable_partition(from.begin(), from.end(), [&](int i) { return r.spots[i].place == before; });
        for (size_t k = 0; k < from.size(); k++) {
            const Spot& s = r.spots[from[k]];
            l += std::string(k ? ", or " : " ") + spot_words(s) +
                 (s.place == before ? " on the way" : s.place == never_reached ? ", a decoy the start never reaches" : ", reached another way");
        }
        out.push_back(l);
    }
    out.push_back("  blockers: " + count_of(int(r.blockers.size()), "resting place", "resting places") +
                  " in line with the exit's corner, from which the slide toward it stops short");
    for (const Blocker& b : r.blockers)
        out.push_back("  blocker: from " + corner_words(r.spots[b.spot].at) + " " + arrow_name(b.arrow) + " toward the exit " +
                      (b.end == Rests ? "rests on " + spot_words(r.spots[b.stop]) + " first" : "meets a loss line first"));
    int traps = 0;
    for (const Move& m : e.first_moves)
        traps += m.end == Rests && !e.places[m.place].can_win;
    out.push_back("  tempting traps: " + std::to_string(r.tempting.size()) + " of " + count_of(traps, "trap first move", "trap first moves") +
                  ", whose region comes within " + std::to_string(tempting_limit) + " px of the exit's row or column");
    for (const Tempting& t : r.tempting)
        out.push_back(std::string("  tempting trap: first move ") + arrow_name(t.arrow) + " leads to " + corner_words(r.spots[t.spot].at) + ", " +
                      std::to_string(t.offset) + " px off the exit's " + (t.row ? "row" : "column"));
    out.push_back("  extra places: " + std::to_string(r.extra_forward) + " forward, " + std::to_string(r.extra_backward) +
                  " backward, beyond the way's own " + std::to_string(e.solution.size()));
    out.push_back(depth);
    return out;
}
