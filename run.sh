#!/usr/bin/env bash
# Builds the game and starts it in build/game, which holds its levels and pictures.
set -euo pipefail
. "$(dirname "$0")/tools/setup.sh"
need_packages run
build build -DSLIDEBOX_TESTS=OFF
cd "$slidebox_root/build/game"
exec ../slidebox
