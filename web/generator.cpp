// levelgen in the browser: its own main, run with callMain by web/generator.worker.mjs, which
// reads what it prints as the desktop's terminal would. Each step of the search is handed on as
// it comes, as data (web/generator.mjs says its fields), so that the page shows it and keeps the
// best when the search is stopped.
#include <emscripten.h>

#include "json.h"
#include "levelgen.h"

EM_JS(void, search_step, (const char* step), {
    if (Module.onStep)
        Module.onStep(JSON.parse(UTF8ToString(step)));
});

namespace {

void step(const SearchStep& s)
{
    Json j;
    j.object([&] {
        j.key("tried").num(s.tried).key("tries").num(s.tries).key("better").flag(s.better).key("valid").flag(s.valid);
        j.key("score").real(s.score).key("level").str(s.level).key("moves").num(s.moves);
        j.key("has").list(s.has, [&](const Quality& q) {
            j.object([&] {
                j.key("option").str(q.option).key("asked").num(q.asked);
                j.key("have").num(q.have).key("most").flag(q.most);
            });
        });
        j.key("summary").str(s.summary);
    });
    search_step(j.text.c_str());
}

const struct Watching {
    Watching() { search_watch = step; }
} watching;

} // namespace
