// check_text and fairness_text: the words levelcheck prints, and the rules an author keeps.
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis.h"
#include "files.h"
#include "level.h"
#include "levelcheck.h"
#include "play.h"
#include "state.h"
#include "text.h"

namespace {

// Why the game would read the file only in part; the field it stops at first, since that is
// what the author has to look for.
std::string part_read(const FileRead& f)
{
    std::string field = field_name(f.taken, f.count);
    std::string what;
    if (f.stopped_at.empty())
        what = field + " is missing: the file ends after " + std::to_string(f.taken) + " of " + std::to_string(f.needed) +
               " numbers";
    else
        what = field + " is \"" + f.stopped_at + "\" on line " + std::to_string(f.line) +
               ", not a number or out of range for its field; reading stops after " + std::to_string(f.taken) + " of " +
               std::to_string(f.needed) + " numbers";
    if (f.taken == 0)
        return "the game cannot read this file: " + what + "; it would keep the previous level's values for the whole level";
    return "the game would read only part of this file: " + what + "; the game keeps the previous level's values from there on";
}

std::vector<std::string> warnings(const FileRead& f)
{
    std::vector<std::string> w;
    if (f.written > 20)
        w.push_back("warning: the count is " + std::to_string(f.written) +
                    ", but the game keeps only the first 20 obstacles; the other " + std::to_string(f.written - 20) +
                    " are read past and the exit follows them; checking the level as the game plays it");
    if (f.trailing_line > 0)
        w.push_back("warning: the game never reads what follows the exit (from line " + std::to_string(f.trailing_line) +
                    " on); is the obstacle count right?");
    return w;
}

} // namespace

Report check_text(const std::string& text, const std::string& name)
{
    SavedLevel kept;
    Report r;
    std::string prefix = name.empty() ? "" : name + ": ";
    FileRead f = read_level_text(text);
    if (f.taken < f.needed) {
        r.err.push_back(prefix + part_read(f));
        r.status = 2;
        return r;
    }
    for (const std::string& w : warnings(f))
        r.err.push_back(prefix + w);
    prepare_surface();
    Exploration e = explore();
    r.out.push_back(prefix + describe(e));
    for (const std::string& l : explain(e, analyse(e)))
        r.out.push_back(l);
    r.status = e.winnable ? 0 : 1;
    return r;
}

namespace {

std::string piece_name(int piece)
{
    if (piece == 0)
        return "the box";
    if (piece == 21)
        return "the exit";
    return "obstacle " + std::to_string(piece);
}

std::string rect_text(const SDL_Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " + std::to_string(r.h) + ")";
}

std::string corner_text(const SDL_Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

struct Piece {
    int id;
    SDL_Rect r;
};

// The box, the obstacles in the file's order, the exit, as the reader left them.
std::vector<Piece> pieces()
{
    std::vector<Piece> p{{0, patrat}};
    for (int i = 1; i <= n; i++)
        p.push_back({i, obstacol[i]});
    p.push_back({21, iesire});
    return p;
}

bool whole_on_screen(const SDL_Rect& r)
{
    return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= 800 && r.y + r.h <= 600;
}

// Within two pixels of b's body, where the one grey would hide a's corner.
bool corner_under(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x >= b.x - 2 && a.x < b.x + b.w + 2 && a.y >= b.y - 2 && a.y < b.y + b.h + 2;
}

bool few_px(int d)
{
    d = std::abs(d);
    return d > 0 && d < fair_near_miss;
}

} // namespace

std::vector<Warning> fairness_text(const std::string& text)
{
    SavedLevel kept;
    read_level_text(text);
    std::vector<Warning> w;
    std::vector<Piece> p = pieces();
    for (const Piece& a : p)
        if (!whole_on_screen(a.r))
            w.push_back({a.id, piece_name(a.id) + " " + rect_text(a.r) + " is not whole in the window"});
    for (size_t j = 0; j < p.size(); j++)
        for (size_t i = 0; i < j; i++) {
            const Piece &a = p[i], &b = p[j];
            std::string both = piece_name(a.id) + " " + corner_text(a.r) + " and " + piece_name(b.id) + " " + corner_text(b.r);
            if (same_corner(a.r, b.r))
                w.push_back({b.id, piece_name(a.id) + " and " + piece_name(b.id) + " share the corner " + corner_text(a.r)});
            if (few_px(a.r.x - b.r.x))
                w.push_back({b.id, both + " are " + std::to_string(std::abs(a.r.x - b.r.x)) + " px apart across"});
            if (few_px(a.r.y - b.r.y))
                w.push_back({b.id, both + " are " + std::to_string(std::abs(a.r.y - b.r.y)) + " px apart down"});
        }
    // The box and the exit are drawn over the obstacles; only obstacles hide one another.
    for (const Piece& a : p)
        for (const Piece& b : p)
            if (a.id >= 1 && a.id <= 20 && b.id >= 1 && b.id <= 20 && a.id != b.id && corner_under(a.r, b.r))
                w.push_back({a.id, piece_name(a.id) + "'s corner " + corner_text(a.r) + " is lost in " + piece_name(b.id) + " " +
                                       rect_text(b.r)});
    return w;
}
