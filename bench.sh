#!/usr/bin/env bash
# Builds the benchmarks and runs them in a copy of the game's directory, on SDL's dummy drivers:
# a play frame and a restart-cycle pass, each beside the least it could cost on this machine,
# measured in the same run; levelcheck by leaps beside every frame, over the nine levels and on
# levels of twenty obstacles; levelgen's tries a second both ways;
# then the play frame once more through SDL's X11 driver, in a window of an Xvfb of its own.
# Prints the medians, the ratios and PASS or FAIL against the targets; exits 1 when one is missed.
# Then the web build's box speed in headless Chromium at CPU throttle x1 and x4, beside the
# desktop game's under Xvfb, Chromium's CPU on every still screen and a key's frame there, the
# page's Restart and Take back into play at CPU x4, the level editor's analysis in the browser,
# the page's first menu frame on a slow phone's line, first and second visit, beside a bare page
# and the same files fetched with no work, the editor's answers to a drag at 60 moves a second,
# levelgen's search in the browser beside the desktop's, with the page's longest task while it
# runs, and each of levelgen's presets found in the browser.
#
#   ./bench.sh [BENCHMARK FLAGS]     e.g. --benchmark_filter=frame
# BENCH_REPETITIONS (default 15): repetitions of each benchmark, run in random interleaved order.
# Each figure and its floor are timed in turn within the same repetition, so a noisy spell on a
# shared machine falls on both; the ratios are medians, and their spread is printed too.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
need_packages run bench test web
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
reps=${BENCH_REPETITIONS:-15}

build build-bench -DCMAKE_BUILD_TYPE=Release -DSLIDEBOX_TESTS=OFF -DSLIDEBOX_BENCH=ON >/dev/null

dir=$slidebox_root/build-bench
json=$dir/bench.json
log=$dir/bench.log
x11_json=$dir/bench-x11.json
x11_log=$dir/bench-x11.log
echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "running (about a minute and a half; the full tables go to $log and $x11_log) ..."
cd "$dir/game"

# run_bench JSON LOG [BENCHMARK FLAGS]: the benchmark program with the repetitions of this run.
run_bench() {
    local out=$1 to=$2
    shift 2
    if ! ../bench/slidebox_bench \
            --benchmark_repetitions="$reps" \
            --benchmark_enable_random_interleaving=true \
            --benchmark_display_aggregates_only=true \
            --benchmark_out="$out" --benchmark_out_format=json "$@" >"$to" 2>&1; then
        cat "$to" >&2
        exit 2
    fi
}

# The play frame through the X11 driver a player's frames go through, presenting into a window
# of an Xvfb started here and ended whatever happens; only the frame, whatever filter "$@" gives.
x11_frame() {
    . "$slidebox_root/tools/xvfb.sh"
    local own=${DISPLAY-}
    trap stop_xvfb EXIT
    trap 'exit 130' INT TERM
    start_xvfb "$dir" || exit 2
    SDL_VIDEODRIVER=x11 run_bench "$x11_json" "$x11_log" "$@" --benchmark_filter='^frame/'
    stop_xvfb
    if [ -n "$own" ]; then DISPLAY=$own; else unset DISPLAY; fi
    trap - EXIT INT TERM
}

run_bench "$json" "$log" "$@"
x11_frame "$@"

# Medians across the repetitions: the timed pieces' own medians (counters) and plain run times.
jq -r --arg reps "$reps" --slurpfile x11 "$x11_json" '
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
    def c(n; k): $b[n][k] // null;
    def cms(n): c(n; "leaps_us") | if . then . / 1000 else null end;
    def crow(what; n): "  \(what | pad(50)) \(f(c(n; "leaps_us")) | lpad(8)) us   every frame \(f(c(n; "frames_us")) | lpad(9)) us   ratio \(f(c(n; "frames_per_leaps")))";
    def least(what; r; t): "\(if r == null then "FAIL (not measured)" elif r >= (t | tonumber) then "PASS" else "FAIL" end)  \(what): every frame against leaps \(f(r)), target >= \(t)";
    def spread(n; k): [$runs[] | select(name == n) | .[k] | select(. != null)]
      | if length == 0 then "" else " (repetitions: \(f(min)) to \(f(max)))" end;
    ($b.frame // {}) as $fr | ($b.pass // {}) as $pa
  | ([$x11[0].benchmarks[] | select(.aggregate_name == "median") | {key: name, value: .}] | from_entries) as $bx
  | ([$x11[0].benchmarks[] | select(.run_type == "iteration")]) as $xruns
  | ($bx.frame // {}) as $fx
  | def xspread(k): [$xruns[] | select(name == "frame") | .[k] | select(. != null)]
      | if length == 0 then "" else " (repetitions: \(f(min)) to \(f(max)))" end;
    sum3($pa.decode_ms; $pa.convert_ms; $pa.video_ms) as $floor
  | [
    "",
    "medians of \($reps) repetitions in random order; within each, the pieces of one line group",
    "are timed in turn, iteration by iteration, and the median of each piece is taken",
    "play frame through the X11 driver, into a window of Xvfb: show(img3), draw_level, present()",
    row("frame"; $fx.frame_us; "us"),
    row("floor: show(img3) + present()"; $fx.floor_us; "us"; "frame/floor "; $fx.frame_per_floor),
    "play frame on the dummy driver (no window: present() copies nothing)",
    row("frame"; $fr.frame_us; "us"),
    row("show(img3) + present()"; $fr.floor_us; "us"; "frame/floor "; $fr.frame_per_floor),
    "    (information: the background blit stores past the cache, so the 22 fills after it write to",
    "    memory that is not in the cache, and what they add depends on the memory of the machine)",
    row("floor: memcpy of 800 x 600 x 4 bytes, cached"; ($b.memcpy // null | if . then us else null end); "us";
        "frame/memcpy"; ratio($fr.frame_us; ($b.memcpy // null | if . then us else null end))),
    "level change: one restart-cycle pass (init_sdl, load_pictures, citire, 3 x SDL_MapRGB)",
    row("pass"; $pa.pass_ms; "ms"),
    row("decode the five pictures (IMG_Load)"; $pa.decode_ms; "ms"),
    row("SDL_DisplayFormat of the five"; $pa.convert_ms; "ms"),
    row("init_sdl again"; $pa.video_ms; "ms"),
    row("floor: decode + SDL_DisplayFormat + init_sdl"; $floor; "ms"; "pass/floor  "; $pa.pass_per_floor),
    row("(information) pass against decoding alone"; $pa.pass_per_decode; "  "),
    "    (the pass must also turn each decoded picture into the display format, which SDL 1.2 does",
    "    through its generic per-pixel blitter, and set the video mode again: decoding is not its floor)",
    "start-up: the first pass, SDL_Quit before it (process start not included)",
    row("start-up pass"; ($b.startup // null | if . then us / 1000 else null end); "ms"),
    "levelcheck in-process: by leaps as it ships, and every frame as the play screen runs them, in turn",
    "(every frame is what the leaps are measured against); the nine levels, then levels of twenty obstacles",
    crow("explore, the nine levels"; "explore:nine"),
    crow("check_text (all levelcheck does), the nine levels"; "check_text:nine"),
    crow("explore, level 9"; "explore:level9"),
    crow("check_text, level 9"; "check_text:level9"),
    crow("explore, a level levelgen made (hard)"; "explore:generated"),
    crow("check_text, a level levelgen made (hard)"; "check_text:generated"),
    crow("explore, level 9 with window-sized rectangles"; "explore:window_sized"),
    crow("check_text, level 9 with window-sized rectangles"; "check_text:window_sized"),
    crow("explore, a box that wraps round"; "explore:wraps_round"),
    crow("check_text, a box that wraps round"; "check_text:wraps_round"),
    "",
    target("play frame through X11 against show + present"; $fx.frame_per_floor; "1.10") + xspread("frame_per_floor"),
    target("restart-cycle pass against decode + convert + set the mode"; $pa.pass_per_floor; "1.10") + spread("pass"; "pass_per_floor"),
    limit("levelcheck (check_text) over the nine levels"; cms("check_text:nine"); "1.4"),
    least("explore, the nine levels"; c("explore:nine"; "frames_per_leaps"); "20"),
    least("explore, level 9"; c("explore:level9"; "frames_per_leaps"); "25"),
    least("explore, a level levelgen made"; c("explore:generated"; "frames_per_leaps"); "25"),
    least("explore, window-sized rectangles"; c("explore:window_sized"; "frames_per_leaps"); "25"),
    least("explore, a box that wraps round"; c("explore:wraps_round"; "frames_per_leaps"); "400"),
    least("check_text, level 9"; c("check_text:level9"; "frames_per_leaps"); "10"),
    least("check_text, a level levelgen made"; c("check_text:generated"; "frames_per_leaps"); "10"),
    least("check_text, window-sized rectangles"; c("check_text:window_sized"; "frames_per_leaps"); "10"),
    least("check_text, a box that wraps round"; c("check_text:wraps_round"; "frames_per_leaps"); "80"),
    limit("check_text, level 9"; cms("check_text:level9"); "0.15"),
    limit("check_text, a level levelgen made"; cms("check_text:generated"); "0.18"),
    limit("check_text, window-sized rectangles"; cms("check_text:window_sized"); "0.6"),
    limit("check_text, a box that wraps round"; cms("check_text:wraps_round"); "0.25")
  ] + [$e | to_entries[] | "error in \(.key): \(.value)"]
  | .[]' "$json" | tee "$dir/bench.txt"

# levelgen's search by leaps against the same search sliding every frame, in turns: the hard
# preset's demands at a length it cannot find in its tries, so that either way makes every try and
# the same ones (the answers are the same), and the ratio of the times is that of tries a second.
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
gen_args=(21 1 2000 20 --decoys 2 --blockers 1 --tempting 1)
echo
echo "levelgen ${gen_args[*]}: by leaps and every frame, ${LEVELGEN_ROUNDS:-3} rounds in turn ..."
gen_leaps=() gen_frames=()
# gen_ms [ENV...]: one run's milliseconds, or nothing when it did not make every try.
gen_ms() {
    local t0 t1 err
    t0=$(date +%s%N)
    err=$(env "$@" "$dir/levelcheck/levelgen" "${gen_args[@]}" 2>&1 >/dev/null) || true
    t1=$(date +%s%N)
    grep -q "found in ${gen_args[2]} tries" <<<"$err" && echo $(((t1 - t0) / 1000000))
}
for _ in $(seq "${LEVELGEN_ROUNDS:-3}"); do
    gen_leaps+=("$(gen_ms)")
    gen_frames+=("$(gen_ms SLIDEBOX_EVERY_FRAME=1)")
done
{
    gl=$(median "${gen_leaps[@]}") gf=$(median "${gen_frames[@]}")
    awk -v l="$gl" -v f="$gf" -v t="${gen_args[2]}" -v lr="${gen_leaps[*]}" -v fr="${gen_frames[*]}" 'BEGIN {
        printf "  by leaps        %6s ms, %8.0f tries a second   (rounds: %s ms)\n", l, (l > 0 ? t * 1000 / l : 0), lr
        printf "  every frame     %6s ms, %8.0f tries a second   (rounds: %s ms)\n", f, (f > 0 ? t * 1000 / f : 0), fr
        r = (l > 0 && f > 0) ? f / l : 0
        printf "%s  levelgen'"'"'s tries a second by leaps against every frame: ratio %.2f, target >= 11\n", (r >= 11 ? "PASS" : "FAIL"), r
        printf "%s  levelgen'"'"'s 2000 tries by leaps: %s ms, target <= 170 ms\n", (l != "" && l > 0 && l <= 170 ? "PASS" : "FAIL"), (l == "" ? "not measured" : l) }'
} | tee -a "$dir/bench.txt"

# The box's speed in the web build, in headless Chromium at CPU throttle x1 and x4, beside the
# desktop game's under Xvfb, in turns, so that a busy spell falls on all; on a level of twenty
# obstacles.
echo
echo "the box's speed: web (headless Chromium, CPU throttle x1 and x4) and desktop (Xvfb), ${FPS_ROUNDS:-3} rounds in turn ..."
"$slidebox_root/web/build.sh" >/dev/null
web1=() web4=() work4=() desktop=()
for _ in $(seq "${FPS_ROUNDS:-3}"); do
    desktop+=("$("$dir/bench/slidebox_fps" "$dir/slidebox" "$slidebox_root/data" "$slidebox_root/bench/fps-level.in" 10 |
                sed -n 's/^frames_per_second //p')")
    web1+=("$(node "$slidebox_root/bench/web_fps.mjs" 6 1 | sed -n 's/^frames_per_second //p')")
    out=$(node "$slidebox_root/bench/web_fps.mjs" 6 4)
    web4+=("$(sed -n 's/^frames_per_second //p' <<<"$out")")
    work4+=("$(awk '$1 == "refresh_work_ms" { w = $2 } $1 == "refresh_ms" { r = $2 } END { if (r > 0) printf "%.2f", w / r }' <<<"$out")")
done
w1=$(median "${web1[@]}") w4=$(median "${web4[@]}") k4=$(median "${work4[@]}") d=$(median "${desktop[@]}")
{
    echo "  web, headless Chromium, CPU x1                  $w1 px/s   (rounds: ${web1[*]})"
    echo "  web, headless Chromium, CPU x4                  $w4 px/s   (rounds: ${web4[*]})"
    echo "  desktop, Xvfb (no pacing: the machine's speed)  $d px/s   (rounds: ${desktop[*]})"
    echo "  web, CPU x4, the game's share of a refresh      $k4   (rounds: ${work4[*]})"
    awk -v a="$w1" -v b="$w4" -v d="$d" -v k="$k4" 'BEGIN {
        q = (a > 0) ? b / a : 0
        printf "%s  the web box'"'"'s speed at CPU x4 against x1: ratio %.2f, target within 0.10 of 1\n", (q >= 0.9 && q <= 1.1 ? "PASS" : "FAIL"), q
        printf "%s  the page'"'"'s thread the game takes in a refresh while the box slides, CPU x4: %.2f of the refresh, target <= 0.70\n", (k != "" && k > 0 && k <= 0.7 ? "PASS" : "FAIL"), k
        printf "      (information) the web box'"'"'s speed against the desktop'"'"'s: ratio %.2f\n", (d > 0) ? a / d : 0 }'
} | tee -a "$dir/bench.txt"

# The page at rest: Chromium's CPU (all its processes) on every screen where nothing moves, beside
# a still page; then how soon a key on a screen at rest gets its frame, at CPU x1 and x4.
echo
echo "the web page at rest: Chromium's CPU over ${REST_SECONDS:-20} s on each still screen, beside a still page; a key's frame ..."
if still=$(node "$slidebox_root/bench/web_rest.mjs" "${REST_SECONDS:-20}"); then
    awk '
        $1 == "still" { s = $2 }
        $1 == "rest" { n[++k] = $2; p[k] = $3 }
        $1 == "answer" { printf "  a key on the %-4s at rest, CPU %s: its frame after %5.1f ms (the slowest of five)\n", $2, $3, $4
            a[++m] = $2 " " $3; t[m] = $4 }
        END {
            printf "  a still page                                  %5.1f %% of a core\n", s
            for (i = 1; i <= k; i++)
                printf "%s  Chromium'"'"'s CPU on the %-4s at rest: %.1f %% of a core (the still page %.1f %%), target <= 2 %%\n",
                    (p[i] <= 2 ? "PASS" : "FAIL"), n[i], p[i], s
            for (i = 1; i <= m; i++)
                printf "%s  a key on the %s at rest: its frame after %.1f ms, target <= 16.7 ms (one refresh)\n", (t[i] <= 16.7 ? "PASS" : "FAIL"), a[i], t[i]
            if (k < 5 || m < 4) print "FAIL  the page at rest: not every screen measured"
        }' <<<"$still"
else
    echo "FAIL  the page at rest: not measured"
fi | tee -a "$dir/bench.txt"

# The page's ways into play, with the CPU slowed four times: its Restart, from the key R to the
# level's play screen with the box at its start, from the play screen, the lost page and the won
# page in turn; its Take back, from the click to the play screen with the box where it rested
# before the last move, from the play screen and from the lost page in turn.
# into_play WHAT SCRIPT FIELD COUNT TARGET: one of them, its median and its slowest against
# TARGET ms (twice the slowest this machine measured).
into_play() {
    local what=$1 script=$2 field=$3 count=$4 target=$5 out med most
    echo
    echo "the page's $what into play, headless Chromium at CPU throttle x4 ..."
    out=$(node "$slidebox_root/bench/$script" 5 4) || true
    {
        read -r med most < <(sed -n "s/^$field //p" <<<"$out")
        printf '  %-46s  %s ms median, %s ms the slowest of %s\n' "$what to the play screen, CPU x4" "${med:--}" "${most:--}" "$count"
        awk -v w="$what" -v m="${most:-}" -v t="$target" 'BEGIN {
            printf "%s  the slowest %s into play at CPU x4: %s ms, target <= %d ms\n", (m != "" && m + 0 <= t ? "PASS" : "FAIL"), w, (m == "" ? "not measured" : m), t }'
    } | tee -a "$dir/bench.txt"
}
into_play Restart web_restart.mjs restart_ms 15 36
into_play "Take back" web_takeback.mjs takeback_ms 10 32

# The level editor's answer as the editor asks it (answer(), on let go and while a piece is
# held), the checker's WebAssembly in headless Chromium at CPU x1 and x4, on the nine levels and
# on twenty-obstacle levels of its slow kinds (bench/levels); targets twice what this machine
# measured; beside, as information, bench.cpp's "analysis" natively (level 9's check, sketch
# and fairness, three searches).
echo
echo "the level editor's answer in the browser: the nine levels, a grid, a spiral, slides that wrap round (20 obstacles) ..."
native=$(jq -r '[.benchmarks[] | select(.run_name == "analysis" and .aggregate_name == "median")][0].real_time // empty' "$json")
{
    for throttle in 1 4; do
        if out=$(node "$slidebox_root/bench/web_analysis.mjs" "$reps" "$throttle"); then
            awk -v x="$throttle" '$1 == "answer" { printf "answer x%s %s %s %s\n", x, $2, $3, $4 }' <<<"$out"
        else
            echo "missed x$throttle"
        fi
    done
} | awk -v n="${native:-}" '
    $1 == "missed" { printf "FAIL  the editor'"'"'s answer in the browser at CPU %s: not measured\n", $2; next }
    {
        printf "  CPU %s  %-7s let go %7.2f ms, held %7.2f ms\n", $2, $3, $4, $5
        kind = ($3 ~ /^nivel/) ? "the nine levels" : $3
        key = $2 " " kind
        if (!(key in full) || $4 > full[key]) { full[key] = $4; at[key] = $3 }
        if (!(key in held) || $5 > held[key]) held[key] = $5
        if (!(key in seen)) { seen[key] = 1; order[++k] = key }
    }
    END {
        # Twice what this machine measured (15 CPUs, AMD EPYC, shared), let go and held.
        t["x1 the nine levels"] = 2; t["x1 grid"] = 2; t["x1 spiral"] = 1.5; t["x1 wraps"] = 2.5
        t["x4 the nine levels"] = 9; t["x4 grid"] = 9; t["x4 spiral"] = 5; t["x4 wraps"] = 10
        for (i = 1; i <= k; i++) {
            key = order[i]
            split(key, w, " ")
            printf "%s  the editor'"'"'s answer at CPU %s on %s%s: let go %.2f ms, held %.2f ms, target <= %s ms\n",
                (full[key] <= t[key] && held[key] <= t[key] ? "PASS" : "FAIL"), w[1], substr(key, length(w[1]) + 2),
                (key ~ /nine/ ? " (the slowest, " at[key] ")" : ""), full[key], held[key], t[key]
        }
        if (k < 8) print "FAIL  the editor'"'"'s answer in the browser: not every level measured"
        if (n != "") printf "      (information) natively, level 9'"'"'s check, sketch and fairness: %.2f ms\n", n
    }' | tee -a "$dir/bench.txt"

# The page's first menu frame as a phone on a slow line meets it: 150 ms round trip, 1.6 Mbps
# down, 750 kbps up, CPU x4; a first visit with the cache disabled, then a second visit; beside
# the first, a bare page and the same files fetched by a page that does nothing with them.
echo
echo "the web page's first menu frame on a slow line (150 ms, 1.6/0.75 Mbps, CPU x4), ${LOAD_ROUNDS:-3} rounds ..."
load=$(node "$slidebox_root/bench/web_load.mjs" "${LOAD_ROUNDS:-3}") || true
{
    awk '$1 == "cold" || $1 == "warm" || $1 == "bare" || $1 == "fetched" {
        what = $1 == "cold" ? "first visit " : $1 == "warm" ? "second visit" : $1 == "bare" ? "bare page   " : "files alone "
        printf "  %s  %5d ms   %7d bytes in %2d requests, %2d to the network before the frame\n", what, $2, $3, $4, $5 }' <<<"$load"
    awk -v c="$(sed -n 's/^cold_ms //p' <<<"$load")" -v w="$(sed -n 's/^warm_ms //p' <<<"$load")" \
        -v b="$(sed -n 's/^bare_ms //p' <<<"$load")" -v f="$(sed -n 's/^fetched_ms //p' <<<"$load")" \
        -v n="$(awk '$1 == "warm" && $5 > 0 { k++ } END { print k + 0 }' <<<"$load")" 'BEGIN {
        printf "%s  first visit, cache disabled: median %s ms, target <= 1300 ms\n", (c != "" && c <= 1300 ? "PASS" : "FAIL"), (c == "" ? "-" : c)
        rf = (c != "" && f > 0) ? c / f : 0
        printf "%s  first visit against the same files fetched with no work (median %s ms): ratio %.2f, target <= 1.25\n", (rf > 0 && rf <= 1.25 ? "PASS" : "FAIL"), (f == "" ? "-" : f), rf
        printf "      (information) first visit against a bare page (median %s ms): ratio %.2f\n", (b == "" ? "-" : b), (c != "" && b > 0) ? c / b : 0
        printf "%s  second visit: median %s ms, target <= 500 ms, with no request to the network before the frame (%d rounds had one)\n",
            (w != "" && w <= 500 && n == 0 ? "PASS" : "FAIL"), (w == "" ? "-" : w), n }'
} | tee -a "$dir/bench.txt"

# A drag in the level editor at 60 moves a second across level 9's twenty obstacles: how soon
# each move's answer is on the page, and the main thread's longest task; then typing into a text
# of a mebibyte.
echo
echo "the level editor: a drag at 60 moves a second across level 9 (20 obstacles), then typing into 1 MiB ..."
drag=$(node "$slidebox_root/bench/web_drag.mjs" 5) || true
{
    sed 's/^/  /' <<<"$drag"
    awk -v p="$(sed -n 's/^answer_p90_ms //p' <<<"$drag")" -v l="$(sed -n 's/^longest_task_ms //p' <<<"$drag")" 'BEGIN {
        printf "%s  the editor'"'"'s answer to a drag: p90 %s ms, target <= 16 ms\n", (p != "" && p + 0 <= 16 ? "PASS" : "FAIL"), (p == "" ? "not measured" : p)
        printf "%s  the editor'"'"'s longest main-thread task while dragging: %s ms, target <= 50 ms\n", (l != "" && l + 0 <= 50 ? "PASS" : "FAIL"), (l == "" ? "not measured" : l) }'
} | tee -a "$dir/bench.txt"

# levelgen's search in the browser (its worker, on the game's page) against the desktop's
# levelgen for the same arguments, in turns; and the page's longest main-thread task meanwhile.
echo
echo "levelgen in the browser against the desktop's, ${GEN_ROUNDS:-5} rounds in turn, and the page's longest task ..."
if gen=$(node "$slidebox_root/bench/web_levelgen.mjs" "$dir/levelcheck/levelgen" "${GEN_ROUNDS:-5}"); then
    awk '
        /^levelgen / { d = $(NF - 2); b = $NF; sub(/: desktop_ms.*/, ""); r = (d > 0) ? b / d : 0
            printf "  %-62s desktop %5d ms, browser %5d ms\n", $0, d, b
            printf "%s  the browser'"'"'s search against the desktop'"'"'s: ratio %.2f, target <= 1.5\n", (r > 0 && r <= 1.5 ? "PASS" : "FAIL"), r }
        /^longest_task_ms / { t = $2 }
        /^long_tasks / { k = $2 }
        END { printf "%s  the page'"'"'s longest main-thread task while it searched: %d ms (%d over 50 ms), target <= 50 ms\n",
                     (k == 0 ? "PASS" : "FAIL"), t, k }' <<<"$gen"
else
    echo "FAIL  levelgen in the browser: not measured"
fi | tee -a "$dir/bench.txt"

# Each preset found in the browser as the game page finds it, over 20 seeds.
echo
echo "each of levelgen's presets found in the browser, seeds 1 to ${PRESET_SEEDS:-20} ..."
if found=$(node "$slidebox_root/bench/web_presets.mjs" "${PRESET_SEEDS:-20}"); then
    # Twice what this machine measured for each preset (15 CPUs, AMD EPYC, shared), well within
    # the bound a player may wait, 2 s median and 5 s the slowest.
    awk 'BEGIN { tm["easy"] = 15; ts["easy"] = 120; tm["medium"] = 40; ts["medium"] = 80
                 tm["hard"] = 80; ts["hard"] = 300; tm["expert"] = 200; ts["expert"] = 1300 }
         /^preset / { name = $2; sub(/:$/, "", name); m = $4; s = $6
            mt = (name in tm) ? tm[name] : 2000; st = (name in ts) ? ts[name] : 5000
            printf "  %-8s median %5d ms, slowest %5d ms, %d searches\n", name, m, s, $8
            printf "%s  the %s preset found in the browser: median %d ms, target <= %d ms; slowest %d ms, target <= %d ms\n",
                   (m <= mt && s <= st ? "PASS" : "FAIL"), name, m, mt, s, st }' <<<"$found"
else
    echo "FAIL  the presets in the browser: not measured"
fi | tee -a "$dir/bench.txt"

! grep -q '^FAIL' "$dir/bench.txt"
