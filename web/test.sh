#!/usr/bin/env bash
# The web version in a real browser: builds it (web/build.sh), the desktop levelcheck and the
# tests' reference tool, then runs web/test/*.test.mjs with node's test runner, each test in
# a fresh headless Chromium (a core of them in headless Firefox too) against a static server
# on 127.0.0.1. Failures leave screenshots in build-webtest/screenshots.
#
#   web/test.sh [NODE TEST FLAGS]     e.g. --test-name-pattern=menu
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/setup.sh"
need_packages run web
export SDL_AUDIODRIVER=dummy
"$here/build.sh" >/dev/null
work=$slidebox_root/build-webtest
mkdir -p "$work"
build build-webtest/native -DSLIDEBOX_TESTS=OFF >/dev/null
# The pictures decoded as the desktop tests decode them, levels as the game's reader leaves them.
c++ -std=c++20 -O2 -Wall -Wextra -I"$slidebox_root/src" -I"$slidebox_root/tests/e2e" \
    "$here/test/reference.cpp" "$slidebox_root/tests/e2e/image.cpp" "$slidebox_root/src/level.cpp" \
    $(pkg-config --cflags --libs sdl SDL_image x11) -o "$work/reference"
rm -rf "$work/screenshots"
cd "$here/test"
# No test runs without a bound: one that hangs fails after five minutes (a whole game of nine
# levels takes a minute or two).
exec node --test --test-timeout=300000 "$@" ./*.test.mjs
