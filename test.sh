#!/usr/bin/env bash
# Builds the game and its tests and runs every test, in stages: the suite as the game ships, the
# suite again with AddressSanitizer and UndefinedBehaviorSanitizer watching (the soak aside: its
# memory bound and valgrind mean nothing there), then the web build in a headless browser, then a
# minute of fuzzing the level reader.
# Every stage runs even when an earlier one fails; the last lines say how each went, and the exit
# status is 1 when any failed (130 when interrupted).
#
#   ./test.sh                        every stage
#   TEST_STAGES="plain fuzz" ./test.sh   only those (the others are reported as not run)
#   TEST_JOBS=4 ./test.sh            at most 4 jobs to each build and test run (default: every CPU)
#
# A stage is a function stage_NAME below plus its name and title in the table under them. It runs
# in a subshell with errexit; `run_step WHAT COMMAND...` names what failed, and `ctest_suite DIR
# ARGS...` runs and counts a ctest suite. It may call `not_run WHY` to be reported as not run.
set -uo pipefail
. "$(dirname "$0")/tools/setup.sh"
export SDL_AUDIODRIVER=dummy
jobs=$slidebox_jobs

# --- the stages ---------------------------------------------------------------------------------

stage_plain() {
    run_step "the build" build build -DSLIDEBOX_TESTS=ON -DSLIDEBOX_WERROR=ON
    ctest_suite build -j "$jobs"
}

stage_sanitized() {
    run_step "the build" build build-asan -DSLIDEBOX_TESTS=ON -DSLIDEBOX_SANITIZE=ON -DSLIDEBOX_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS=suppressions="$slidebox_root/tools/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest_suite build-asan -j "$jobs" -LE soak
}

# The web build in headless Chromium, driven over its DevTools protocol (web/test.sh); node's
# test runner closes with "pass N" and "fail N" lines, TAP's or its own.
# Its emcc runs make warnings errors, as the native builds do.
stage_web() {
    local out=$stage_dir/web.out status=0 p f
    SLIDEBOX_WERROR=ON "$slidebox_root/web/test.sh" 2>&1 | tee "$out" || status=$?
    p=$(grep -aE '^(# |ℹ )pass [0-9]+$' "$out" | tail -1 | grep -oE '[0-9]+$' || true)
    f=$(grep -aE '^(# |ℹ )fail [0-9]+$' "$out" | tail -1 | grep -oE '[0-9]+$' || true)
    if [ -z "$p" ]; then
        echo "the browser tests ran no test or did not finish (status $status)" >"$stage_dir/why"
        exit 1
    fi
    counts "$p" "${f:-0}"
    if [ "$status" -ne 0 ] || [ "${f:-0}" -ne 0 ]; then
        echo "${f:-some} of the browser tests failed (status $status)" >"$stage_dir/why"
        exit 1
    fi
}

# The level reader and every entry point of the checker under libFuzzer, for about a minute.
stage_fuzz() {
    run_step "fuzzing" "$slidebox_root/fuzz/run.sh"
    counts 1 0
}

# name, what the summary calls it, the package lists it needs
stage_table=(
    "plain|plain suite (build/)|run test deb reproducible"
    "sanitized|sanitized suite (build-asan/)|run test"
    "web|browser suite (build-web/, headless Chromium)|run web"
    "fuzz|fuzzing (build-fuzz/)|run fuzz"
)

# --- what the stages use ------------------------------------------------------------------------

# counts PASSED FAILED: the stage's own count of tests, for the closing line.
counts() { echo "$1 $2" >"$stage_dir/counts"; }

# not_run WHY: ends the stage, which is reported as not run.
not_run() {
    echo "$*" >"$stage_dir/why"
    exit 77
}

# run_step WHAT COMMAND...: runs the command; when it fails, the stage fails and says WHAT did.
run_step() {
    local what=$1
    shift
    "$@" && return 0
    local status=$?
    echo "$what failed (status $status)" >"$stage_dir/why"
    exit 1
}

# ctest_suite DIR [CTEST ARGS...]: runs the tests of DIR, its output shown as it comes, and counts
# them; the stage fails on any failed test and names the first few.
ctest_suite() {
    local dir=$1 out=$stage_dir/ctest.out status=0
    shift
    ctest --test-dir "$slidebox_root/$dir" --output-on-failure "$@" 2>&1 | tee "$out" || status=$?
    local line total failed
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$out" | tail -1)
    if [ -z "$line" ]; then
        echo "ctest ran no test or did not finish (status $status)" >"$stage_dir/why"
        exit 1
    fi
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    counts $((total - failed)) "$failed"
    if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
        local names
        names=$(sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$out" |
                head -5 | paste -sd ' ')
        echo "$failed of $total tests failed${names:+: $names}" >"$stage_dir/why"
        exit 1
    fi
}

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# --- running them -------------------------------------------------------------------------------

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
interrupted=0
trap 'interrupted=1' INT TERM

wanted=${TEST_STAGES:-}
stage_names=()
for entry in "${stage_table[@]}"; do
    IFS='|' read -r name _ _ <<<"$entry"
    stage_names+=("$name")
done
for name in $wanted; do
    [[ " ${stage_names[*]} " == *" $name "* ]] || {
        echo "test.sh: no stage '$name' (the stages: ${stage_names[*]})" >&2
        exit 2
    }
done

# Every stage's packages at once, so that one line (or one message) covers them all.
lists=()
for entry in "${stage_table[@]}"; do
    IFS='|' read -r name _ needs <<<"$entry"
    [ -z "$wanted" ] || [[ " $wanted " == *" $name "* ]] || continue
    read -ra needs <<<"$needs"
    lists+=("${needs[@]}")
done
packages_ok=1
[ ${#lists[@]} -eq 0 ] || (need_packages "${lists[@]}") || packages_ok=0

summary=()
passed=0 failed=0 skipped=0 any_failed=0
for entry in "${stage_table[@]}"; do
    IFS='|' read -r name title _ <<<"$entry"
    stage_dir=$scratch/$name
    mkdir -p "$stage_dir"
    result=
    if [ "$interrupted" -eq 1 ]; then
        result="not run: interrupted"
    elif [ -n "$wanted" ] && [[ " $wanted " != *" $name "* ]]; then
        result="not run: not in TEST_STAGES"
    elif [ "$packages_ok" -eq 0 ]; then
        result="not run: the packages it needs are not installed"
    fi
    if [ -n "$result" ]; then
        summary+=("$title: $result")
        skipped=$((skipped + 1))
        continue
    fi

    echo "=== $title"
    start=$SECONDS
    (set -euo pipefail; "stage_$name")
    status=$?
    took=$(duration $((SECONDS - start)))
    why=$(cat "$stage_dir/why" 2>/dev/null)
    if [ "$interrupted" -eq 1 ]; then
        summary+=("$title: not finished: interrupted after $took")
        skipped=$((skipped + 1))
    elif [ "$status" -eq 77 ]; then
        summary+=("$title: not run: ${why:-no reason given}")
        skipped=$((skipped + 1))
    elif [ "$status" -eq 0 ]; then
        read -r p f 2>/dev/null <"$stage_dir/counts" || { p=1 f=0; }
        summary+=("$title: passed in $took ($p test$([ "$p" -eq 1 ] || echo s))")
        passed=$((passed + p))
    else
        read -r p f 2>/dev/null <"$stage_dir/counts" || { p=0 f=1; }
        [ "$f" -gt 0 ] || f=1
        summary+=("$title: FAILED in $took: ${why:-status $status}")
        passed=$((passed + p)) failed=$((failed + f)) any_failed=1
    fi
done

echo
echo "=== test.sh: every stage"
printf '%s\n' "${summary[@]}"
# Tests counted across the stages; a stage with no count of its own counts as one test, and a
# stage not run as one skipped.
closing="total: $passed passed, $failed failed"
[ "$skipped" -eq 0 ] || closing+=", $skipped skipped"
echo "$closing"
[ "$interrupted" -eq 0 ] || exit 130
[ "$any_failed" -eq 0 ] && [ "$packages_ok" -eq 1 ]
