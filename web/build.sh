#!/usr/bin/env bash
# Builds the web version into build-web/: the page, its script, the level editor, the game
# compiled to WebAssembly from src/ with web/platform.cpp, the levels and pictures packed in one
# file beside it (web/pack.mjs), and the checker and levelgen compiled from levelcheck/.
# Any static web server can serve the folder. Sourced helpers install what is missing.
set -euo pipefail
. "$(dirname "$0")/../tools/setup.sh"
need_packages web
out=$slidebox_root/build-web
mkdir -p "$out"
# Debian's emcc finds its optimizer's JavaScript parser only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
cd "$slidebox_root"
# The libraries' sources as CMake builds them.
game_sources=$(cmake -DLIST=slidebox_core -P cmake/sources.cmake)
checker_sources=$(cmake -DLIST=levelcheck_core -P cmake/sources.cmake)
# web/rect.h gives every file SDL 1.2's 16-bit rectangle in place of Emscripten's int one.
# The game reaches its waits only through direct calls, so ASYNCIFY instruments no indirect
# one: half the WebAssembly, fetched and compiled sooner. The page hands it its files as they
# come (web/page/load.mjs); a file not yet in is waited for, a picture where the game first draws
# it (web/platform.cpp).
emcc -std=c++20 -O2 -Wall -Wextra -Isrc -include web/rect.h \
    src/main.cpp $game_sources web/platform.cpp \
    -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_IMPORTS=next_refresh,data_wait,picture_wait,rest -sEXIT_RUNTIME=1 \
    -sEXPORTED_RUNTIME_METHODS=FS,callMain -sFORCE_FILESYSTEM=1 \
    -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web \
    -Wl,--wrap=SDL_Init,--wrap=SDL_FillRect,--wrap=SDL_UpperBlit,--wrap=IMG_Load,--wrap=SDL_Delay,--wrap=SDL_FreeSurface,--wrap=SDL_PollEvent \
    -o "$out/slidebox.js"
# The pictures as the browser gets them: each in the fewest bytes within the desktop tests'
# tolerance of the desktop's own decoding (web/pictures.mjs).
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
node web/pictures.mjs data "$pictures" >/dev/null
node web/pack.mjs data "$out" "$pictures"
node web/make-presets.mjs "$out"
# The checker, for the page's reading report and the editor: an ES module usable in a worker.
emcc -std=c++20 -O2 -Wall -Wextra -Isrc -Ilevelcheck -include web/rect.h \
    $game_sources $checker_sources web/checker.cpp \
    -sMODULARIZE=1 -sEXPORT_ES6=1 -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1 \
    -sEXPORTED_FUNCTIONS=_malloc,_free -sFILESYSTEM=0 \
    -o "$out/levelcheck.js"
# levelgen's search, for the generator's worker: its own main, the same arguments and words.
version=$(sed -n 's/^project([a-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
emcc -std=c++20 -O3 -DNDEBUG -Wall -Wextra -Isrc -Ilevelcheck -include web/rect.h -DSLIDEBOX_VERSION="\"$version\"" \
    $game_sources $checker_sources levelcheck/levelgen.cpp web/generator.cpp \
    -sMODULARIZE=1 -sEXPORT_ES6=1 -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1 \
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=callMain,FS \
    -o "$out/levelgen.js"
cp web/index.html web/checker.mjs web/generator.mjs web/generator.worker.mjs web/editor.html web/slidebox.webmanifest "$out/"
# The game's page as one module and the few it imports later (esbuild), so that a slow line
# brings it in a few requests rather than one for each of its modules; beside them its style and
# the page's modules the editor imports.
rm -rf "$out/page"
mkdir -p "$out/page"
cp web/page/style.css web/page/pictures.worker.js $(grep -ho "'\.\./page/[a-z]*\.mjs'" web/editor/*.mjs | tr -d "'" | sed 's#^\.\./#web/#' | sort -u) "$out/page/"
esbuild web/page/main.mjs --bundle --splitting --format=esm --target=es2022 --outdir="$out/page" \
    --out-extension:.js=.mjs --chunk-names='[name]-[hash]' --log-level=warning \
    --external:../files.mjs --external:../packed.mjs --external:../checker.mjs --external:../generator.mjs --external:../presets.mjs
cp dist/icons/slidebox-48.png "$out/icon.png"
cp dist/icons/slidebox-192.png "$out/icon-192.png"
cp dist/icons/slidebox-512.png "$out/icon-512.png"
# The editor: its modules, and the background it draws levels on.
mkdir -p "$out/editor"
cp web/editor/*.mjs "$out/editor/"
cp data/joker.jpg "$out/editor/"
# The big files named by their content, the page told their names, the service worker its list.
node web/stamp.mjs "$out" >/dev/null
echo "built $out"
