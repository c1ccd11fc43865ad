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
# Every emcc run shares one set of flags: the project's warnings (cmake/warnings.cmake), errors
# under ./test.sh as natively (SLIDEBOX_WERROR), and web/rect.h, which gives every file SDL 1.2's
# 16-bit rectangle in place of Emscripten's int one.
warnings=$(cmake -P cmake/warnings.cmake)
[ "${SLIDEBOX_WERROR:-OFF}" = ON ] && warnings+=" -Werror"
version=$(sed -n 's/^project([a-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
preprocess=(-std=c++20 -Isrc -Ilevelcheck -include web/rect.h)
# compile NAME FLAGS_AND_SOURCES...: emcc into build-web-cache/NAME.js and .wasm, copied into
# the build. Each source is compiled on its own, all at once, into build-web-cache/NAME/, and only
# when what it reads (itself and the project's headers it includes, as the compiler lists them),
# its flags or the compiler changed; the program is linked again only when an object, a link flag
# or its JavaScript library did, or its outputs are not those it left.
cache=$slidebox_root/build-web-cache
mkdir -p "$cache"
version_line=$(emcc --version | head -1)
compile() {
    local name=$1 cflags=("${preprocess[@]}" $warnings) lflags=(-sALLOW_MEMORY_GROWTH=1) sources=() objects=() pids=()
    local a o stamp sum k reads
    shift
    for a in "$@"; do
        case $a in
        *.cpp) sources+=("$a") ;;
        -D*) cflags+=("$a") ;;
        -O*) cflags+=("$a"); lflags+=("$a") ;;
        *) lflags+=("$a") ;;
        esac
    done
    mkdir -p "$cache/$name"
    # One line for each source, in order: "NAME.o: SOURCE HEADER...".
    mapfile -t reads < <(emcc "${cflags[@]}" -MM "${sources[@]}" | sed -e ':a' -e '/\\$/N; s/\\\n//; ta')
    [ "${#reads[@]}" = "${#sources[@]}" ] || { echo "web/build.sh: emcc -MM listed ${#reads[@]} of ${#sources[@]} sources" >&2; exit 1; }
    for k in "${!sources[@]}"; do
        a=${sources[$k]}
        o=$cache/$name/${a//\//_}.o
        objects+=("$o")
        sum=$( { printf '%s\n' "${cflags[@]}" "$version_line"; cat ${reads[$k]#*:}; } | sha256sum)
        if ! { [ -f "$o.inputs" ] && [ -f "$o" ] && [ "$(cat "$o.inputs")" = "$sum" ]; }; then
            rm -f "$o.inputs"
            { emcc "${cflags[@]}" -c "$a" -o "$o" && echo "$sum" >"$o.inputs"; } &
            pids+=($!)
        fi
    done
    for a in "${pids[@]}"; do wait "$a"; done
    stamp=$cache/$name.inputs
    sum=$( { printf '%s\n' "${lflags[@]}" "$version_line"; cat "${objects[@]}";
             { printf '%s\n' "${lflags[@]}" | grep '\.js$' || true; } | xargs -r cat; } | sha256sum)
    if ! { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum $(cat "$cache/$name.js" "$cache/$name.wasm" | sha256sum)" ]; }; then
        rm -f "$stamp"
        emcc "${lflags[@]}" "${objects[@]}" -o "$cache/$name.js"
        echo "$sum $(cat "$cache/$name.js" "$cache/$name.wasm" | sha256sum)" >"$stamp"
    fi
    cp "$cache/$name.js" "$cache/$name.wasm" "$out/"
}
# The game reaches its waits only through direct calls, so ASYNCIFY instruments no indirect
# one: half the WebAssembly, fetched and compiled sooner. The page hands it its files as they
# come (web/page/load.mjs); a file not yet in is waited for, a picture where the game first draws
# it (web/platform.cpp). What it uses of Emscripten's internals is in web/emscripten.js alone.
compile slidebox -O2 src/main.cpp $game_sources web/platform.cpp \
    --js-library web/emscripten.js '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$Internals' \
    -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT -sASYNCIFY_IMPORTS=next_refresh,data_wait,picture_wait,rest -sEXIT_RUNTIME=1 \
    -sEXPORTED_RUNTIME_METHODS=FS,callMain -sFORCE_FILESYSTEM=1 -sINVOKE_RUN=0 -sENVIRONMENT=web \
    -Wl,--wrap=SDL_Init,--wrap=SDL_FillRect,--wrap=SDL_UpperBlit,--wrap=IMG_Load,--wrap=SDL_Delay,--wrap=SDL_FreeSurface,--wrap=SDL_PollEvent
# The pictures as the browser gets them: each in the fewest bytes within the desktop tests'
# tolerance of the desktop's own decoding (web/pictures.mjs), which constants.mjs gives.
web/make-constants.sh "$out"
pictures=$(mktemp -d)
trap 'rm -rf "$pictures"' EXIT
node web/pictures.mjs "$out/constants.mjs" data "$pictures" >/dev/null
node web/pack.mjs data "$out" "$pictures"
node web/make-presets.mjs "$out"
# The checker, for the page's reading report and the editor: an ES module usable in a worker.
compile levelcheck -O2 $game_sources $checker_sources web/checker.cpp \
    -sMODULARIZE=1 -sEXPORT_ES6=1 -sENVIRONMENT=web,worker \
    -sEXPORTED_FUNCTIONS=_malloc,_free -sFILESYSTEM=0
# levelgen's search, for the generator's worker: its own main, the same arguments and words.
compile levelgen -O3 -DNDEBUG -DSLIDEBOX_VERSION="\"$version\"" \
    $game_sources $checker_sources levelcheck/levelgen.cpp web/generator.cpp \
    -sMODULARIZE=1 -sEXPORT_ES6=1 -sENVIRONMENT=web,worker \
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=callMain,FS
# The modules served at the site's top beside the page's: copied here, or made by the build's
# steps (pack.mjs, make-presets.mjs, make-constants.sh, stamp.mjs). An import of one stays an
# import in a bundle.
beside=(checker.mjs generator.mjs generator.worker.mjs)
made=(packed.mjs presets.mjs constants.mjs files.mjs)
externals=()
for m in "${beside[@]}" "${made[@]}"; do externals+=("--external:../$m"); done
cp web/index.html web/editor.html web/slidebox.webmanifest "${beside[@]/#/web/}" "$out/"
# modules_from METAFILE PREFIX: the inputs esbuild read under PREFIX, one a line.
modules_from() {
    node -e 'const [file, prefix] = process.argv.slice(1);
        for (const f of Object.keys(JSON.parse(require("fs").readFileSync(file, "utf8")).inputs))
            if (f.startsWith(prefix)) console.log(f);' "$1" "$2"
}
# The game's page as one module and the few it imports later (esbuild), so that a slow line
# brings it in a few requests rather than one for each of its modules; beside them its style and
# the page's modules the editor imports, as esbuild finds them from the editor's own.
rm -rf "$out/page" "$cache/editor-graph"
mkdir -p "$out/page"
esbuild web/editor/*.mjs --bundle --splitting --format=esm --outdir="$cache/editor-graph" \
    --metafile="$cache/editor-graph.json" --log-level=warning "${externals[@]}"
cp web/page/style.css web/page/pictures.worker.js $(modules_from "$cache/editor-graph.json" web/page/) "$out/page/"
esbuild web/page/main.mjs --bundle --splitting --format=esm --target=es2022 --outdir="$out/page" \
    --out-extension:.js=.mjs --chunk-names='[name]-[hash]' --log-level=warning \
    --metafile="$cache/page-graph.json" "${externals[@]}"
outside=$(modules_from "$cache/page-graph.json" "" | grep -v '^web/page/' || true)
if [ -n "$outside" ]; then
    echo "web/build.sh: the page's bundle takes in" $outside "from outside web/page/: serve it beside the page ('beside') or move it" >&2
    exit 1
fi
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
