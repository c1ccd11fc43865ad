#pragma once
// levelgen's presets, easy to expert: what `levelgen --preset NAME [SEED]` searches for and the
// game page's "New level" offers. Each is levelgen's arguments, SEED where the seed goes, and
// what it asks for in words. web/build.sh makes the page's presets.mjs from this very table, so
// keep to its form: one preset a line, three quoted strings.
struct Preset {
    const char* name;
    const char* arguments;
    const char* asks;
};

// clang-format off
const Preset presets[] = {
    {"easy", "5 SEED 3000 10 --traps 1 --decoys 1", "5 moves, a trap first move and a backward decoy"},
    {"medium", "9 SEED 4000 14 --traps 1 --decoys 1 --tempting 1", "9 moves, a tempting trap and a backward decoy"},
    {"hard", "13 SEED 5000 20 --traps 1 --decoys 2 --blockers 1 --tempting 1", "13 moves, a tempting trap, two backward decoys and a blocker"},
    {"expert", "17 SEED 8000 20 --traps 1 --decoys 2 --blockers 1 --tempting 1 --dead 2", "17 moves, a tempting trap, two backward decoys, a blocker and two dead ends"},
};
// clang-format on
// The level of the day: this preset, seeded by the UTC date as a number (20261219 for 19 December
// 2026); a date whose search finds nothing gives way to the next seed, for at most day_seeds.
// `levelgen --day YYYY-MM-DD` is this rule, for the page and the desktop's launcher alike.
const char day_preset[] = "hard";
const int day_seeds = 5;
