#!/usr/bin/env bash
# Builds the benchmarks and runs them in a copy of the game's directory, on SDL's dummy drivers:
# a play frame and a restart-cycle pass, each beside the least it could cost on this machine,
# measured in the same run; levelcheck over the nine levels and on its slowest kinds of level.
# Prints the medians, the ratios and PASS or FAIL against the targets; exits 1 when one is missed.
# Then the web build's play frames per second in headless Chromium beside the desktop game's
# under Xvfb.
#
#   ./bench.sh [BENCHMARK FLAGS]     e.g. --benchmark_filter=frame
# BENCH_REPETITIONS (default 15): repetitions of each benchmark, run in random interleaved order.
# Each figure and its floor are timed in turn within the same repetition, so a noisy spell on a
# shared machine falls on both; the ratios are medians, and their spread is printed too.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
need_packages run bench test web
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

build build-bench -DCMAKE_BUILD_TYPE=Release -DSLIDEBOX_TESTS=OFF -DSLIDEBOX_BENCH=ON >/dev/null

dir=$slidebox_root/build-bench
json=$dir/bench.json
log=$dir/bench.log
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "running (about a minute; the full table goes to $log) ..."
cd "$dir/game"
if ! ../bench/slidebox_bench \
        --benchmark_repetitions="${BENCH_REPETITIONS:-15}" \
        --benchmark_enable_random_interleaving=true \
        --benchmark_display_aggregates_only=true \
        --benchmark_out="$json" --benchmark_out_format=json "$@" >"$log" 2>&1; then
    cat "$log" >&2
    exit 2
fi

# Medians across the repetitions: the timed pieces' own medians (counters) and plain run times.
jq -r --arg reps "${BENCH_REPETITIONS:-15}" '
  def us: if .time_unit == "ns" then .real_time / 1000
          elif .time_unit == "ms" then .real_time * 1000
          elif .time_unit == "s" then .real_time * 1000000
          else .real_time end;
  def name: .run_name | sub("/min_time:[0-9.]+$"; "");
  ([.benchmarks[] | select(.aggregate_name == "median") | {key: name, value: .}] | from_entries) as $b
  | [.benchmarks[] | select(.run_type == "iteration")] as $runs
  | ([.benchmarks[] | select(.error_occurred == true) | {key: name, value: .error_message}] | from_entries) as $e
  | def f(x): if x == null then "-" else (x * 100 | round) as $c
      | "\($c / 100 | floor).\($c % 100 | tostring | if length < 2 then "0" + . else . end)" end;
    def ratio(a; b): if a == null or b == null then null else a / b end;
    def sum3(a; b; c): if a == null or b == null or c == null then null else a + b + c end;
    def pad(w): tostring | if length >= w then . else . + " " * (w - length) end;
    def lpad(w): tostring | if length >= w then . else " " * (w - length) + . end;
    def row(what; x; unit): "  \(what | pad(44)) \(f(x) | lpad(9)) \(unit)";
    def row(what; x; unit; rwhat; r): row(what; x; unit) + "   \(rwhat) \(f(r))";
    def verdict(r; t): if r == null then "FAIL (not measured)" elif r <= (t | tonumber) then "PASS" else "FAIL" end;
    def target(what; r; t): "\(verdict(r; t))  \(what): ratio \(f(r)), target <= \(t)";
    def limit(what; x; t): "\(verdict(x; t))  \(what): \(f(x)) ms, target <= \(t) ms";
    def ms(n): $b[n] // null | if . then us / 1000 else null end;
    def spread(n; k): [$runs[] | select(name == n) | .[k] | select(. != null)]
      | if length == 0 then "" else " (repetitions: \(f(min)) to \(f(max)))" end;
    ($b.frame // {}) as $fr | ($b.pass // {}) as $pa
  | [
    "",
    "medians of \($reps) repetitions in random order; within each, the pieces of one line group",
    "are timed in turn, iteration by iteration, and the median of each piece is taken",
    "play frame: show(img3), draw_level (20 obstacles, box, exit), present()",
    row("frame"; $fr.frame_us; "us"),
    row("floor: show(img3) + present()"; $fr.floor_us; "us"; "frame/floor "; $fr.frame_per_floor),
    row("floor: memcpy of 800 x 600 x 4 bytes, cached"; ($b.memcpy // null | if . then us else null end); "us";
        "frame/memcpy"; ratio($fr.frame_us; ($b.memcpy // null | if . then us else null end))),
    "level change: one restart-cycle pass (init_sdl, load_pictures, citire, 3 x SDL_MapRGB)",
    row("pass"; $pa.pass_ms; "ms"),
    row("floor: decode the five pictures (IMG_Load)"; $pa.decode_ms; "ms"; "pass/floor  "; $pa.pass_per_decode),
    row("apart: SDL_DisplayFormat of the five"; $pa.convert_ms; "ms"),
    row("apart: init_sdl again"; $pa.video_ms; "ms"),
    row("decode + SDL_DisplayFormat + init_sdl"; sum3($pa.decode_ms; $pa.convert_ms; $pa.video_ms); "ms";
        "pass/sum    "; ratio($pa.pass_ms; sum3($pa.decode_ms; $pa.convert_ms; $pa.video_ms))),
    "start-up: the first pass, SDL_Quit before it (process start not included)",
    row("start-up pass"; ($b.startup // null | if . then us / 1000 else null end); "ms"),
    "levelcheck: nivel1.in .. nivel9.in, then its slowest kinds of level, explored in-process",
    (if $e.levelcheck then "  not measured: \($e.levelcheck)"
     else row("levelcheck, the nine levels"; ms("levelcheck"); "ms") end),
    row("level 9 with window-sized rectangles"; ms("levelcheck_window_sized"); "ms"),
    row("a box that wraps round its x"; ms("levelcheck_wraps_round"); "ms"),
    "",
    target("play frame against show + present"; $fr.frame_per_floor; "1.10") + spread("frame"; "frame_per_floor"),
    target("restart-cycle pass against decoding the five pictures"; $pa.pass_per_decode; "1.25") + spread("pass"; "pass_per_decode"),
    limit("levelcheck over the nine levels"; ms("levelcheck"); "40"),
    limit("levelcheck on window-sized rectangles"; ms("levelcheck_window_sized"); "100"),
    limit("levelcheck on a box that wraps round"; ms("levelcheck_wraps_round"); "100")
  ] + [$e | to_entries[] | "error in \(.key): \(.value)"]
  | .[]' "$json" | tee "$dir/bench.txt"

# Play frames per second, the web build in headless Chromium and the desktop game under Xvfb,
# in turns, so that a busy spell falls on both; the box's speed on a level of twenty obstacles.
echo
echo "play frames per second: web (headless Chromium) and desktop (Xvfb), ${FPS_ROUNDS:-3} rounds in turn ..."
"$slidebox_root/web/build.sh" >/dev/null
web=() desktop=()
for _ in $(seq "${FPS_ROUNDS:-3}"); do
    desktop+=("$("$dir/bench/slidebox_fps" "$dir/slidebox" "$slidebox_root/data" "$slidebox_root/bench/fps-level.in" 10 |
                sed -n 's/^frames_per_second //p')")
    web+=("$(node "$slidebox_root/bench/web_fps.mjs" 10 | sed -n 's/^frames_per_second //p')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
w=$(median "${web[@]}") d=$(median "${desktop[@]}")
{
    echo "  web, headless Chromium                          $w frames/s   (rounds: ${web[*]})"
    echo "  desktop, Xvfb                                   $d frames/s   (rounds: ${desktop[*]})"
    awk -v w="$w" -v d="$d" 'BEGIN {
        r = (d > 0) ? w / d : 0
        printf "%s  web play frames per second against the desktop'"'"'s: ratio %.2f, target >= 0.50\n", (r >= 0.5 ? "PASS" : "FAIL"), r }'
} | tee -a "$dir/bench.txt"

! grep -q '^FAIL' "$dir/bench.txt"
