// check_text and fairness_text: the words levelcheck prints, and the rules an author keeps.
#include <algorithm>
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
        what = field + " is " + safely_quoted(f.stopped_at) + " on line " + std::to_string(f.line) +
               ", not a number or out of range for its field; reading stops after " + std::to_string(f.taken) + " of " +
               std::to_string(f.needed) + " numbers";
    if (f.taken == 0)
        return "the game cannot read this file: " + what + "; it would keep the previous level's values for the whole level";
    return "the game would read only part of this file: " + what + "; the game keeps the previous level's values from there on";
}

std::vector<std::string> warnings(const FileRead& f)
{
    std::vector<std::string> w;
    if (f.listed > obstacle_limit)
        w.push_back("warning: the count is " + std::to_string(f.listed) + ", but the game keeps only the first " +
                    std::to_string(obstacle_limit) + " obstacles; the other " + std::to_string(f.listed - obstacle_limit) +
                    " are read past and the exit follows them; checking the level as the game plays it");
    // Set only when something other than blanks follows the exit, so blank lines at the end bring
    // no warning.
    if (f.trailing_line > 0)
        w.push_back("warning: the game never reads what follows the exit (from line " + std::to_string(f.trailing_line) +
                    " on); is the obstacle count right?");
    return w;
}

} // namespace

namespace {

// The report on a text just read; for one read whole, from its exploration and analysis.
Report reported(const std::string& text, const FileRead& f, const std::string& name, const Exploration* e,
                const Analysis* a)
{
    Report r;
    std::string prefix = name.empty() ? "" : safe_name(name) + ": ";
    if (f.taken < f.needed) {
        r.err.push_back(prefix + part_read(f));
        r.status = 2;
        return r;
    }
    for (const std::string& w : warnings(f))
        r.err.push_back(prefix + w);
    r.out.push_back(prefix + describe(*e));
    for (const std::string& l : explain(*e, *a))
        r.out.push_back(l);
    for (const Warning& w : fairness_text(text))
        r.unfair.push_back("  unfair: " + warning_words(w));
    r.status = e->winnable ? 0 : 1;
    return r;
}

// A text far larger than any level is not read at all.
bool too_large(const std::string& text, const std::string& name, Report& r)
{
    if (text.size() <= file_limit)
        return false;
    r.err.push_back((name.empty() ? "" : safe_name(name) + ": ") + "larger than " + std::to_string(file_limit >> 20) +
                    " MiB, far more than any level; not read");
    r.status = 2;
    return true;
}

} // namespace

Report check_text(const std::string& text, const std::string& name)
{
    SavedLevel kept;
    Report r;
    if (too_large(text, name, r))
        return r;
    FileRead f = read_level_text(text);
    if (f.taken < f.needed)
        return reported(text, f, name, nullptr, nullptr);
    Exploration e = explore();
    Analysis a = analyse(e);
    return reported(text, f, name, &e, &a);
}

Answer answer_text(const std::string& text, const std::string& name, Measures m)
{
    SavedLevel kept;
    Answer r;
    r.large = too_large(text, name, r.report);
    if (r.large)
        return r;
    r.read = read_level_text(text);
    if (r.read.taken < r.read.needed) {
        r.report = reported(text, r.read, name, nullptr, nullptr);
        r.sketch = sketch_text(text);
        return r;
    }
    r.exploration = explore();
    r.analysis = analyse(r.exploration, m);
    r.report = reported(text, r.read, name, &r.exploration, &*r.analysis);
    r.sketch = sketch_of(r.exploration);
    return r;
}

LevelDepth depth_text(const std::string& text)
{
    SavedLevel kept;
    FileRead f = read_level_text(text);
    if (f.taken < f.needed)
        return LevelDepth{};
    Exploration e = explore();
    if (e.start != Continue)
        return LevelDepth{};
    return depth_of(e, reason(e));
}

namespace {

std::string piece_name(int piece)
{
    if (piece == 0)
        return "the box";
    if (piece == exit_piece)
        return "the exit";
    return "obstacle " + std::to_string(piece);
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
    p.push_back({exit_piece, iesire});
    return p;
}

// Within two pixels of b's body, where b, drawn over it or in the same grey, would hide a's corner.
bool corner_under(const SDL_Rect& a, const SDL_Rect& b)
{
    // One-way: a's corner may lie in b while b's lies clear of a. For b at x 100 and 50 wide, a.x
    // from 98 to 151 counts.
    return a.x >= b.x - 2 && a.x < b.x + b.w + 2 && a.y >= b.y - 2 && a.y < b.y + b.h + 2;
}

bool few_px(int d)
{
    // True for 1 to 4 px. Zero is left out because pieces exactly in line are no fault.
    d = std::abs(d);
    return d > 0 && d < fair_near_miss;
}

// How far apart two bodies are, the wider of the gaps across and down; below 0 they overlap.
int gap(const SDL_Rect& a, const SDL_Rect& b)
{
    int across = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
    int down = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
    return std::max(across, down);
}

// A corner a few pixels off a loss line: the box resting there looks lost, or safe, alike.
int off_loss_line(const SDL_Rect& r)
{
    for (int d : {int(r.x), loss_x - r.x, int(r.y), loss_y - r.y})
        if (few_px(d))
            return std::abs(d);
    return 0;
}

} // namespace

std::vector<Warning> fairness_text(const std::string& text)
{
    SavedLevel kept;
    read_level_text(text);
    std::vector<Warning> w;
    std::vector<Piece> p = pieces();
    // The warned piece first, then the other, as each rule names them.
    auto warn = [&w](Warning::Kind kind, const Piece& piece, const Piece* other, int px) {
        w.push_back({kind, piece.id, other ? other->id : -1, piece.r, other ? other->r : SDL_Rect{}, px});
    };
    for (const Piece& a : p)
        if (!whole_within(a.r, 0))
            warn(Warning::NotWhole, a, nullptr, 0);
    for (size_t j = 0; j < p.size(); j++)
        for (size_t i = 0; i < j; i++) {
            const Piece &a = p[i], &b = p[j];
            if (same_corner(a.r, b.r))
                warn(Warning::SharedCorner, b, &a, 0);
            if (few_px(a.r.x - b.r.x))
                warn(Warning::ApartAcross, b, &a, std::abs(a.r.x - b.r.x));
            if (few_px(a.r.y - b.r.y))
                warn(Warning::ApartDown, b, &a, std::abs(a.r.y - b.r.y));
        }
    for (const Piece& a : p)
        if (int d = off_loss_line(a.r))
            warn(Warning::NearLossLine, a, nullptr, d);
    // The box and the exit are drawn over the obstacles, each in its own colour: they may stand
    // on an obstacle's body, never on its corner. Obstacles share one grey, so two of them too
    // close read as one shape; the box and the exit overlapping hide one of them.
    auto obstacle = [](const Piece& a) { return a.id >= 1 && a.id <= obstacle_limit; };
    for (const Piece& a : p)
        for (const Piece& b : p)
            if (obstacle(a) && a.id != b.id && !same_corner(a.r, b.r) && corner_under(a.r, b.r))
                warn(Warning::CornerLost, a, &b, 0);
    for (size_t j = 0; j < p.size(); j++)
        for (size_t i = 0; i < j; i++) {
            const Piece &a = p[i], &b = p[j];
            bool same_grey = obstacle(a) && obstacle(b), box_and_exit = a.id == 0 && b.id == exit_piece;
            int d = gap(a.r, b.r);
            if (same_grey && d < fair_near_miss && !corner_under(a.r, b.r) && !corner_under(b.r, a.r))
                warn(Warning::TooClose, b, &a, d); // the corner lost said it already
            if (box_and_exit && d < 0)
                warn(Warning::TooClose, b, &a, d);
        }
    return w;
}

bool whole_within(const SDL_Rect& r, int margin)
{
    // A side lying exactly on the margin still counts as within, and a rectangle without width or
    // height never does.
    return r.w > 0 && r.h > 0 && r.x >= margin && r.y >= margin && r.x + r.w <= window_width - margin &&
           r.y + r.h <= window_height - margin;
}

std::string warning_words(const Warning& w)
{
    std::string piece = piece_name(w.piece), other = piece_name(w.other);
    std::string both = other + " " + corner_words(w.other_at) + " and " + piece + " " + corner_words(w.piece_at);
    switch (w.kind) {
    case Warning::NotWhole: return piece + " " + rect_words(w.piece_at) + " is not whole in the window";
    case Warning::SharedCorner: return other + " and " + piece + " share the corner " + corner_words(w.other_at);
    case Warning::ApartAcross: return both + " are " + std::to_string(w.px) + " px apart across";
    case Warning::ApartDown: return both + " are " + std::to_string(w.px) + " px apart down";
    case Warning::CornerLost: return piece + "'s corner " + corner_words(w.piece_at) + " is lost in " + other + " " + rect_words(w.other_at);
    case Warning::TooClose:
        return piece + " " + rect_words(w.piece_at) + (w.px < 0 ? " overlaps " : " is " + std::to_string(w.px) + " px from ") + other + " " +
               rect_words(w.other_at);
    case Warning::NearLossLine: return piece + " " + corner_words(w.piece_at) + " is " + std::to_string(w.px) + " px off a loss line";
    }
    return "";
}
