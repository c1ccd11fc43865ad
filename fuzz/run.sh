#!/usr/bin/env bash
# Builds the level reader's fuzz target with clang and runs it for a bounded time, seeded with
# the shipped levels and the small files in fuzz/corpus. Fails on any finding: a crash, a
# sanitizer report, a broken check, or an input still running after the per-input timeout
# (a hang: the slowest inputs seen so far take about a second in this build, the default allows
# two minutes for a machine that is busy).
#   fuzz/run.sh                          about a minute, on every core (TEST_JOBS=N: on N)
#   FUZZ_SECONDS=3600 fuzz/run.sh        longer; FUZZ_JOBS and FUZZ_TIMEOUT likewise, and any
#                                        libFuzzer flags may follow (they win over these)
# New inputs that reach new code go to build-fuzz/corpus (kept between runs); findings to
# build-fuzz/findings, each replayable with build-fuzz/fuzz/level_fuzz FILE.
set -euo pipefail
. "$(dirname "$0")/../tools/setup.sh"
need_packages run fuzz

cmake -S "$slidebox_root" -B "$slidebox_root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ \
    -DSLIDEBOX_FUZZ=ON -DSLIDEBOX_TESTS=OFF >/dev/null
cmake --build "$slidebox_root/build-fuzz" --target level_fuzz -j "$slidebox_jobs"

out=$slidebox_root/build-fuzz
mkdir -p "$out/corpus" "$out/findings"
# Only the new findings of this run count.
find "$out/findings" -mindepth 1 -delete
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The seeds one by one first: fork mode's first pass over the corpus passes over any input that
# crashes, so a seed that breaks a check must be run on its own to be seen.
seeds=("$slidebox_root"/fuzz/corpus/* "$slidebox_root"/data/*.in)
if ! "$out/fuzz/level_fuzz" "${seeds[@]}" >"$out/seeds.log" 2>&1; then
    grep -E -A25 'ERROR|level_fuzz:|runtime error|Running:' "$out/seeds.log" | head -60 || true
    echo "fuzz: FAILED on a seed; the whole log: $out/seeds.log"
    exit 1
fi
echo "fuzz: ${#seeds[@]} seeds pass"

jobs=${FUZZ_JOBS:-$slidebox_jobs}
status=0
# Fork mode stops at the first crash, leak or timeout only when told not to ignore them.
"$out/fuzz/level_fuzz" -fork="$jobs" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="${FUZZ_SECONDS:-60}" -timeout="${FUZZ_TIMEOUT:-120}" -max_len=4096 -rss_limit_mb=2048 \
    -dict="$slidebox_root/fuzz/level.dict" -artifact_prefix="$out/findings/" -print_final_stats=1 "$@" \
    "$out/corpus" "$slidebox_root/fuzz/corpus" "$slidebox_root/data" >"$out/fuzz.log" 2>&1 || status=$?
grep -E '^#[0-9]+: cov:|^INFO: fuzzed for|DONE|stat::' "$out/fuzz.log" | tail -4 || true
# Slow units are only reported; every other artifact is a finding.
findings=$(find "$out/findings" -type f ! -name "slow-unit-*" | sort)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
    grep -E -B2 -A25 'ERROR|level_fuzz:|runtime error|timeout' "$out/fuzz.log" | head -80 || true
    echo "fuzz: FAILED (status $status); the whole log: $out/fuzz.log"
    for f in $findings; do
        echo "fuzz: finding $f:"
        od -c "$f" | head -20
    done
    exit 1
fi
echo "fuzz: no finding"
