// The checker in the browser: levelcheck's library behind the calls web/checker.mjs wraps, each
// taking a level file's bytes and answering in JSON (written by json.h alone) or with --picture's
// marks drawn. An answer is data, pieces and places by their numbers and kinds by short names:
// the page says it in levelcheck's words (web/page/words.mjs). Built by web/build.sh into
// levelcheck.js and levelcheck.wasm, with the game's 16-bit rectangle, as the game is.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "json.h"
#include "level.h"
#include "levelcheck.h"

namespace {

std::string answer;
std::vector<unsigned char> drawn;

// The marks drawn last: where they lie, and whether they are the pixels drawn before them, so
// that a page need not take over again what it already has. Read eight bytes at a time, as most
// of the picture holds no mark.
struct Bounds {
    int x0 = marks_width, y0 = marks_height, x1 = -1, y1 = -1;
};

Bounds bounds_of(const std::vector<unsigned char>& px)
{
    const uint64_t alpha = 0xff000000ff000000ull;  // two pixels' alpha bytes, little-endian
    const int words = marks_width / 2;
    Bounds b;
    if (px.size() != size_t(marks_width) * marks_height * 4)
        return b;
    for (int y = 0; y < marks_height; y++) {
        const unsigned char* row = &px[size_t(y) * marks_width * 4];
        auto word = [&](int i) {
            uint64_t w;
            std::memcpy(&w, row + size_t(i) * 8, 8);
            return w & alpha;
        };
        int first = 0;
        while (first < words && !word(first))
            first++;
        if (first == words)
            continue;
        int last = words - 1;
        while (!word(last))
            last--;
        b.x0 = std::min(b.x0, 2 * first + ((word(first) & 0xff000000ull) ? 0 : 1));
        b.x1 = std::max(b.x1, 2 * last + ((word(last) & 0xff00000000000000ull) ? 1 : 0));
        b.y0 = std::min(b.y0, y);
        b.y1 = y;
    }
    return b;
}

Bounds drawn_at;  // where the marks drawn last lie

void rect(Json& j, const SDL_Rect& r)
{
    j.array([&] { j.num(r.x).num(r.y).num(r.w).num(r.h); });
}

// A rectangle's corner, [x, y].
void corner(Json& j, const SDL_Rect& r)
{
    j.array([&] { j.num(r.x).num(r.y); });
}

void point(Json& j, const Point& p)
{
    j.array([&] { j.num(p.x).num(p.y); });
}

void drawn_json(Json& j, const std::vector<unsigned char>& before)
{
    Bounds now = bounds_of(drawn), then = drawn_at;
    drawn_at = now;
    bool same = now.x0 == then.x0 && now.y0 == then.y0 && now.x1 == then.x1 && now.y1 == then.y1 &&
                (now.y1 < 0 || std::memcmp(&drawn[size_t(now.y0) * marks_width * 4], &before[size_t(now.y0) * marks_width * 4],
                                           size_t(now.y1 - now.y0 + 1) * marks_width * 4) == 0);
    j.object([&] {
        j.key("at").array([&] {
            if (now.x1 < 0)
                j.num(0).num(0).num(0).num(0);
            else
                j.num(now.x0).num(now.y0).num(now.x1 - now.x0 + 1).num(now.y1 - now.y0 + 1);
        });
        j.key("same").flag(same);
    });
}

// Where in the text each number the reader asks for lies, as [start, end) byte offsets: the game's
// own reader runs, and the stream's number parser notes where each number begins and ends.
std::vector<std::pair<long, long>> spans;

struct Spans : std::num_get<char> {
    using num_get::num_get;
    static long at(std::ios_base& io)
    {
        auto* sb = dynamic_cast<std::istream&>(io).rdbuf();
        return static_cast<long>(sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
    }
    template <class T>
    iter_type noted(iter_type in, iter_type end, std::ios_base& io, std::ios_base::iostate& err, T& v) const
    {
        long from = at(io);
        iter_type r = num_get::do_get(in, end, io, err, v);
        spans.push_back({from, at(io)});
        return r;
    }
    iter_type do_get(iter_type in, iter_type end, std::ios_base& io, std::ios_base::iostate& err, long& v) const override
    {
        return noted(in, end, io, err, v);
    }
    iter_type do_get(iter_type in, iter_type end, std::ios_base& io, std::ios_base::iostate& err,
                     unsigned short& v) const override
    {
        return noted(in, end, io, err, v);
    }
};

// The play state of the level being tried on the editor's picture, kept between calls, since
// the other calls read levels into the same level state.
struct Tried {
    LevelState level{};
    bool directie[4] = {false, false, false, false};
    int primul = 0;
    long frames = 0;
    PlayOutcome outcome = Continue;
} tried;

std::string tried_json()
{
    Json j;
    j.object([&] {
        j.key("x").num(tried.level.patrat.x).key("y").num(tried.level.patrat.y);
        j.key("outcome").num(tried.outcome);
        j.key("moving").flag(tried.directie[0] || tried.directie[1] || tried.directie[2] || tried.directie[3]);
        j.key("frames").num(tried.frames);
    });
    return j.text;
}

// The level's rectangles as the game's reader leaves them, from a zeroed level.
void read_json(Json& j, const std::string& text)
{
    SavedLevel kept;
    clear_level();
    std::istringstream in(text);
    LevelRead got = read_level(in);
    j.object([&] {
        j.key("n").num(n);
        j.key("patrat");
        rect(j, patrat);
        j.key("obstacol").array([&] {
            for (int i = 1; i <= n; i++)
                rect(j, obstacol[i]);
        });
        j.key("iesire");
        rect(j, iesire);
        j.key("taken").num(got.taken).key("needed").num(got.needed).key("count").num(got.count);
        // The pieces whose four numbers were all read: piece p is, for 0 <= p < whole; all when read whole.
        int whole = exit_piece + 1;
        if (got.taken < got.needed) {
            Field at = field_at(got.taken, got.count);
            whole = at.of == Field::Exit ? int(std::clamp<long long>(got.count, 0, obstacle_limit)) + 1 : std::max(piece_of(at), 0);
            if (at.of == Field::Obstacle && at.obstacle > obstacle_limit)
                whole = obstacle_limit + 1;
        }
        j.key("whole").num(whole);
    });
}

void sketch_json(Json& j, const Sketch& s)
{
    j.object([&] {
        j.key("patrat");
        rect(j, s.patrat);
        j.key("iesire");
        rect(j, s.iesire);
        j.key("obstacol").list(s.obstacol, [&](const SDL_Rect& r) { rect(j, r); });
        j.key("winnable").flag(s.winnable);
        j.key("dead_ends").list(s.dead_ends, [&](const SDL_Rect& r) { rect(j, r); });
        j.key("way").list(s.way, [&](const Line& l) {
            j.object([&] {
                j.key("from");
                point(j, l.from);
                j.key("to");
                point(j, l.to);
            });
        });
        j.key("arrowheads").list(s.arrowheads, [&](const Arrowhead& a) {
            j.object([&] {
                j.key("at");
                point(j, a.at);
                j.key("arrow").num(a.arrow);
            });
        });
        j.key("crosses").list(s.crosses, [&](const Point& p) { point(j, p); });
        j.key("labels").list(s.labels, [&](const Label& l) {
            j.object([&] {
                j.key("at");
                point(j, l.at);
                j.key("text").str(l.text);
            });
        });
    });
}

void warning_json(Json& j, const Warning& w)
{
    // In Warning::Kind's order.
    static const char* kinds[] = {"not-whole", "shared-corner", "apart-across", "apart-down", "corner-lost", "too-close", "near-loss-line"};
    j.object([&] {
        j.key("kind").str(kinds[w.kind]);
        j.key("piece").num(w.piece).key("other").num(w.other);
        j.key("at");
        rect(j, w.piece_at);
        j.key("other_at");
        rect(j, w.other_at);
        j.key("px").num(w.px);
    });
}

void warnings_json(Json& j, const std::vector<Warning>& all)
{
    j.list(all, [&](const Warning& w) { warning_json(j, w); });
}

// Where the reader stopped, or what it read past.
void reading_json(Json& j, const FileRead& f)
{
    static const char* of[] = {"count", "box", "obstacle", "exit"}; // Field::Of's order
    static const char* xywh[] = {"x", "y", "w", "h"};
    Field at = field_at(f.taken, f.count);
    j.object([&] {
        j.key("taken").num(f.taken).key("needed").num(f.needed).key("count").num(f.count).key("listed").num(f.listed);
        j.key("field").object([&] {
            j.key("of").str(of[at.of]).key("obstacle").num(at.obstacle).key("xywh").str(xywh[at.xywh]);
        });
        j.key("word");
        if (f.stopped_at.empty())
            j.null();
        else
            j.str(safely_quoted(f.stopped_at));
        j.key("line").num(f.line).key("trailing_line").num(f.trailing_line);
    });
}

void verdict_json(Json& j, const Exploration& e)
{
    j.object([&] {
        j.key("start").num(e.start).key("winnable").flag(e.winnable);
        j.key("way").list(e.solution, [&](int a) { j.num(a); });
        j.key("places").num(long(e.places.size())).key("lost").num(e.first_moves_lost);
        j.key("wrong_turns").num(e.wrong_turns).key("endless").num(e.endless);
    });
}

// Ends as SlideEnd (0 rests, 1 wins, 2 loses, 3 still sliding); at the resting place's corner.
void first_json(Json& j, const Exploration& e, const FirstMoveView& m)
{
    j.object([&] {
        j.key("end").num(m.end).key("obstacle").num(m.obstacle).key("place").num(m.place);
        j.key("at");
        if (m.place >= 0)
            corner(j, e.places[size_t(m.place)].patrat);
        else
            j.null();
        j.key("trap").flag(m.trap).key("region").num(m.region).key("reachable").flag(m.exit_reachable);
    });
}

// Kinds 0 a body slid through, 1 a near miss.
void pass_json(Json& j, const Exploration& e, const Pass& p)
{
    j.object([&] {
        j.key("kind").num(p.kind).key("move").num(p.move).key("arrow").num(e.solution[size_t(p.move - 1)]);
        j.key("obstacle").num(p.obstacle);
        j.key("rect");
        rect(j, p.rect);
        j.key("offset").num(p.offset);
    });
}

// A corner the reasoning weighs: the start, or obstacle k's.
void spot_json(Json& j, const Spot& s)
{
    j.object([&] {
        j.key("start").flag(s.place == start_place).key("obstacle").num(s.obstacle);
        j.key("at");
        corner(j, s.at);
    });
}

void tempting_json(Json& j, const Reasoning& r, const Tempting& t)
{
    j.object([&] {
        j.key("arrow").num(t.arrow);
        j.key("at");
        corner(j, r.spots[size_t(t.spot)].at);
        j.key("offset").num(t.offset).key("row").flag(t.row);
    });
}

void blocker_json(Json& j, const Reasoning& r, const Blocker& b)
{
    j.object([&] {
        j.key("at");
        corner(j, r.spots[size_t(b.spot)].at);
        j.key("arrow").num(b.arrow).key("end").num(b.end);
        j.key("stop");
        if (b.stop >= 0)
            spot_json(j, r.spots[size_t(b.stop)]);
        else
            j.null();
    });
}

void depth_json(Json& j, const Exploration& e, const Reasoning& r)
{
    LevelDepth d = depth_of(e, r);
    if (!d.winnable) {
        j.null();
        return;
    }
    j.object([&] { j.key("forks").num(d.forks).key("forward").num(d.forward).key("backward").num(d.backward).key("losing").num(d.losing); });
}

// Working back from the exit: each move more than one corner slides onto, and where from (how:
// "way" the way's own place before it, "decoy" a corner the start never reaches, "other" one
// reached another way). With the level as the reader left it, whose exit the last move ends on.
void reasoning_json(Json& j, const Exploration& e, const Reasoning& r)
{
    j.object([&] {
        j.key("forks").num(r.forks).key("steps").num(long(r.back.size())).key("decoys").num(r.decoys);
        j.key("forked").array([&] {
            for (const BackStep& b : r.back) {
                if (b.from.size() < 2)
                    continue;
                int before = b.move >= 2 ? e.solution_places[size_t(b.move - 2)] : start_place;
                j.object([&] {
                    j.key("move").num(b.move).key("arrow").num(e.solution[size_t(b.move - 1)]);
                    j.key("onto");
                    corner(j, b.spot < 0 ? iesire : r.spots[size_t(b.spot)].at);
                    j.key("exit").flag(b.spot < 0);
                    j.key("from").list(b.from, [&](int i) {
                        const Spot& s = r.spots[size_t(i)];
                        j.object([&] {
                            j.key("spot");
                            spot_json(j, s);
                            j.key("how").str(s.place == before ? "way" : s.place == never_reached ? "decoy" : "other");
                        });
                    });
                });
            }
        });
        j.key("blockers").list(r.blockers, [&](const Blocker& b) { blocker_json(j, r, b); });
        j.key("tempting").list(r.tempting, [&](const Tempting& t) { tempting_json(j, r, t); });
        j.key("extra_forward").num(r.extra_forward).key("extra_backward").num(r.extra_backward);
        j.key("moves").num(long(e.solution.size()));
        j.key("depth");
        depth_json(j, e, r);
    });
}

void why_not_json(Json& j, const Analysis& a)
{
    static const char* kinds[] = {"winnable", "every-first-move-loses", "none-in-line", "in-line-stopped"}; // WhyNot::Kind's order
    if (a.why_not.kind == WhyNot::Winnable) {
        j.null();
        return;
    }
    j.object([&] {
        j.key("kind").str(kinds[a.why_not.kind]);
        j.key("in_line").num(a.why_not.in_line).key("blocked").num(a.why_not.blocked).key("lost").num(a.why_not.lost);
        j.key("exit");
        corner(j, a.iesire);
    });
}

// What levelcheck finds in a text, as data for the page to say: whether and how it was read, the
// verdict, and for a level read whole what the analysis measures and the fairness rules broken.
void report_json(Json& j, const std::string& text, const Answer& a, const std::string& name, const std::vector<Warning>& unfair)
{
    const Exploration& e = a.exploration;
    bool whole = !a.large && a.read.taken >= a.read.needed;
    bool on = whole && e.start == Continue;
    j.object([&] {
        j.key("status").num(a.report.status);
        j.key("name").str(name.empty() ? "" : safe_name(name));
        j.key("large").flag(a.large);
        j.key("reading");
        reading_json(j, a.read);
        j.key("verdict");
        if (whole)
            verdict_json(j, e);
        else
            j.null();
        j.key("first").array([&] {
            for (int s = 0; on && s < 4; s++)
                first_json(j, e, a.analysis->first[s]);
        });
        j.key("dead").num(whole ? a.analysis->dead : 0);
        j.key("passes").array([&] {
            for (size_t k = 0; on && k < a.analysis->passes.size(); k++)
                pass_json(j, e, a.analysis->passes[k]);
        });
        j.key("random");
        if (on && e.winnable && a.analysis->random_wins)
            j.real(*a.analysis->random_wins);
        else
            j.null();
        j.key("reasoning");
        if (on && e.winnable && a.analysis->reasoning) {
            SavedLevel kept;
            read_level_text(text);
            reasoning_json(j, e, *a.analysis->reasoning);
        } else {
            j.null();
        }
        j.key("why_not");
        if (on)
            why_not_json(j, *a.analysis);
        else
            j.null();
        j.key("unfair");
        if (whole)
            warnings_json(j, unfair);
        else
            j.array([] {});
    });
}

// What the checklist of a level's design weighs, from the exploration and its analysis.
void measures_json(Json& j, const Exploration& e, const Analysis& a)
{
    j.object([&] {
        j.key("read").flag(true).key("winnable").flag(e.winnable).key("moves").num(long(e.solution.size()));
        j.key("first").list(a.first, [&](const FirstMoveView& m) { first_json(j, e, m); });
        const Reasoning* r = a.reasoning ? &*a.reasoning : nullptr;
        j.key("tempting").array([&] {
            for (size_t k = 0; r && k < r->tempting.size(); k++)
                tempting_json(j, *r, r->tempting[k]);
        });
        j.key("decoys").array([&] {
            for (size_t k = 0; r && k < r->back.size(); k++)
                for (int s : r->back[k].from)
                    if (s != 0 && r->spots[size_t(s)].place < 0)
                        corner(j, r->spots[size_t(s)].at);
        });
        j.key("blockers").array([&] {
            for (size_t k = 0; r && k < r->blockers.size(); k++)
                blocker_json(j, *r, r->blockers[k]);
        });
        j.key("passes").list(a.passes, [&](const Pass& p) { pass_json(j, e, p); });
        j.key("extra_forward").num(r ? r->extra_forward : 0).key("extra_backward").num(r ? r->extra_backward : 0);
        j.key("extra").num(r ? r->extra : 0);
        j.key("depth");
        if (r)
            depth_json(j, e, *r);
        else
            j.null();
    });
}

void unread_json(Json& j)
{
    j.object([&] { j.key("read").flag(false); });
}

const char* done(const Json& j)
{
    answer = j.text;
    return answer.c_str();
}

std::string text_of(const char* bytes, int size)
{
    return std::string(bytes, static_cast<size_t>(size));
}

} // namespace

extern "C" {

// The length of the last answer, in bytes.
EMSCRIPTEN_KEEPALIVE int answer_size()
{
    return static_cast<int>(answer.size());
}

// The level's rectangles as the game's reader leaves them, from a zeroed level: n, patrat,
// obstacol[1..n], iesire as [x, y, w, h], with taken, needed and count.
EMSCRIPTEN_KEEPALIVE const char* level_read(const char* bytes, int size)
{
    Json j;
    read_json(j, text_of(bytes, size));
    return done(j);
}

// What levelcheck finds in the file, as report_json gives it, for the page to put in levelcheck's
// words.
EMSCRIPTEN_KEEPALIVE const char* level_check(const char* bytes, int size, const char* name)
{
    std::string text = text_of(bytes, size);
    Answer a = answer_text(text, name);
    Json j;
    report_json(j, text, a, name, a.large ? std::vector<Warning>{} : fairness_text(text));
    return done(j);
}

// What levelcheck --picture draws over the first frame.
EMSCRIPTEN_KEEPALIVE const char* level_sketch(const char* bytes, int size)
{
    Json j;
    sketch_json(j, sketch_text(text_of(bytes, size)));
    return done(j);
}

// The fairness rules' warnings: [{kind, piece, other, at, other_at, px}], kind one of
// warning_json's.
EMSCRIPTEN_KEEPALIVE const char* level_fairness(const char* bytes, int size)
{
    Json j;
    warnings_json(j, fairness_text(text_of(bytes, size)));
    return done(j);
}

// The marks levelcheck --picture lays over the first frame, drawn alone: 800 x 600 RGBA pixels,
// clear where no mark is, kept until the next call.
EMSCRIPTEN_KEEPALIVE const unsigned char* level_marks(const char* bytes, int size)
{
    drawn = draw_marks(sketch_text(text_of(bytes, size)));
    drawn_at = bounds_of(drawn);
    return drawn.data();
}

// Where each number the reader takes lies in the text, and the word where it stops:
// {spans: [[start, end], ...], of: [[piece, xywh], ...], stop: [start, end] or null, taken,
// needed, count}, in bytes; of says what each number fills, by piece and x, y, w or h (0 to 3).
EMSCRIPTEN_KEEPALIVE const char* level_fields(const char* bytes, int size)
{
    SavedLevel kept;
    clear_level();
    std::string text = text_of(bytes, size);
    std::istringstream in(text + "\n");
    in.imbue(std::locale(std::locale::classic(), new Spans));
    spans.clear();
    LevelRead got = read_level(in);
    size_t taken = std::min<size_t>(size_t(got.taken), spans.size());
    Json j;
    j.object([&] {
        j.key("spans").array([&] {
            for (size_t k = 0; k < taken; k++)
                j.array([&] { j.num(spans[k].first).num(spans[k].second); });
        });
        j.key("of").array([&] {
            for (size_t k = 0; k < taken; k++) {
                Field f = field_at(static_cast<long long>(k), got.count);
                j.array([&] { j.num(piece_of(f)).num(f.xywh); });
            }
        });
        j.key("stop");
        if (got.taken < got.needed && spans.size() > size_t(got.taken)) {
            long from = spans[size_t(got.taken)].first, to = from;
            while (to < size && !std::isspace(static_cast<unsigned char>(text[size_t(to)])))
                to++;
            j.array([&] { j.num(from).num(to); });
        } else {
            j.null();
        }
        j.key("taken").num(got.taken).key("needed").num(got.needed).key("count").num(got.count);
    });
    return done(j);
}

// What the checklist of a level's design weighs, as the analysis measures it: {read, winnable,
// moves, first, tempting, decoys: [at], blockers, passes, extra_forward, extra_backward, extra
// (the smaller, as levelgen's --extra counts), depth: {forks, forward, backward, losing} or null},
// each part as report_json writes it.
EMSCRIPTEN_KEEPALIVE const char* level_measures(const char* bytes, int size)
{
    SavedLevel kept;
    Json j;
    FileRead f = read_level_text(text_of(bytes, size));
    if (f.taken < f.needed) {
        unread_json(j);
        return done(j);
    }
    Exploration e = explore();
    measures_json(j, e, analyse(e, Measures{false, true}));
    return done(j);
}

// All the editor shows of a text, from one reading and one exploration: {check, sketch,
// fairness, measures, read} as the calls above give them, and its marks drawn, kept until the
// next call (level_drawn), with drawn: {at: [x, y, w, h] holding every mark, same: the pixels of
// the drawing before}. A quick answer leaves out the random player's games.
EMSCRIPTEN_KEEPALIVE const char* level_answer(const char* bytes, int size, int quick)
{
    std::string text = text_of(bytes, size);
    Answer a = answer_text(text, "", Measures{!quick, true});
    std::vector<unsigned char> before = std::move(drawn);
    drawn = draw_marks(a.sketch);
    std::vector<Warning> unfair = fairness_text(text);
    Json j;
    j.object([&] {
        j.key("check");
        report_json(j, text, a, "", unfair);
        j.key("sketch");
        sketch_json(j, a.sketch);
        j.key("fairness");
        warnings_json(j, unfair);
        j.key("measures");
        if (a.analysis)
            measures_json(j, a.exploration, *a.analysis);
        else
            unread_json(j);
        j.key("read");
        read_json(j, text);
        j.key("drawn");
        drawn_json(j, before);
    });
    return done(j);
}

EMSCRIPTEN_KEEPALIVE const unsigned char* level_drawn()
{
    return drawn.data();
}

// A shortest way through the level, from its start or, with placed, from the box resting at
// (x, y), as levelcheck finds it for that level with its box there: {read, start (0 on, 1 won,
// 2 lost: the first frame), winnable, way: [arrow, ...]}, arrows 0 Up, 1 Left, 2 Down, 3 Right.
// For the game page's moves against the shortest, and its hint.
EMSCRIPTEN_KEEPALIVE const char* level_way(const char* bytes, int size, int placed, int x, int y)
{
    SavedLevel kept;
    Json j;
    FileRead f = read_level_text(text_of(bytes, size));
    if (f.taken < f.needed) {
        unread_json(j);
        return done(j);
    }
    if (placed) {
        patrat.x = static_cast<Sint16>(x);
        patrat.y = static_cast<Sint16>(y);
    }
    Exploration e = explore();
    j.object([&] {
        j.key("read").flag(true).key("start").num(e.start).key("winnable").flag(e.winnable);
        j.key("way").list(e.solution, [&](int a) { j.num(a); });
    });
    return done(j);
}

// A level to try by the game's rules: read as the game reads it, its first frame run (which may
// already win or lose), at rest, the first move free.
EMSCRIPTEN_KEEPALIVE const char* try_start(const char* bytes, int size)
{
    SavedLevel kept;
    read_level_text(text_of(bytes, size));
    tried = Tried{};
    tried.outcome = first_frame();
    tried.frames = 1;
    tried.level = save_level();
    answer = tried_json();
    return answer.c_str();
}

// Up to `frames` of the play screen's frames: each clips the level as drawing does, takes the
// arrow (0 Up, 1 Left, 2 Down, 3 Right; -1 none) on the first, and steps the box; until it wins
// or loses.
EMSCRIPTEN_KEEPALIVE const char* try_frames(int frames, int arrow)
{
    int key = arrow >= 0 && arrow < 4 ? arrow_key(arrow) : 0;
    SavedLevel kept;
    restore_level(tried.level);
    for (int f = 0; f < frames && tried.outcome == Continue; f++) {
        clip_level();
        if (f == 0 && key)
            steer(key, tried.directie, tried.primul);
        tried.outcome = step(tried.directie);
        tried.frames++;
    }
    tried.level = save_level();
    answer = tried_json();
    return answer.c_str();
}
}
