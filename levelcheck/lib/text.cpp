#include "text.h"

#include <cstdio>

std::string count_of(long long k, const char* one, const char* many)
{
    return std::to_string(k) + " " + (k == 1 ? one : many);
}

std::string corner_words(const SDL_Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

std::string rect_words(const SDL_Rect& r)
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

namespace {

// The code point of the UTF-8 sequence at w[i] and its length in bytes, or a length of 0 when
// none starts there (a stray or overlong byte, a surrogate, past U+10FFFF).
unsigned decoded(const std::string& w, size_t i, size_t& length)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(w[k]); };
    unsigned b = byte(i);
    length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (b > 0xF4 || length == 0 || i + length > w.size()) {
        length = 0;
        return 0;
    }
    unsigned cp = b & (0x3Fu >> (length - 1));
    for (size_t k = 1; k < length; k++) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            length = 0;
            return 0;
        }
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    static const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        length = 0;
    return cp;
}

// Characters a terminal or a page would act on or draw out of order: C1 controls, the marks
// that set a direction, the line and paragraph separators.
bool acts(unsigned cp)
{
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x061C;
}

// \x1b for a byte, \u202e for a character.
std::string escape(unsigned v, bool character)
{
    char s[12];
    if (character)
        std::snprintf(s, sizeof s, "\\u%04x", v);
    else
        std::snprintf(s, sizeof s, "\\x%02x", v);
    return s;
}

// The word with everything that would act written out, quoted; past width_limit characters cut,
// and its size said.
std::string written_out(const std::string& word, size_t width_limit)
{
    std::string out;
    // cut: how much of out fits with the mark of a cut after it.
    size_t width = 0, i = 0, cut = 0;
    while (i < word.size()) {
        unsigned char b = static_cast<unsigned char>(word[i]);
        std::string piece;
        size_t length = 1;
        if (b == '\\' || b == '"')
            piece = std::string("\\") + char(b);
        else if (b < 0x20 || b == 0x7F)
            piece = escape(b, false);
        else if (b < 0x80)
            piece = char(b);
        else {
            unsigned cp = decoded(word, i, length);
            if (length == 0) {
                piece = escape(b, false);
                length = 1;
            } else if (acts(cp)) {
                piece = escape(cp, true);
            } else {
                piece = word.substr(i, length);
            }
        }
        // A piece is as wide as it is in bytes, but a character of more than one byte is one wide.
        size_t w = piece[0] == '\\' ? piece.size() : 1;
        if (width + w > width_limit)
            return "\"" + out.substr(0, cut) + "…\" (a word of " + std::to_string(word.size()) + " bytes)";
        if (width + w < width_limit)
            cut = out.size() + piece.size();
        out += piece;
        width += w;
        i += length;
    }
    return "\"" + out + "\"";
}

} // namespace

std::string safely_quoted(const std::string& word)
{
    return written_out(word, quoted_width);
}

std::string safe_name(const std::string& name)
{
    std::string quoted = written_out(name, std::string::npos);
    return quoted == "\"" + name + "\"" && !name.empty() ? name : quoted;
}
