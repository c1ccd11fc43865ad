#!/usr/bin/env bash
# Builds the game and its tests and runs every test.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
need_packages run test
build build -DSLIDEBOX_TESTS=ON
export SDL_AUDIODRIVER=dummy
ctest --test-dir "$slidebox_root/build" --output-on-failure -j "$(nproc)"
