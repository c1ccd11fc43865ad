#!/usr/bin/env bash
# Remakes the screenshots the README and the guides show (docs/screenshots/*.png) from the real game: built in
# build-screenshots/, played in a window of an Xvfb of its own with keys typed through XTest
# (xdotool), the window read back with ImageMagick's import; then the level editor's, from its
# page in headless Chromium (tools/editor-screenshot.mjs). Run it after changing the pictures,
# the levels, the drawing or the editor. SCREENSHOTS_DIR writes them elsewhere.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/setup.sh"
need_packages run screenshots
build build-screenshots -DSLIDEBOX_TESTS=OFF

out=${SCREENSHOTS_DIR:-$slidebox_root/docs/screenshots}
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/slidebox-screenshots.XXXXXX")
. "$slidebox_root/tools/xvfb.sh"
game_pid=
cleanup() {
    [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || :
    stop_xvfb
    rm -rf -- "$work"
}
trap cleanup EXIT

start_xvfb "$work" 800x600 || exit 1

# A fresh copy of the build's levels and pictures: the game writes its nivele.out there.
cp -r "$slidebox_root/build-screenshots/game" "$work/game"
(cd "$work/game" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 exec "$slidebox_root/build-screenshots/slidebox") \
    >"$work/game.log" 2>&1 &
game_pid=$!

# capture FILE: the 800x600 screen, which is all the game's window (no window manager, at 0,0).
capture() {
    import -silent -window root -crop 800x600+0+0 +repage "$1"
}

# settled NAME: waits until two captures a moment apart are the same and not black, and keeps it.
settled() {
    local k
    for k in $(seq 100); do
        capture "$work/a.png"
        sleep 0.3
        capture "$work/b.png"
        if [ "$(convert "$work/b.png" -format '%[fx:mean>0.02]' info:)" = 1 ] &&
            [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | sed -n "1{s/ .*//;p;}")" = 0 ]; then
            # Three quarters of the size and a palette without dithering keep each under 100 kB;
            # the help page's text stays readable.
            convert "$work/b.png" -strip -resize 600x450 +dither -colors 64 -define png:compression-level=9 \
                "PNG8:$out/$1.png"
            echo "$out/$1.png: $(stat -c %s "$out/$1.png") bytes"
            return 0
        fi
        kill -0 "$game_pid" 2>/dev/null || break
    done
    echo "the game's window did not settle for $1; the game said: $(cat "$work/game.log")" >&2
    exit 1
}

# key NAME...: types the keys into the window under the pointer, one after another.
key() {
    xdotool mousemove 400 300
    local k
    for k in "$@"; do
        xdotool keydown "$k"
        sleep 0.1
        xdotool keyup "$k"
        sleep 0.3
    done
}

settled menu
# Level 1 in play: after its first move, Right, the box rests on the first obstacle's corner,
# where the next arrow may turn it.
key p
sleep 0.5
key Right
settled play
# Backspace leaves the level for the menu; H shows the help page.
key BackSpace
sleep 0.5
key h
settled help
key Escape
wait "$game_pid" || :
game_pid=

# The level editor, from the real page in headless Chromium (the web build, made here).
need_packages web
"$slidebox_root/web/build.sh" >/dev/null
node "$here/editor-screenshot.mjs" "$work/editor.png"
convert "$work/editor.png" -strip -resize 900x +dither -colors 128 -define png:compression-level=9 "PNG8:$out/editor.png"
echo "$out/editor.png: $(stat -c %s "$out/editor.png") bytes"
