#pragma once
// The checker's answers written as JSON, value after value: the commas, the quotes and the
// escaping are done here and nowhere else. A string's bytes go as they are (the page decodes them
// as UTF-8), with quotes, backslashes and control characters escaped.
#include <cstdio>
#include <string>

struct Json {
    std::string text;
    bool after = false; // a value ends the object or array open: a comma before the next

    Json& str(const std::string& s)
    {
        comma();
        text += '"';
        for (char c : s) {
            unsigned char u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text += '\\';
                text += c;
            } else if (u < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\u%04x", u);
                text += hex;
            } else {
                text += c;
            }
        }
        text += '"';
        return *this;
    }
    Json& key(const char* k)
    {
        str(k);
        text += ':';
        after = false;
        return *this;
    }
    Json& num(long long v) { return put(std::to_string(v)); }
    // As many digits as give the very same double back.
    Json& real(double v)
    {
        char s[32];
        std::snprintf(s, sizeof s, "%.17g", v);
        return put(s);
    }
    Json& flag(bool b) { return put(b ? "true" : "false"); }
    Json& null() { return put("null"); }
    template <class F>
    Json& object(F fill)
    {
        return around('{', fill, '}');
    }
    template <class F>
    Json& array(F fill)
    {
        return around('[', fill, ']');
    }
    // Each item of a list as its own value, written by each(item).
    template <class T, class F>
    Json& list(const T& items, F each)
    {
        return array([&] {
            for (const auto& item : items)
                each(item);
        });
    }

private:
    void comma()
    {
        if (after)
            text += ',';
        after = true;
    }
    Json& put(const std::string& s)
    {
        comma();
        text += s;
        return *this;
    }
    template <class F>
    Json& around(char open, F fill, char close)
    {
        comma();
        text += open;
        after = false;
        fill();
        text += close;
        after = true;
        return *this;
    }
};
