#pragma once
// What a caller that shows the level search as it goes is told (the browser's generator): each
// layout better than every one before it, and now and then how many have been tried.
#include <string>
#include <vector>

// A quality the search was asked for and what a level has of it: at least `asked`, or for the
// random arrows' share (most), at most `asked` percent.
struct Quality {
    const char* option; // levelgen's option that asks for it, "--decoys"
    const char* what;   // the progress line's words for it, "backward decoys"
    int asked = 0, have = 0;
    bool most = false;
};

struct SearchStep {
    long tried = 0, tries = 0; // candidates judged so far, of how many
    bool better = false;       // a layout better than all before it, written in level
    bool valid = false;        // the best so far has everything asked for
    double score = 0;          // the best so far's score
    std::string level;         // its level file, as levelgen prints it; empty unless better
    int moves = 0;             // the best so far's shortest win
    std::vector<Quality> has;  // each quality asked, in the order of levelgen's options
    std::string summary;       // moves and has, as the progress line says them
};
// Told of the search when set; the desktop's levelgen leaves it null and says its progress on
// standard error.
extern void (*search_watch)(const SearchStep&);
