#include "text.h"

std::string count_of(long long k, const char* one, const char* many)
{
    return std::to_string(k) + " " + (k == 1 ? one : many);
}

std::string corner_text(const SDL_Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

std::string rect_text(const SDL_Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " + std::to_string(r.h) + ")";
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
