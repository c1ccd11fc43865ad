// What a play frame, a level change and the level checker cost, each beside the least it could
// cost on this machine. Runs in a working directory holding the shipped levels and pictures, on
// SDL's dummy video driver; bench.sh prints the medians and checks the ratios against targets.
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
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "display.h"
#include "explore.h"
#include "level.h"
#include "play.h"

namespace {

const char* const poze[5] = {"meniu.jpg", "help.jpg", "joker.jpg", "you-win.jpg", "you-lost.jpg"};

// The most a level can hold: twenty obstacles, all on screen, so no fill is clipped away.
const char* const nivel_plin =
    "20\n"
    "400 300 25 25\n"
    "100 100 25 25  200 100 25 25  300 100 25 25  400 100 25 25  500 100 25 25\n"
    "100 200 25 25  200 200 25 25  300 200 25 25  500 200 25 25  600 200 25 25\n"
    "100 400 25 25  200 400 25 25  300 400 25 25  400 400 25 25  500 400 25 25\n"
    "100 500 25 25  200 500 25 25  300 500 25 25  400 500 25 25  600 500 25 25\n"
    "650 450 25 25\n";

// levelcheck draws on an 8-bit surface of its own, never on the game's display.
SDL_Surface* ecran_levelcheck = nullptr;

void incarca_nivel_plin()
{
    std::istringstream in(nivel_plin);
    citeste(in);
}

// Times each piece of work once per iteration, in an order that rotates from one iteration to
// the next, so that every piece meets the same spells of a noisy machine; the medians then leave
// out the iterations a preemption or a neighbour's burst fell on. Gives microseconds.
template <size_t N>
struct Alternanta {
    std::vector<double> us[N];
    size_t runda = 0;

    template <class... F>
    void run(F&... lucrari)
    {
        std::function<void()> toate[N] = {lucrari...};
        for (size_t k = 0; k < N; k++) {
            size_t j = (runda + k) % N;
            auto t0 = std::chrono::steady_clock::now();
            toate[j]();
            auto t1 = std::chrono::steady_clock::now();
            us[j].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        runda++;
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
void cadru(benchmark::State& state)
{
    incarca_nivel_plin();
    Uint32 color = SDL_MapRGB(screen->format, 224, 81, 70);
    Uint32 color1 = SDL_MapRGB(screen->format, 156, 131, 139);
    Uint32 color2 = SDL_MapRGB(screen->format, 233, 242, 48);
    auto joc = [&] {
        show(img3);
        deseneaza(color, color1, color2);
        present();
        benchmark::ClobberMemory();
    };
    auto gol = [] {
        show(img3);
        present();
        benchmark::ClobberMemory();
    };
    Alternanta<2> t;
    for (auto _ : state)
        t.run(joc, gol);
    double plin = t.median(0), fara = t.median(1);
    state.counters["frame_us"] = plin;
    state.counters["floor_us"] = fara;
    state.counters["frame_per_floor"] = plin / fara;
}

// The floor under both: moving one window's worth of bytes, over and over, so that both buffers
// stay in the cache, which is the least a copy can cost.
void copie(benchmark::State& state)
{
    const size_t octeti = 800 * 600 * 4;
    std::vector<char> din(octeti, 1), in(octeti, 0);
    for (auto _ : state) {
        std::memcpy(in.data(), din.data(), octeti);
        benchmark::DoNotOptimize(in.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(octeti));
}

// One pass of the restart cycle, the game's own calls in the game's order, from the level
// counter's step to the colours.
void pregateste()
{
    nivel++;
    if (nivel == 10)
        nivel = 1;
    init_sdl(false);
    incarca_imaginile();
    citire();
    Uint32 color = SDL_MapRGB(screen->format, 224, 81, 70);
    Uint32 color1 = SDL_MapRGB(screen->format, 156, 131, 139);
    Uint32 color2 = SDL_MapRGB(screen->format, 233, 242, 48);
    benchmark::DoNotOptimize(color);
    benchmark::DoNotOptimize(color1);
    benchmark::DoNotOptimize(color2);
}

// Decodes the five pictures and drops them; false when one does not decode.
bool decodeaza(const std::string nume[5])
{
    for (int i = 0; i < 5; i++) {
        SDL_Surface* s = IMG_Load(nume[i].c_str());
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
void trecere(benchmark::State& state)
{
    std::string nume[5];
    SDL_Surface* decodate[5];
    for (int i = 0; i < 5; i++) {
        nume[i] = poze[i];
        decodate[i] = IMG_Load(poze[i]);
        if (decodate[i] == nullptr) {
            state.SkipWithError((std::string("cannot decode ") + poze[i]).c_str());
            return;
        }
    }
    bool bun = true;
    auto pas = [] { pregateste(); };
    auto decodare = [&] { bun = decodeaza(nume) && bun; };
    auto conversie = [&] {
        for (SDL_Surface* d : decodate)
            SDL_FreeSurface(SDL_DisplayFormat(d));
    };
    auto video = [] { init_sdl(false); };
    Alternanta<4> t;
    for (auto _ : state)
        t.run(pas, decodare, conversie, video);
    for (SDL_Surface* d : decodate)
        SDL_FreeSurface(d);
    if (!bun) {
        state.SkipWithError("a picture stopped decoding");
        return;
    }
    double pas_ms = t.median(0) / 1000, decodare_ms = t.median(1) / 1000;
    state.counters["pass_ms"] = pas_ms;
    state.counters["decode_ms"] = decodare_ms;
    state.counters["convert_ms"] = t.median(2) / 1000;
    state.counters["video_ms"] = t.median(3) / 1000;
    state.counters["pass_per_decode"] = pas_ms / decodare_ms;
}

// Start-up: the first pass, with SDL shut down before it and every subsystem started afresh.
// Process start and dynamic linking are not in it.
void pornire(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        close_sdl();
        state.ResumeTiming();
        pregateste();
    }
}

// Decoding the five pictures of another directory, for comparing encodings.
void decodare(benchmark::State& state, std::string dir)
{
    std::string nume[5];
    for (int i = 0; i < 5; i++)
        nume[i] = dir + "/" + poze[i];
    for (auto _ : state)
        if (!decodeaza(nume)) {
            state.SkipWithError(("cannot decode the pictures in " + dir).c_str());
            return;
        }
}

// levelcheck over the nine shipped levels, run in-process as the program runs it.
void levelcheck(benchmark::State& state)
{
    SDL_Surface* afisaj = screen;
    screen = ecran_levelcheck;
    long locuri = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 9; k++) {
            std::string f = "nivel" + std::to_string(k) + ".in";
            Fisier fi = citeste_fisier(f);
            if (!fi.deschis || fi.citite < fi.cerute) {
                state.SkipWithError(("cannot read " + f).c_str());
                screen = afisaj;
                return;
            }
            Explorare e = exploreaza();
            locuri += long(e.locuri.size());
            benchmark::DoNotOptimize(e.castigabil);
        }
    }
    screen = afisaj;
    state.counters["resting_places"] = benchmark::Counter(double(locuri) / double(state.iterations()));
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
    incarca_imaginile();
    if (img3 == nullptr) {
        std::fprintf(stderr, "slidebox_bench: joker.jpg does not load here; run it in the game's directory\n");
        return 2;
    }
    SDL_Surface* afisaj = screen;
    screen = nullptr;
    pregateste_ecran();
    ecran_levelcheck = screen;
    screen = afisaj;

    // Long enough repetitions for the median of each to stand on several iterations.
    benchmark::RegisterBenchmark("frame", cadru)->Unit(benchmark::kMicrosecond)->MinTime(0.3);
    benchmark::RegisterBenchmark("memcpy", copie)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    benchmark::RegisterBenchmark("pass", trecere)->Unit(benchmark::kMillisecond)->MinTime(1.5);
    benchmark::RegisterBenchmark("startup", pornire)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("levelcheck", levelcheck)->Unit(benchmark::kMillisecond);
    for (const std::string& d : dirs)
        benchmark::RegisterBenchmark(("decode:" + d).c_str(), decodare, d)->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    close_sdl();
    return 0;
}
