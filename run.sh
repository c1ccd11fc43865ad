#!/usr/bin/env bash
# Builds the game and starts it in build/game, which holds its levels and pictures.
#   ./run.sh FILE...  plays the level files given as levels 1, 2, ..., in a folder of their own.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
need_packages run
build build -DSLIDEBOX_TESTS=OFF
# With files: the launcher's --try, over the build's own game and data.
[ $# -eq 0 ] || exec "$slidebox_root/build/run/slidebox" --try "$@"
cd "$slidebox_root/build/game"
exec ../slidebox
