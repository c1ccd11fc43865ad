// levelgen in the browser: its own main, run with callMain by web/generator.worker.mjs, which
// reads what it prints as the desktop's terminal would. Each step of the search is handed on as
// it comes, so that the page shows it and keeps the best when the search is stopped.
#include <emscripten.h>

#include "levelgen.h"

// clang-format off
EM_JS(void, search_step, (double tried, double tries, int better, int valid, double score, const char* level,
                          const char* summary), {
    if (Module.onStep)
        Module.onStep({ tried, tries, better: !!better, valid: !!valid, score, level: UTF8ToString(level),
                        summary: UTF8ToString(summary) });
});
// clang-format on

namespace {

void step(const SearchStep& s)
{
    search_step(double(s.tried), double(s.tries), s.better, s.valid, s.score, s.level.c_str(), s.summary.c_str());
}

const struct Watching {
    Watching() { search_watch = step; }
} watching;

} // namespace
