// The checker in the browser: levelcheck's library behind four calls, each taking a level file's
// bytes and answering in JSON (web/checker.mjs parses it), and a fifth drawing --picture's
// marks. Built by web/build.sh into levelcheck.js and levelcheck.wasm, with the game's 16-bit
// rectangle, as the game is.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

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

std::string drawn_json(const std::vector<unsigned char>& before)
{
    Bounds now = bounds_of(drawn), then = drawn_at;
    drawn_at = now;
    bool same = now.x0 == then.x0 && now.y0 == then.y0 && now.x1 == then.x1 && now.y1 == then.y1 &&
                (now.y1 < 0 || std::memcmp(&drawn[size_t(now.y0) * marks_width * 4], &before[size_t(now.y0) * marks_width * 4],
                                           size_t(now.y1 - now.y0 + 1) * marks_width * 4) == 0);
    std::string at = now.x1 < 0 ? "[0,0,0,0]"
                                : "[" + std::to_string(now.x0) + "," + std::to_string(now.y0) + "," + std::to_string(now.x1 - now.x0 + 1) +
                                      "," + std::to_string(now.y1 - now.y0 + 1) + "]";
    return "{\"at\":" + at + ",\"same\":" + (same ? "true" : "false") + "}";
}

// JSON's string: the bytes as they are (the page decodes them as UTF-8), quotes, backslashes
// and control characters escaped.
std::string quoted(const std::string& s)
{
    std::string q = "\"";
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (u < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", u);
            q += hex;
        } else {
            q += c;
        }
    }
    return q + "\"";
}

template <class T, class F>
std::string list(const T& items, F each)
{
    std::string s = "[";
    for (const auto& item : items) {
        if (s.size() > 1)
            s += ',';
        s += each(item);
    }
    return s + "]";
}

std::string lines(const std::vector<std::string>& l)
{
    return list(l, quoted);
}

std::string rect(const SDL_Rect& r)
{
    return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h) + "]";
}

std::string point(const Point& p)
{
    return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]";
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
    return "{\"x\":" + std::to_string(tried.level.patrat.x) + ",\"y\":" + std::to_string(tried.level.patrat.y) +
           ",\"outcome\":" + std::to_string(tried.outcome) + ",\"moving\":" +
           (tried.directie[0] || tried.directie[1] || tried.directie[2] || tried.directie[3] ? "true" : "false") +
           ",\"frames\":" + std::to_string(tried.frames) + "}";
}

std::string report_json(const Report& r)
{
    return "{\"out\":" + lines(r.out) + ",\"err\":" + lines(r.err) + ",\"unfair\":" + lines(r.unfair) +
           ",\"status\":" + std::to_string(r.status) + "}";
}

std::string sketch_json(const Sketch& s)
{
    return "{\"patrat\":" + rect(s.patrat) + ",\"iesire\":" + rect(s.iesire) + ",\"obstacol\":" + list(s.obstacol, rect) +
        ",\"winnable\":" + (s.winnable ? "true" : "false") + ",\"dead_ends\":" + list(s.dead_ends, rect) +
        ",\"way\":" + list(s.way, [](const Line& l) { return "{\"from\":" + point(l.from) + ",\"to\":" + point(l.to) + "}"; }) +
        ",\"arrowheads\":" +
        list(s.arrowheads,
             [](const Arrowhead& a) { return "{\"at\":" + point(a.at) + ",\"arrow\":" + std::to_string(a.arrow) + "}"; }) +
        ",\"crosses\":" + list(s.crosses, point) +
        ",\"labels\":" + list(s.labels, [](const Label& l) { return "{\"at\":" + point(l.at) + ",\"text\":" + quoted(l.text) + "}"; }) +
        "}";
}

std::string fairness_json(const std::vector<Warning>& all)
{
    // In Warning::Kind's order.
    static const char* kinds[] = {"not-whole", "shared-corner", "apart-across", "apart-down", "corner-lost", "too-close", "near-loss-line"};
    return list(all, [](const Warning& w) {
        return std::string("{\"kind\":\"") + kinds[w.kind] + "\",\"piece\":" + std::to_string(w.piece) +
               ",\"other\":" + std::to_string(w.other) + ",\"px\":" + std::to_string(w.px) +
               ",\"text\":" + quoted(warning_words(w)) + "}";
    });
}

// What the checklist of a level's design weighs, from the exploration and its analysis.
std::string measures_json(const Exploration& e, const Analysis& a)
{
    auto at = [](const SDL_Rect& r) { return "[" + std::to_string(r.x) + "," + std::to_string(r.y) + "]"; };
    std::string first = list(a.first, [](const FirstMoveView& m) {
        return "{\"end\":" + std::to_string(m.end) + ",\"obstacle\":" + std::to_string(m.obstacle) +
               ",\"trap\":" + (m.trap ? "true" : "false") + "}";
    });
    std::string passes = list(a.passes, [&e](const Pass& p) {
        return "{\"kind\":" + std::to_string(p.kind) + ",\"move\":" + std::to_string(p.move) +
               ",\"arrow\":" + std::to_string(e.solution[p.move - 1]) +
               ",\"obstacle\":" + std::to_string(p.obstacle) + ",\"offset\":" + std::to_string(p.offset) + "}";
    });
    std::string tempting = "[]", decoys = "[]", blockers = "[]", depth = "null";
    int extra_forward = 0, extra_backward = 0, extra = 0;
    if (a.reasoning) {
        const Reasoning& r = *a.reasoning;
        LevelDepth deep = depth_of(e, r);
        if (deep.winnable)
            depth = "{\"forks\":" + std::to_string(deep.forks) + ",\"forward\":" + std::to_string(deep.forward) +
                    ",\"backward\":" + std::to_string(deep.backward) + ",\"losing\":" + std::to_string(deep.losing) + "}";
        tempting = list(r.tempting, [&](const Tempting& t) {
            return "{\"arrow\":" + std::to_string(t.arrow) + ",\"at\":" + at(r.spots[t.spot].at) +
                   ",\"offset\":" + std::to_string(t.offset) + ",\"row\":" + (t.row ? "true" : "false") + "}";
        });
        std::vector<SDL_Rect> d;
        for (const BackStep& b : r.back)
            for (int s : b.from)
                if (s != 0 && r.spots[s].place < 0)
                    d.push_back(r.spots[s].at);
        decoys = list(d, at);
        blockers = list(r.blockers, [&](const Blocker& b) {
            return "{\"at\":" + at(r.spots[b.spot].at) + ",\"end\":" + std::to_string(b.end) +
                   ",\"stop\":" + (b.stop >= 0 ? at(r.spots[b.stop].at) : std::string("null")) + "}";
        });
        extra_forward = r.extra_forward;
        extra_backward = r.extra_backward;
        extra = r.extra;
    }
    return ("{\"read\":true,\"winnable\":" + std::string(e.winnable ? "true" : "false") +
                ",\"moves\":" + std::to_string(e.solution.size()) + ",\"first\":" + first + ",\"tempting\":" + tempting +
                ",\"decoys\":" + decoys + ",\"blockers\":" + blockers + ",\"passes\":" + passes +
                ",\"extra_forward\":" + std::to_string(extra_forward) +
                ",\"extra_backward\":" + std::to_string(extra_backward) + ",\"extra\":" + std::to_string(extra) +
                ",\"depth\":" + depth + "}");
}

const char* done(std::string json)
{
    answer = std::move(json);
    return answer.c_str();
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
    SavedLevel kept;
    clear_level();
    std::istringstream in(std::string(bytes, static_cast<size_t>(size)));
    LevelRead got = read_level(in);
    std::string obstacles = "[";
    for (int i = 1; i <= n; i++)
        obstacles += (i > 1 ? "," : "") + rect(obstacol[i]);
    return done("{\"n\":" + std::to_string(n) + ",\"patrat\":" + rect(patrat) + ",\"obstacol\":" + obstacles +
                "],\"iesire\":" + rect(iesire) + ",\"taken\":" + std::to_string(got.taken) +
                ",\"needed\":" + std::to_string(got.needed) + ",\"count\":" + std::to_string(got.count) + "}");
}

// What levelcheck prints for the file: {out, err, unfair, status}.
EMSCRIPTEN_KEEPALIVE const char* level_check(const char* bytes, int size, const char* name)
{
    return done(report_json(check_text(std::string(bytes, static_cast<size_t>(size)), name)));
}

// What levelcheck --picture draws over the first frame.
EMSCRIPTEN_KEEPALIVE const char* level_sketch(const char* bytes, int size)
{
    return done(sketch_json(sketch_text(std::string(bytes, static_cast<size_t>(size)))));
}

// The fairness rules' warnings: [{kind, piece, other, px, text}], kind one of fairness_json's.
EMSCRIPTEN_KEEPALIVE const char* level_fairness(const char* bytes, int size)
{
    return done(fairness_json(fairness_text(std::string(bytes, static_cast<size_t>(size)))));
}

// The marks levelcheck --picture lays over the first frame, drawn alone: 800 x 600 RGBA pixels,
// clear where no mark is, kept until the next call.
EMSCRIPTEN_KEEPALIVE const unsigned char* level_marks(const char* bytes, int size)
{
    drawn = draw_marks(sketch_text(std::string(bytes, static_cast<size_t>(size))));
    drawn_at = bounds_of(drawn);
    return drawn.data();
}

// Where each number the reader takes lies in the text, and the word where it stops:
// {spans: [[start, end], ...], stop: [start, end] or null, taken, needed, count}, in bytes.
EMSCRIPTEN_KEEPALIVE const char* level_fields(const char* bytes, int size)
{
    SavedLevel kept;
    clear_level();
    std::string text(bytes, static_cast<size_t>(size));
    std::istringstream in(text + "\n");
    in.imbue(std::locale(std::locale::classic(), new Spans));
    spans.clear();
    LevelRead got = read_level(in);
    std::string stop = "null";
    if (got.taken < got.needed && spans.size() > static_cast<size_t>(got.taken)) {
        long from = spans[got.taken].first, to = from;
        while (to < size && !std::isspace(static_cast<unsigned char>(text[to])))
            to++;
        stop = "[" + std::to_string(from) + "," + std::to_string(to) + "]";
    }
    std::vector<std::pair<long, long>> taken(spans.begin(), spans.begin() + std::min<size_t>(got.taken, spans.size()));
    return done("{\"spans\":" +
                list(taken, [](const std::pair<long, long>& s) {
                    return "[" + std::to_string(s.first) + "," + std::to_string(s.second) + "]";
                }) +
                ",\"stop\":" + stop + ",\"taken\":" + std::to_string(got.taken) + ",\"needed\":" + std::to_string(got.needed) +
                ",\"count\":" + std::to_string(got.count) + "}");
}

// What the checklist of a level's design weighs, as the analysis measures it: {read, winnable,
// moves, first: [{end, obstacle, trap}], tempting: [{arrow, at, offset, row}], decoys: [at],
// blockers: [{at, end, stop}], passes: [{kind, move, arrow, obstacle, offset}], extra_forward,
// extra_backward, extra (the smaller, as levelgen's --extra counts), depth: {forks, forward,
// backward, losing} or null}; points as [x, y], ends as SlideEnd (0 rests, 1 wins, 2 loses),
// pass kinds 0 a body slid through, 1 a near miss.
EMSCRIPTEN_KEEPALIVE const char* level_measures(const char* bytes, int size)
{
    SavedLevel kept;
    FileRead f = read_level_text(std::string(bytes, static_cast<size_t>(size)));
    if (f.taken < f.needed)
        return done("{\"read\":false}");
    Exploration e = explore();
    return done(measures_json(e, analyse(e, Measures{false, true})));
}

// All the editor shows of a text, from one reading and one exploration: {check, sketch,
// fairness, measures, read} as the calls above give them, and its marks drawn, kept until the
// next call (level_drawn), with drawn: {at: [x, y, w, h] holding every mark, same: the pixels of
// the drawing before}. A quick answer leaves out the random player's games, and so its
// line, for the moves of a drag.
EMSCRIPTEN_KEEPALIVE const char* level_answer(const char* bytes, int size, int quick)
{
    std::string text(bytes, static_cast<size_t>(size));
    Answer a = answer_text(text, "", Measures{!quick, true});
    std::vector<unsigned char> before = std::move(drawn);
    drawn = draw_marks(a.sketch);
    std::string measures = a.analysis ? measures_json(a.exploration, *a.analysis) : "{\"read\":false}";
    std::string read = level_read(bytes, size);
    return done("{\"check\":" + report_json(a.report) + ",\"sketch\":" + sketch_json(a.sketch) +
                ",\"fairness\":" + fairness_json(fairness_text(text)) + ",\"measures\":" + measures + ",\"read\":" + read +
                ",\"drawn\":" + drawn_json(before) + "}");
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
    FileRead f = read_level_text(std::string(bytes, static_cast<size_t>(size)));
    if (f.taken < f.needed)
        return done("{\"read\":false}");
    if (placed) {
        patrat.x = static_cast<Sint16>(x);
        patrat.y = static_cast<Sint16>(y);
    }
    Exploration e = explore();
    return done("{\"read\":true,\"start\":" + std::to_string(e.start) + ",\"winnable\":" + (e.winnable ? "true" : "false") +
                ",\"way\":" + list(e.solution, [](int a) { return std::to_string(a); }) + "}");
}

// A level to try by the game's rules: read as the game reads it, its first frame run (which may
// already win or lose), at rest, the first move free.
EMSCRIPTEN_KEEPALIVE const char* try_start(const char* bytes, int size)
{
    SavedLevel kept;
    read_level_text(std::string(bytes, static_cast<size_t>(size)));
    tried = Tried{};
    tried.outcome = first_frame();
    tried.frames = 1;
    tried.level = save_level();
    return done(tried_json());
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
    return done(tried_json());
}
}
