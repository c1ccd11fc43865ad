#pragma once
// What a caller that shows the level search as it goes is told (the browser's generator): each
// layout better than every one before it, and now and then how many have been tried.
#include <string>

struct SearchStep {
    long tried = 0, tries = 0; // candidates judged so far, of how many
    bool better = false;       // a layout better than all before it, written in level
    bool valid = false;        // the best so far has everything asked for
    double score = 0;          // the best so far's score
    std::string level;         // its level file, as levelgen prints it; empty unless better
    std::string summary;       // what it has, as the progress line says it
};
// Told of the search when set; the desktop's levelgen leaves it null and says its progress on
// standard error.
extern void (*search_watch)(const SearchStep&);
