#!/usr/bin/env bash
# Builds the game and its tests and runs every test: once as the game ships, once again with
# AddressSanitizer and UndefinedBehaviorSanitizer watching (the soak aside: its memory bound and
# valgrind mean nothing there), then fuzzes the level reader for a minute.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
need_packages run test
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)

build build -DSLIDEBOX_TESTS=ON -DSLIDEBOX_WERROR=ON
ctest --test-dir "$slidebox_root/build" --output-on-failure -j "$jobs"

build build-asan -DSLIDEBOX_TESTS=ON -DSLIDEBOX_SANITIZE=ON -DSLIDEBOX_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions="$slidebox_root/tools/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$slidebox_root/build-asan" --output-on-failure -j "$jobs" -LE soak

# The level reader and the checker's exploration under libFuzzer, for about a minute.
"$slidebox_root/fuzz/run.sh"
