#pragma once
// What makes a level hard, read off an exploration: where each first move leads, the dead
// ends, what the shortest way slides through or past, and why a level cannot be won.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search.h"
#include "reasoning.h"

// An obstacle's corner passed closer than this to the box's line is a near miss: the box
// (25 pixels in the levels) visibly brushes it and still slides on.
const int near_miss_limit = box_size;
// The smallest gap a player sees: below it a near miss, or any two corners or obstacles, is a
// hunt for pixels. The game is drawn at about 0.4 x on a 320-pixel phone: 4 pixels there.
const int fair_near_miss = 10;

// Where one of the four first moves leads.
struct FirstMoveView {
    SlideEnd end = Endless;
    int place = -1;          // the resting place it ends on, when it rests
    int obstacle = 0;        // whose corner that is, from 1, in the file's order (also for one that
                             // loses by resting on an obstacle on a loss line)
    int region = 0;          // resting places reachable from there, that one included
    bool exit_reachable = false;
    bool trap = false;       // it rests, the exit can never be reached from there, and another first move wins
};

// An obstacle the box goes by on the shortest way without stopping.
struct Pass {
    enum Kind { Body, NearMiss } kind = Body;
    int move = 0;      // which arrow of the shortest way, from 1
    int obstacle = 0;  // which obstacle, from 1, in the file's order
    SDL_Rect rect{};   // the obstacle as drawn
    int offset = 0;    // near miss: its corner's distance from the box's line, signed (right or down positive)
};

// Why a level cannot be won, in the terms the author placed things in.
struct WhyNot {
    enum Kind {
        Winnable,            // nothing to say: it can be won, or its first frame ends it
        EveryFirstMoveLoses,
        NoneInLine,          // no resting place, nor the start, shares a row or a column with the exit's corner
        InLineStopped,       // some do, but every slide toward it stops on a corner or a loss line first, or never ends
    } kind = Winnable;
    int in_line = 0;         // InLineStopped: the places in line with the exit's corner, the start among them
    int blocked = 0;         // of their slides toward it, those that rest on an obstacle's corner first
    int lost = 0;            // and those that meet a loss line first
};

// The random player: a player pressing random arrows, never one whose slide loses at once.
const int random_games = 2000, random_presses = 60;
const unsigned random_seed = 1;

// Every measure of one level, each computed once; every text about it is made from this.
struct Analysis {
    FirstMoveView first[4];
    int trap_first_moves = 0;
    int dead = 0;                  // reachable resting places from which the exit cannot be reached
    std::vector<Pass> passes;      // on the shortest way, in order
    int body_passes = 0, near_misses = 0, unfair_near_misses = 0;
    // The share of random_games the random player wins within random_presses; none when not asked for.
    std::optional<double> random_wins;
    WhyNot why_not;
    std::optional<Reasoning> reasoning; // what a player who reasons meets; none when not asked for
    SDL_Rect iesire{};             // the exit as drawn
};

// What analyse measures beyond what the exploration gives at once; the random player's games
// cost more than the rest together, and the reasoning slides from every corner never reached,
// so a search may leave them out.
struct Measures {
    bool random_player = true;
    bool reasoning = true;
};

// The level state must be as the reader left it, as for explore(); it and the screen are handed
// back as found.
Analysis analyse(const Exploration& e, Measures m = {});

// The share of games the random player wins within `presses` arrows; `games` games from `seed`,
// the same every time: each game from the start, each press an arrow among those that do not lose
// at once, picked by std::mt19937(seed)'s next number modulo their count.
double random_player_wins(const Exploration& e, int games, int presses, unsigned seed);
// The number std::mt19937(seed) gives after passing over k, as the random player draws it.
uint32_t mersenne_twister_number(uint32_t seed, long k);

// The lines an author reads under the verdict, each starting with two spaces.
std::vector<std::string> explain(const Exploration& e, const Analysis& a);
