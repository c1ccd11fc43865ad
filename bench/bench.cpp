// What a play frame, a level change and the level checker cost, each beside the least it could
// cost on this machine. Runs in a working directory holding the shipped levels and pictures, on
// SDL's dummy video driver unless SDL_VIDEODRIVER names another (bench.sh runs the play frame
// again on x11); bench.sh prints the medians and checks the ratios against targets.
//
//   slidebox_bench [BENCHMARK FLAGS] [DIR...]
// Each DIR adds one more decoding run over the five pictures found there, for comparing encodings.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "display.h"
#include "level.h"
#include "levelcheck.h"
#include "play.h"

namespace {

const char* const pictures[5] = {"meniu.jpg", "help.jpg", "joker.jpg", "you-win.jpg", "you-lost.jpg"};

// The most a level can hold: twenty obstacles, all on screen, so no fill is clipped away.
const char* const full_level =
    "20\n"
    "400 300 25 25\n"
    "100 100 25 25  200 100 25 25  300 100 25 25  400 100 25 25  500 100 25 25\n"
    "100 200 25 25  200 200 25 25  300 200 25 25  500 200 25 25  600 200 25 25\n"
    "100 400 25 25  200 400 25 25  300 400 25 25  400 400 25 25  500 400 25 25\n"
    "100 500 25 25  200 500 25 25  300 500 25 25  400 500 25 25  600 500 25 25\n"
    "650 450 25 25\n";

void load_full_level()
{
    std::istringstream in(full_level);
    read_level(in);
}

// Times each piece of work once per iteration, in an order that rotates from one iteration to
// the next, so that every piece meets the same spells of a noisy machine; the medians then leave
// out the iterations a preemption or a neighbour's burst fell on. Gives microseconds.
template <size_t N>
struct Interleaved {
    std::vector<double> us[N];
    size_t round = 0;

    template <class... F>
    void run(F&... jobs)
    {
        std::function<void()> all[N] = {jobs...};
        for (size_t k = 0; k < N; k++) {
            size_t j = (round + k) % N;
            auto t0 = std::chrono::steady_clock::now();
            all[j]();
            auto t1 = std::chrono::steady_clock::now();
            us[j].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        round++;
    }

    double median(size_t j)
    {
        std::vector<double>& v = us[j];
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        size_t m = v.size() / 2;
        return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    }
};

// The play screen's frame (background, the level's 22 rectangles, present) beside its floor,
// the background and the present alone.
void frame(benchmark::State& state)
{
    load_full_level();
    const Uint32 color = map_colour(screen->format, exit_rgb), color1 = map_colour(screen->format, obstacle_rgb),
                 color2 = map_colour(screen->format, box_rgb);
    auto frame_job = [&] {
        show(img3);
        draw_level(color, color1, color2);
        present();
        benchmark::ClobberMemory();
    };
    auto background_job = [] {
        show(img3);
        present();
        benchmark::ClobberMemory();
    };
    Interleaved<2> t;
    for (auto _ : state)
        t.run(frame_job, background_job);
    double full = t.median(0), bare = t.median(1);
    state.counters["frame_us"] = full;
    state.counters["floor_us"] = bare;
    state.counters["frame_per_floor"] = full / bare;
}

// The floor under both: moving one window's worth of bytes, over and over, so that both buffers
// stay in the cache, which is the least a copy can cost.
void copy_frame(benchmark::State& state)
{
    const size_t bytes = 800 * 600 * 4;
    std::vector<char> source(bytes, 1), in(bytes, 0);
    for (auto _ : state) {
        std::memcpy(in.data(), source.data(), bytes);
        benchmark::DoNotOptimize(in.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// One pass of the restart cycle, the game's own calls in the game's order, from the level
// counter's step to the colours.
void prepare_pass()
{
    nivel++;
    if (nivel == 10)
        nivel = 1;
    init_sdl(false);
    load_pictures();
    citire();
    const Uint32 color = map_colour(screen->format, exit_rgb), color1 = map_colour(screen->format, obstacle_rgb),
                 color2 = map_colour(screen->format, box_rgb);
    benchmark::DoNotOptimize(color);
    benchmark::DoNotOptimize(color1);
    benchmark::DoNotOptimize(color2);
}

// Decodes the five pictures and drops them; false when one does not decode.
bool decode_all(const std::string name[5])
{
    for (int i = 0; i < 5; i++) {
        SDL_Surface* s = IMG_Load(name[i].c_str());
        if (s == nullptr)
            return false;
        SDL_FreeSurface(s);
    }
    return true;
}

// Backspace: one pass (like the game, no SDL_Quit between passes, so SDL_Init finds everything
// set up) beside its floor, decoding the five pictures alone; and, to show where the rest goes,
// the two other things a pass does at length: turning each decoded picture into the display's
// format as incarca_imaginea does, and setting the video mode again.
void pass(benchmark::State& state)
{
    std::string name[5];
    SDL_Surface* decoded[5];
    for (int i = 0; i < 5; i++) {
        name[i] = pictures[i];
        decoded[i] = IMG_Load(pictures[i]);
        if (decoded[i] == nullptr) {
            state.SkipWithError((std::string("cannot decode ") + pictures[i]).c_str());
            return;
        }
    }
    bool ok = true;
    auto pick_step = [] { prepare_pass(); };
    auto decode_job = [&] { ok = decode_all(name) && ok; };
    auto convert_job = [&] {
        for (SDL_Surface* d : decoded)
            SDL_FreeSurface(SDL_DisplayFormat(d));
    };
    auto video = [] { init_sdl(false); };
    Interleaved<4> t;
    for (auto _ : state)
        t.run(pick_step, decode_job, convert_job, video);
    for (SDL_Surface* d : decoded)
        SDL_FreeSurface(d);
    if (!ok) {
        state.SkipWithError("a picture stopped decoding");
        return;
    }
    double pass_ms = t.median(0) / 1000, decode_ms = t.median(1) / 1000;
    double convert_ms = t.median(2) / 1000, video_ms = t.median(3) / 1000;
    state.counters["pass_ms"] = pass_ms;
    state.counters["decode_ms"] = decode_ms;
    state.counters["convert_ms"] = convert_ms;
    state.counters["video_ms"] = video_ms;
    // The floor: what SDL itself must do for a pass. Decoding alone leaves out two of the three.
    state.counters["pass_per_floor"] = pass_ms / (decode_ms + convert_ms + video_ms);
    state.counters["pass_per_decode"] = pass_ms / decode_ms;
}

// Start-up: the first pass, with SDL shut down before it and every subsystem started afresh.
// Process start and dynamic linking are not in it.
void startup(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        close_sdl();
        state.ResumeTiming();
        prepare_pass();
    }
}

// Decoding the five pictures of another directory, for comparing encodings.
void decode_job(benchmark::State& state, std::string dir)
{
    std::string name[5];
    for (int i = 0; i < 5; i++)
        name[i] = dir + "/" + pictures[i];
    for (auto _ : state)
        if (!decode_all(name)) {
            state.SkipWithError(("cannot decode the pictures in " + dir).c_str());
            return;
        }
}

// The checker's slowest kinds of level. Window-sized rectangles: level 9's layout with every
// rectangle 800 x 600, so that each drawn frame would cover the window 22 times over; the clip
// leaves every corner where it was, so the level plays as level 9 does.
std::string window_sized_level()
{
    const char* corners[20] = {"600 550", "450 300", "550 550", "750 50",  "300 100", "600 400", "450 250",
                               "250 550", "300 350", "500 250", "100 50",  "500 350", "100 450", "50 100",
                               "150 500", "700 400", "100 400", "50 500",  "450 550", "700 550"};
    std::string s = "20\n50 350 800 600\n";
    for (const char* c : corners)
        s += std::string(c) + " 800 600\n";
    return s + "750 550 800 600\n";
}

// A box that wraps round: the box and a grid of twenty obstacles below and right of the window.
// Every slide Right along the grid's last column and Down its last row runs a coordinate up
// through 32767 and round, some 32,000 frames, before it comes in onto a loss line; Right from
// the top row's end comes round onto the exit.
std::string wrapping_level()
{
    std::string s = "20\n900 1000 25 25\n";
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 5; c++)
            s += std::to_string(1000 + 100 * c) + " " + std::to_string(1000 + 100 * r) + " 25 25\n";
    return s + "300 1000 25 25\n";
}

const std::string window_sized = window_sized_level();
const std::string wraps_round = wrapping_level();

// A level levelgen makes with a hard search's arguments (9 moves, 20 obstacles, decoys, a
// blocker, a tempting trap): the kind of level the generator's search judges by the thousand.
const char* const generated_level =
    "20\n750 400 25 25\n500 250 25 25\n300 50 25 25\n100 370 25 25\n55 350 25 25\n295 250 25 25\n200 500 25 25\n"
    "750 500 25 25\n200 50 25 25\n150 400 25 25\n310 350 25 25\n300 215 25 25\n400 500 25 25\n750 250 25 25\n"
    "150 370 25 25\n750 450 25 25\n350 450 25 25\n250 450 25 25\n250 500 25 25\n550 250 25 25\n450 215 25 25\n"
    "300 350 25 25\n";

std::string file_text(const char* name)
{
    std::ifstream in(name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The checker's work on some levels both ways, in turn: sliding by leaps, as it ships, and every
// frame, as the play screen does, which is what the leaps are measured against. `whole`: all
// levelcheck does for a file (check_text), else the exploration alone. Each level is a level's
// text or, without a line break, the name of a file in the working directory.
void checker_ways(benchmark::State& state, std::vector<std::string> levels, bool whole)
{
    for (std::string& l : levels)
        if (l.find('\n') == std::string::npos)
            l = file_text(l.c_str());
    auto once = [&] {
        for (const std::string& l : levels) {
            if (whole) {
                Report r = check_text(l, "");
                benchmark::DoNotOptimize(r.out.data());
            } else {
                read_level_text(l);
                Exploration e = explore();
                benchmark::DoNotOptimize(e.winnable);
            }
        }
    };
    auto frames = [&] {
        every_frame = true;
        once();
        every_frame = false;
    };
    Interleaved<2> t;
    for (auto _ : state)
        t.run(once, frames);
    state.counters["leaps_us"] = t.median(0);
    state.counters["frames_us"] = t.median(1);
    state.counters["frames_per_leaps"] = t.median(1) / t.median(0);
}

// What the level editor asks the checker on every change, for level 9 (twenty obstacles):
// levelcheck's lines, its picture's sketch and the fairness warnings, each from the text.
void analysis(benchmark::State& state)
{
    std::ifstream in("nivel9.in");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        Report r = check_text(text, "");
        Sketch s = sketch_text(text);
        std::vector<Warning> w = fairness_text(text);
        benchmark::DoNotOptimize(r.out.data());
        benchmark::DoNotOptimize(s.way.data());
        benchmark::DoNotOptimize(w.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A benchmark names its video target: never a real window, never the terminal.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> dirs(argv + 1, argv + argc);

    if (!init_sdl(false)) {
        std::fprintf(stderr, "slidebox_bench: no video mode: %s\n", SDL_GetError());
        return 2;
    }
    load_pictures();
    if (img3 == nullptr) {
        std::fprintf(stderr, "slidebox_bench: joker.jpg does not load here; run it in the game's directory\n");
        return 2;
    }
    // Long enough repetitions for the median of each to stand on several iterations.
    benchmark::RegisterBenchmark("frame", frame)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
    benchmark::RegisterBenchmark("memcpy", copy_frame)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("pass", pass)->Unit(benchmark::kMillisecond)->MinTime(1.5);
    benchmark::RegisterBenchmark("startup", startup)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("analysis", analysis)->Unit(benchmark::kMillisecond);
    // The checker: the nine levels, then levels of twenty obstacles of each kind it meets.
    std::vector<std::string> nine;
    for (int k = 1; k <= 9; k++)
        nine.push_back("nivel" + std::to_string(k) + ".in");
    const struct {
        const char* name;
        std::vector<std::string> levels;
    } sets[] = {{"nine", nine},
                {"level9", {"nivel9.in"}},
                {"generated", {generated_level}},
                {"window_sized", {window_sized}},
                {"wraps_round", {wraps_round}}};
    for (const auto& l : sets)
        for (bool whole : {false, true})
            benchmark::RegisterBenchmark((std::string(whole ? "check_text:" : "explore:") + l.name).c_str(), checker_ways, l.levels,
                                         whole)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.1);
    for (const std::string& d : dirs)
        benchmark::RegisterBenchmark(("decode:" + d).c_str(), decode_job, d)->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    close_sdl();
    return 0;
}
