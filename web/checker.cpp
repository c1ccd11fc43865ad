// The checker in the browser: levelcheck's library behind four calls, each taking a level file's
// bytes and answering in JSON (web/checker.mjs parses it), and a fifth drawing --picture's
// marks. Built by web/build.sh into levelcheck.js and levelcheck.wasm, with the game's 16-bit
// rectangle, as the game is.
#include <emscripten.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "level.h"
#include "levelcheck.h"

namespace {

std::string answer;
std::vector<unsigned char> drawn;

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

// What levelcheck prints for the file: {out, err, status}.
EMSCRIPTEN_KEEPALIVE const char* level_check(const char* bytes, int size, const char* name)
{
    Report r = check_text(std::string(bytes, static_cast<size_t>(size)), name);
    return done("{\"out\":" + lines(r.out) + ",\"err\":" + lines(r.err) + ",\"status\":" + std::to_string(r.status) + "}");
}

// What levelcheck --picture draws over the first frame.
EMSCRIPTEN_KEEPALIVE const char* level_sketch(const char* bytes, int size)
{
    Sketch s = sketch_text(std::string(bytes, static_cast<size_t>(size)));
    return done(
        "{\"patrat\":" + rect(s.patrat) + ",\"iesire\":" + rect(s.iesire) + ",\"obstacol\":" + list(s.obstacol, rect) +
        ",\"winnable\":" + (s.winnable ? "true" : "false") + ",\"dead_ends\":" + list(s.dead_ends, rect) +
        ",\"way\":" + list(s.way, [](const Line& l) { return "{\"from\":" + point(l.from) + ",\"to\":" + point(l.to) + "}"; }) +
        ",\"arrowheads\":" +
        list(s.arrowheads,
             [](const Arrowhead& a) { return "{\"at\":" + point(a.at) + ",\"arrow\":" + std::to_string(a.arrow) + "}"; }) +
        ",\"crosses\":" + list(s.crosses, point) +
        ",\"labels\":" + list(s.labels, [](const Label& l) { return "{\"at\":" + point(l.at) + ",\"text\":" + quoted(l.text) + "}"; }) +
        "}");
}

// The fairness rules' warnings: [{kind, piece, other, px, text}], kind one of kinds below.
EMSCRIPTEN_KEEPALIVE const char* level_fairness(const char* bytes, int size)
{
    // In Warning::Kind's order.
    static const char* kinds[] = {"not-whole", "shared-corner", "apart-across", "apart-down", "corner-lost"};
    return done(list(fairness_text(std::string(bytes, static_cast<size_t>(size))), [](const Warning& w) {
        return std::string("{\"kind\":\"") + kinds[w.kind] + "\",\"piece\":" + std::to_string(w.piece) +
               ",\"other\":" + std::to_string(w.other) + ",\"px\":" + std::to_string(w.px) +
               ",\"text\":" + quoted(warning_text(w)) + "}";
    }));
}

// The marks levelcheck --picture lays over the first frame, drawn alone: 800 x 600 RGBA pixels,
// clear where no mark is, kept until the next call.
EMSCRIPTEN_KEEPALIVE const unsigned char* level_marks(const char* bytes, int size)
{
    drawn = draw_marks(sketch_text(std::string(bytes, static_cast<size_t>(size))));
    return drawn.data();
}
}
