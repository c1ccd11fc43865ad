#!/usr/bin/env bash
# A step of web/build.sh: the numbers the page and the editor share with the game and the
# checker, made by web/constants.cpp compiled against the very headers, into OUT_DIR/constants.mjs.
# Only headers: the desktop tests' picture tolerance comes from tests/e2e/tolerance.h.
#
#   web/make-constants.sh OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
emcc -std=c++20 -O0 -Wall -Wextra -Werror -I"$root/src" -I"$root/levelcheck/lib" -I"$root/tests/e2e" -I"$here" -include "$here/rect.h" \
    "$here/constants.cpp" -sENVIRONMENT=node -sSINGLE_FILE=1 -o "$tmp/constants.js"
node "$tmp/constants.js" >"$tmp/constants.mjs"
mv "$tmp/constants.mjs" "$1/constants.mjs"
