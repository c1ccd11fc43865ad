#!/usr/bin/env bash
# The game as a player installs it.
#   test-install.sh STAGE BUILD_DIR SOURCE_DIR WINDOW_TOOL
# STAGE is one of
#   tree      cmake --install into a scratch prefix with a space in its name: every file and
#             nothing else, the desktop entry, the AppStream metainfo, the icons, the man pages,
#             the licence and the changelog, the installed levelcheck
#   launcher  the installed bin/slidebox, run in scratch homes under an Xvfb of its own: the
#             player's folder, --try, no display; and the build tree's launcher (./run.sh FILE...)
#   debian    the package's own tests (debian/tests) against the install, all but depends
#   package   the Debian packages built twice by tools/test-reproducible.sh (dpkg-buildpackage,
#             the tests at build time left out: the plain suite runs them): the same bytes both
#             times, control fields, the build dependencies, the games layout, dependencies,
#             hardening, the debugging symbols, lintian on the .changes; the unpacked tree plays
# WINDOW_TOOL is the tests' window tool (window.cpp). SLIDEBOX_VERSION in the environment is the
# project's version, SLIDEBOX_BINDIR the build's folder for the commands (default bin). Scratch
# files are kept when a case fails.
set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 tree|launcher|debian|package BUILD_DIR SOURCE_DIR WINDOW_TOOL" >&2
    exit 2
fi
stage=$1 build=$2 src=$3 window_tool=$4
if [ -z "${SLIDEBOX_VERSION:-}" ]; then
    echo "$0: SLIDEBOX_VERSION is not set" >&2
    exit 2
fi
version=$SLIDEBOX_VERSION
. "$src/tools/upstream-version.sh"

export SDL_AUDIODRIVER=dummy
failures=0
case_name=setup
t=$(mktemp -d "${TMPDIR:-/tmp}/slidebox-install.XXXXXX")
game_pid= xvfb_pid= display=

fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}

begin() {
    case_name=$1
    echo "--- $case_name"
}

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    if [ "$failures" -eq 0 ]; then
        rm -rf -- "$t"
    else
        echo "scratch files kept in $t"
    fi
}
trap cleanup EXIT

# --- what an install holds ---------------------------------------------------------------

data_files=(nivel1.in nivel2.in nivel3.in nivel4.in nivel5.in nivel6.in nivel7.in nivel8.in nivel9.in
    meniu.jpg help.jpg joker.jpg you-win.jpg you-lost.jpg)
# The games layout: the data and the game binary have one place under every prefix; the commands
# are in bin/, or in games/ in the package.
datadir=share/games/slidebox
bindir=bin
# The AppStream id, which names the menu entry, the metainfo and the icon.
appstream_id=org.example.slidebox
tree=()
# set_layout BINDIR [package]: the paths under the prefix, with the commands in BINDIR, of the
# Debian package's tree with "package"; x marks a program, f a plain file.
set_layout() {
    bindir=$1
    tree=(
        "x $bindir/slidebox"
        "x $bindir/levelcheck"
        "x libexec/slidebox/slidebox"
        "x libexec/slidebox/levelgen"
        "f share/applications/$appstream_id.desktop"
        "f share/metainfo/$appstream_id.metainfo.xml"
        "f share/icons/hicolor/48x48/apps/$appstream_id.png"
        "f share/icons/hicolor/256x256/apps/$appstream_id.png"
        "f share/man/man6/slidebox.6.gz"
        "f share/man/man6/levelcheck.6.gz"
        "f share/doc/slidebox/changelog.gz"
    )
    # The licence as the project ships it, or (package) debian/copyright and the package's changelog.
    if [ "${2:-}" = package ]; then
        tree+=("f share/doc/slidebox/copyright" "f share/doc/slidebox/changelog.Debian.gz")
    else
        tree+=("f share/doc/slidebox/LICENSE")
    fi
    local f
    for f in "${data_files[@]}"; do
        tree+=("f $datadir/$f")
    done
}
# The commands' folder of this build (games/ in the package's); the package stage sets its own.
set_layout "${SLIDEBOX_BINDIR:-bin}"

tree_paths() {
    local entry
    for entry in "${tree[@]}"; do
        echo "${entry#* }"
    done | sort
}

install_to() {
    if ! cmake --install "$build" --prefix "$1" >"$t/install.log" 2>&1; then
        fail "cmake --install --prefix '$1' failed:"
        cat "$t/install.log"
        return 1
    fi
}

# png_size FILE: prints "WIDTHxHEIGHT" from the PNG header, or nothing if FILE is no PNG.
png_size() {
    local b
    read -r -a b < <(od -An -tu1 -w24 -N24 -- "$1")
    [ "${#b[@]}" -eq 24 ] && [ "${b[1]} ${b[2]} ${b[3]}" = "80 78 71" ] || return 0
    echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))x$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
    sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n 1
}

# check_metainfo PREFIX: the AppStream metainfo validates and leads to what is installed.
check_metainfo() {
    local p=$1 file=$1/share/metainfo/$appstream_id.metainfo.xml out tag value own
    [ -f "$file" ] || return 0
    if ! command -v appstreamcli >/dev/null; then
        fail "appstreamcli is not installed (appstream, in tools/packages-test.txt)"
        return
    fi
    # No remark at all, but one: AppStream before 1.0 (Debian 12's) does not know <developer>,
    # which 1.0 put in the place of <developer_name>, so there that one remark is let pass.
    out=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) || fail "appstreamcli validate fails: $out"
    value=$(LC_ALL=C appstreamcli --version | sed -n 's/^AppStream version: //p')
    tag=$(grep '^[EWIP]: ' <<<"$out")
    if [ -n "$tag" ] && ! { [ "${value%%.*}" = 0 ] && [[ $tag =~ ^I:\ [^\ ]+\ unknown-tag\ developer$ ]]; }; then
        fail "appstreamcli $value validate remarks: $out"
    fi
    grep -q '<developer_name>' "$file" && fail "the metainfo keeps <developer_name>, which AppStream 1.0 deprecates"
    own=$(sed -n 's|^  <id>\([^<]*\)</id>$|\1|p' "$file")
    [ "$own" = "$appstream_id" ] || fail "the metainfo's id is '$own', not $appstream_id, the name it is installed under"
    [[ $own =~ ^[a-z][a-z0-9]*(\.[a-z][a-z0-9_]*){2,}$ ]] || fail "the metainfo's id '$own' is not a reverse domain name"
    value=$(sed -n '/<replaces>/,/<\/replaces>/s|.*<id>\([^<]*\)</id>.*|\1|p' "$file")
    [ "$value" = slidebox ] || fail "the metainfo does not say it replaces the old id slidebox: '$value'"
    grep -q '<developer id="[a-z][a-z0-9.]*">' "$file" && grep -q '<name>The Slidebox developers</name>' "$file" ||
        fail "the metainfo names no developer with an id"
    grep -q '<url type="homepage">https://' "$file" || fail "the metainfo has no homepage"
    value=$(sed -n 's|.*<launchable type="desktop-id">\([^<]*\)</launchable>.*|\1|p' "$file")
    [ "$value" = "$appstream_id.desktop" ] && [ -f "$p/share/applications/$value" ] ||
        fail "the metainfo's launchable '$value' is not the installed desktop entry $appstream_id.desktop"
    value=$(sed -n 's|.*<binary>\([^<]*\)</binary>.*|\1|p' "$file" | sort | tr '\n' ' ')
    [ "$value" = "levelcheck slidebox " ] || fail "the metainfo provides the commands '$value', not levelcheck and slidebox"
    for value in $value; do
        [ -x "$p/$bindir/$value" ] || fail "the metainfo provides $value, which is not installed in $bindir/"
    done
    value=$(sed -n 's|.*<release version="\([^"]*\)".*|\1|p' "$file" | head -n 1)
    [ "$value" = "$version" ] || fail "the metainfo's latest release is '$value', not $version"
    grep -q '<content_rating type="oars-1\.[01]"' "$file" || fail "the metainfo has no OARS content rating"
}

# check_docs PREFIX: the licence (LICENSE, or debian/copyright in Debian's machine-readable form in
# the package), the changelogs compressed without a name or a time in them.
check_docs() {
    local doc=$1/share/doc/slidebox out b
    if [ -f "$doc/copyright" ]; then
        [ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
            fail "the copyright file is not in copyright-format 1.0: $(head -n 1 "$doc/copyright")"
        grep -qx 'Copyright: [0-9-]* The Slidebox developers' "$doc/copyright" ||
            fail "the copyright file does not name The Slidebox developers"
        grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file does not give the Expat (MIT) licence"
        grep -qx 'Copyright (c) [0-9-]* The Slidebox developers' "$src/LICENSE" ||
            fail "LICENSE does not name The Slidebox developers"
        # The licence's text, from the stand-alone paragraph, is LICENSE's word for word.
        out=$(awk '/^License: Expat$/ {text = ""; on = 1; next} on && /^ / {s = substr($0, 2); if (s == ".") s = ""; text = text s "\n"; next} {on = 0} END {printf "%s", text}' "$doc/copyright")
        [ "$out" = "$(sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE")" ] ||
            fail "the copyright file's licence text differs from LICENSE's:
$(diff <(echo "$out") <(sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE"))"
    fi
    if [ -f "$doc/LICENSE" ]; then
        cmp -s "$doc/LICENSE" "$src/LICENSE" || fail "the installed LICENSE is not the project's"
    fi
    # The project's changelog, and the Debian package's beside it in the package.
    local row file want
    for row in "changelog.gz|dist/changelog" "changelog.Debian.gz|debian/changelog"; do
        file=${row%%|*} want=${row#*|}
        [ -f "$doc/$file" ] || continue
        read -r -a b < <(od -An -tu1 -N8 -- "$doc/$file")
        [ "${b[0]:-} ${b[1]:-}" = "31 139" ] || fail "$file is not gzip"
        [ $((${b[3]:-0} & 8)) -eq 0 ] && [ "${b[4]:-} ${b[5]:-} ${b[6]:-} ${b[7]:-}" = "0 0 0 0" ] ||
            fail "$file keeps a file name or a time, so builds differ"
        zcat -- "$doc/$file" >"$t/changelog" || fail "$file does not decompress"
        cmp -s "$t/changelog" "$src/$want" || fail "$file is not $want"
        out=$(dpkg-parsechangelog -l "$t/changelog" -S Version 2>&1)
        [ "$(upstream_version "$out")" = "$version" ] ||
            fail "$file's latest version is '$out', which is not of the project's $version"
    done
}

# rendered PAGE WIDTH: the man page formatted for a terminal WIDTH columns wide, as plain text.
rendered() {
    groff -man -Tutf8 -rLL="$2"n -P-cbou <"$1" 2>/dev/null
}

# check_man PREFIX: each man page formats without a warning from groff or mandoc, is indexed,
# carries an ISO date, and says what the issue of a player or an author needs.
check_man() {
    local p=$1 page gz out name text w line prev word
    local iso_re='^\.TH [A-Z]+ 6 "?[0-9]{4}-[0-9]{2}-[0-9]{2}"? ' name_re='[/._~$]|[A-Z]{2}|slidebox|levelcheck'
    for page in slidebox levelcheck; do
        gz=$p/share/man/man6/$page.6.gz
        [ -f "$gz" ] || continue
        zcat -- "$gz" >"$t/$page.6" || fail "$page.6.gz does not decompress"
        out=$(groff -man -ww -z -Tutf8 <"$t/$page.6" 2>&1) || fail "$page.6 does not format"
        [ -z "$out" ] || fail "groff warns about $page.6: $out"
        if command -v mandoc >/dev/null; then
            out=$(mandoc -T lint -W style "$t/$page.6" 2>&1) || fail "mandoc -T lint: $out"
            [ -z "$out" ] || fail "mandoc -T lint remarks on $page.6: $out"
        else
            fail "mandoc is not installed (tools/packages-test.txt)"
        fi
        # What whatis and apropos will say about the page.
        name=$(lexgrog -- "$gz" 2>&1)
        case $name in *"\"$page - "?*) ;; *) fail "man's index cannot read $page.6's NAME section: $name" ;; esac
        line=$(head -n 1 "$t/$page.6")
        [[ $line =~ $iso_re ]] || fail "$page.6's date is not ISO: $line"
        # No command, variable or file name is hyphenated across a line break, at any width.
        for w in 40 50 60 70 80 100 120; do
            prev=
            while IFS= read -r line; do
                if [ -n "$prev" ]; then
                    read -r word _ <<<"$line"
                    word=$(sed 's/[.,;:)]*$//' <<<"$prev$word")
                    [[ $word =~ $name_re ]] &&
                        fail "$page.6 at $w columns breaks '$word' across lines"
                fi
                prev=
                [[ $line =~ ([^[:space:]]+)‐$ ]] && prev=${BASH_REMATCH[1]}
            done < <(rendered "$t/$page.6" "$w")
        done
        text=$(rendered "$t/$page.6" 1000 | tr -s ' \n' '  ')
        case $page in
        slidebox)
            for word in "--try FILE" "--help" "--version" "needs an X display" "XWayland" "DISPLAY" "WAYLAND_DISPLAY" \
                "SDL_VIDEODRIVER" "SDL_AUDIODRIVER" "/usr/games/slidebox" "/usr/libexec/slidebox/slidebox" "/usr/share/games/slidebox/" \
                "--new KIND" "--day [YYYY-MM-DD]" "/usr/libexec/slidebox/levelgen"; do
                [[ $text == *"$word"* ]] || fail "slidebox.6 does not say '$word'"
            done
            ;;
        levelcheck)
            for word in "--help" "--version" "slidebox --try"; do
                [[ $text == *"$word"* ]] || fail "levelcheck.6 does not say '$word'"
            done
            ;;
        esac
    done
}

# check_tree PREFIX: the installed tree holds what a player needs, and nothing else.
check_tree() {
    local p=$1 entry kind path
    for entry in "${tree[@]}"; do
        kind=${entry%% *} path=${entry#* }
        if ! [ -f "$p/$path" ]; then
            fail "$path is not installed"
        elif [ "$kind" = x ] && ! [ -x "$p/$path" ]; then
            fail "$path is not executable"
        elif [ "$kind" = f ] && [ -x "$p/$path" ]; then
            fail "$path is executable, a plain file should not be"
        fi
    done
    local extra
    extra=$(cd "$p" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort | comm -23 - <(tree_paths))
    [ -z "$extra" ] || fail "installed beyond what the game needs: $(echo $extra)"

    for f in "${data_files[@]}"; do
        [ -f "$p/$datadir/$f" ] && ! cmp -s "$src/data/$f" "$p/$datadir/$f" &&
            fail "$datadir/$f differs from data/$f"
    done

    local size want
    for want in 48 256; do
        size=$(png_size "$p/share/icons/hicolor/${want}x${want}/apps/$appstream_id.png" 2>/dev/null)
        [ "$size" = "${want}x${want}" ] || fail "the ${want}x${want} icon is a PNG of size '${size:-not a PNG}'"
    done

    local entry_file=$p/share/applications/$appstream_id.desktop out
    if [ -f "$entry_file" ]; then
        out=$(desktop-file-validate "$entry_file" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
        local exec icon categories
        exec=$(desktop_key "$entry_file" Exec) icon=$(desktop_key "$entry_file" Icon)
        categories=$(desktop_key "$entry_file" Categories)
        # The menu runs Exec through PATH, so it must name the launcher among the commands.
        [ -n "$exec" ] && [ "$p/$bindir/${exec%% *}" -ef "$p/$bindir/slidebox" ] ||
            fail "the desktop entry's Exec '$exec' is not the launcher in $bindir/"
        [ "$icon" = "$appstream_id" ] || fail "the desktop entry's Icon '$icon' is not the installed icon's name"
        for want in Game LogicGame; do
            case ";$categories;" in *";$want;"*) ;; *) fail "the desktop entry's Categories '$categories' lack $want" ;; esac
        done
    fi

    check_metainfo "$p"
    check_docs "$p"
    check_man "$p"
}

# --- the X server and the game -------------------------------------------------------------

. "$src/tools/xvfb.sh"
# start_x: the test's own X server, once it answers; display is its number. The test's own
# DISPLAY is left as it was: each command is given the display it is meant to see.
start_x() {
    local own=${DISPLAY-} set=${DISPLAY+set}
    if ! start_xvfb "$t" 2>"$t/xvfb.why"; then
        fail "$(cat "$t/xvfb.why")"
        return 1
    fi
    display=${DISPLAY#:}
    if [ -n "$set" ]; then DISPLAY=$own; else unset DISPLAY; fi
}

# start_game NAME=VALUE... COMMAND: runs COMMAND in the background on the test's own X server,
# with XDG_DATA_HOME unset unless given.
# The graphics driver's shader cache (Mesa's, under SDL 1.2's compatibility layer) is none of the
# launcher's doing: it goes outside the homes the tests look into.
start_game() {
    env -u XDG_DATA_HOME DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$t/graphics cache" "$@" \
        >"$t/game.out" 2>"$t/game.err" &
    game_pid=$!
}

# end_game: waits up to 20 s for the game to end and sets status to its exit status.
end_game() {
    local i
    for i in $(seq 200); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        fail "the game still runs 20 s after it was told to end"
        kill "$game_pid"
    fi
    wait "$game_pid"
    status=$?
    game_pid=
}

look() { # look PICTURE: the window shows PICTURE
    local out
    out=$(DISPLAY=":$display" "$window_tool" shows "$1" 2>&1) || fail "${out:-the window does not show $1}"
}

type_keys() {
    local out
    out=$(DISPLAY=":$display" "$window_tool" key "$@" 2>&1) || fail "cannot type $*: $out"
}

# check_links FOLDER DATA [OWN...]: each level and picture in DATA is linked into FOLDER, but for
# the files of the player's own named after DATA.
check_links() {
    local dir=$1 data=$2 f
    shift 2
    for f in "${data_files[@]}"; do
        case " $* " in *" $f "*) continue ;; esac
        if ! [ -L "$dir/$f" ]; then
            fail "$f is not linked into the player's folder"
        elif ! [ "$dir/$f" -ef "$data/$f" ]; then
            fail "$f in the player's folder leads to $(readlink -- "$dir/$f"), not to $data/$f"
        fi
    done
}

# check_try_folder FOLDER DATA FILE...: while a game started with --try FILE... runs, FOLDER holds
# copies of the files as the first levels, links to the levels of DATA after them, and links to
# its pictures.
check_try_folder() {
    local dir=$1 data=$2 k=0 f
    shift 2
    for f in "$@"; do
        k=$((k + 1))
        if [ -L "$dir/nivel$k.in" ] || ! cmp -s -- "$f" "$dir/nivel$k.in"; then
            fail "nivel$k.in in the game's folder is not a copy of $f"
        fi
    done
    for ((j = 1; k + j <= 9; j++)); do
        [ -L "$dir/nivel$((k + j)).in" ] && [ "$dir/nivel$((k + j)).in" -ef "$data/nivel$j.in" ] ||
            fail "nivel$((k + j)).in in the game's folder is not a link to the installed nivel$j.in"
    done
    for f in "${data_files[@]}"; do
        case $f in *.jpg) [ -L "$dir/$f" ] && [ "$dir/$f" -ef "$data/$f" ] || fail "$f is not linked into the game's folder" ;; esac
    done
}

# children_of PID: the processes whose parent is PID, from /proc (a minimal system has no pgrep).
children_of() {
    local stat line
    for stat in /proc/[0-9]*/stat; do
        line=$(cat -- "$stat" 2>/dev/null) || continue
        line=${line##*) }
        read -r _ parent _ <<<"$line"
        [ "$parent" = "$1" ] && { stat=${stat#/proc/}; echo "${stat%/stat}"; }
    done
}

# --- the stages ----------------------------------------------------------------------------

# The installed checker runs without the build tree and keeps the exit status its page gives.
tree_levelcheck() {
    local name level want line out status
    local cases=(
        "winnable|1 100 100 25 25 400 100 25 25 400 300 25 25|0|winnable in 2 moves: Right Down"
        "lost on the first frame|0 0 300 25 25 400 100 25 25|1|not winnable"
        "cut short|1 100 100 25 25 400|2|"
        "missing||2|"
    )
    for line in "${cases[@]}"; do
        IFS='|' read -r name level want out <<<"$line"
        begin "installed levelcheck: $name"
        local file="$t/levels/$name.in"
        mkdir -p "$t/levels"
        [ -n "$level" ] && echo "$level" >"$file"
        line=$(SDL_VIDEODRIVER=dummy "$p/$bindir/levelcheck" "$file" 2>"$t/levelcheck.err")
        status=$?
        [ "$status" = "$want" ] || fail "exit status $status, not $want; it said: $line $(cat "$t/levelcheck.err")"
        if [ -n "$out" ]; then
            case $line in "$file: $out"*) ;; *) fail "it printed '$line'" ;; esac
        else
            [ -z "$line" ] || fail "it printed '$line' on standard output"
            [ -s "$t/levelcheck.err" ] || fail "it said nothing on standard error"
        fi
    done
}

tree_levels() {
    local out status
    begin "installed levelcheck on the installed levels"
    out=$(SDL_VIDEODRIVER=dummy "$p/$bindir/levelcheck" "$p/$datadir/"nivel?.in 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "exit status $status: $out"
    [ "$(grep -c ': winnable in ' <<<"$out")" = 9 ] || fail "not nine winnable levels: $out"
}

stage_tree() {
    p="$t/pre fix"
    begin "install into a prefix with a space"
    install_to "$p" || return
    check_tree "$p"
    tree_levelcheck
    tree_levels
}

# The launcher's cases, in the order they run: each sets up its own homes; the --try ones share
# the level files of stage_launcher, which installs into $p and starts the X server.
launcher_first_start() {
    begin "first start, home with a space"
    local home="$t/home with space"
    mkdir -p "$home"
    start_game HOME="$home" "$p/$bindir/slidebox"
    look "$p/$datadir/meniu.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    local dir="$home/.local/share/slidebox"
    check_links "$dir" "$p/$datadir"
    # The game ran in the folder: it made its empty start-up file there.
    [ -f "$dir/nivele.out" ] && ! [ -L "$dir/nivele.out" ] && ! [ -s "$dir/nivele.out" ] ||
        fail "no empty nivele.out in the player's folder"
    out=$(cd "$dir" && ls -A | grep -vxF -e nivele.out "${data_files[@]/#/-e}")
    [ -z "$out" ] || fail "the player's folder holds more: $out"
}

launcher_startup_link() {
    begin "a link planted as nivele.out in the player's folder is not followed: its target keeps its bytes"
    home="$t/home link"
    dir="$home/.local/share/slidebox"
    mkdir -p "$dir"
    printf 'private\n' >"$t/private notes"
    ln -s "$t/private notes" "$dir/nivele.out"
    start_game HOME="$home" "$p/$bindir/slidebox"
    look "$p/$datadir/meniu.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    [ "$(cat "$t/private notes")" = private ] || fail "the link's target now holds '$(cat "$t/private notes")'"
    [ "$(readlink -- "$dir/nivele.out")" = "$t/private notes" ] || fail "the link was replaced"
    [ -s "$t/game.err" ] && fail "it complained: $(cat "$t/game.err")"
}

launcher_own_level() {
    begin "the player's own level wins over the installed one; an old install's dangling link is renewed, the player's stay"
    home="$t/home two"
    dir="$home/.local/share/slidebox"
    mkdir -p "$dir"
    # The box starts on the exit's corner: won on the first frame of play.
    printf '0\n100 100 25 25\n100 100 25 25\n' >"$dir/nivel1.in"
    cp -- "$dir/nivel1.in" "$t/own-level"
    ln -s "$t/old prefix/$datadir/help.jpg" "$dir/help.jpg"
    # The player's own: a picture on a disk not mounted, a level in a folder that went, and a
    # link to another of an old install's pictures.
    local own_links=("joker.jpg|$t/unmounted disk/pictures/joker.jpg" "nivel2.in|relative/nivel2.in"
        "you-lost.jpg|$t/old prefix/$datadir/you-win.jpg") own
    for own in "${own_links[@]}"; do
        ln -s "${own#*|}" "$dir/${own%%|*}"
    done
    start_game HOME="$home" XDG_DATA_HOME= "$p/$bindir/slidebox"
    look "$p/$datadir/meniu.jpg"
    type_keys p
    look "$p/$datadir/you-win.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    [ -f "$dir/nivel1.in" ] && ! [ -L "$dir/nivel1.in" ] && cmp -s "$t/own-level" "$dir/nivel1.in" ||
        fail "the player's nivel1.in was replaced or changed"
    for own in "${own_links[@]}"; do
        [ "$(readlink -- "$dir/${own%%|*}")" = "${own#*|}" ] || fail "the player's link ${own%%|*} was replaced"
        grep -qF "$dir/${own%%|*} leads to ${own#*|}, which is not there" "$t/game.err" ||
            fail "no word that the player's ${own%%|*} leads nowhere: $(cat "$t/game.err")"
    done
    [ "$(wc -l <"$t/game.err")" = "${#own_links[@]}" ] || fail "more than a line for each link: $(cat "$t/game.err")"
    check_links "$dir" "$p/$datadir" nivel1.in joker.jpg nivel2.in you-lost.jpg
}

launcher_xdg_data_home() {
    begin "XDG_DATA_HOME with a space; started through links on PATH"
    home="$t/home three"
    local xdg="$t/xdg data"
    mkdir -p "$home" "$xdg/slidebox" "$t/links" "$t/links two"
    # The box starts on the loss line x = 0: lost on the first frame of play.
    printf '0\n0 300 25 25\n400 100 25 25\n' >"$xdg/slidebox/nivel1.in"
    ln -s "../pre fix/$bindir/slidebox" "$t/links/sb"
    ln -s "$t/links/sb" "$t/links two/slidebox"
    start_game HOME="$home" XDG_DATA_HOME="$xdg" PATH="$t/links two:$PATH" slidebox
    look "$p/$datadir/meniu.jpg"
    type_keys p
    look "$p/$datadir/you-lost.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    check_links "$xdg/slidebox" "$p/$datadir" nivel1.in
    [ -f "$xdg/slidebox/nivele.out" ] || fail "the game did not run in \$XDG_DATA_HOME/slidebox"
    ! [ -e "$home/.local" ] || fail "made $home/.local although XDG_DATA_HOME was set"
}

launcher_try() {
    begin "--try: the files are the first levels, the installed ones follow, the player's folder is left alone"
    home="$t/home try"
    mkdir -p "$home"
    cd "$levels" || return
    start_game HOME="$home" TMPDIR="$tmp" "$p/$bindir/slidebox" --try won.in lost.in short.in
    cd "$t" || return
    look "$p/$datadir/meniu.jpg"
    local folders=("$tmp"/slidebox-try.*)
    if [ "${#folders[@]}" -ne 1 ] || ! [ -d "${folders[0]}" ]; then
        fail "not one folder of the game's in TMPDIR but: $(ls -A "$tmp")"
    else
        check_try_folder "${folders[0]}" "$p/$datadir" "$levels/won.in" "$levels/lost.in" "$levels/short.in"
        [ "$(readlink -- "/proc/$game_pid/cwd")" = "${folders[0]}" ] ||
            fail "the game runs in $(readlink -- "/proc/$game_pid/cwd"), not in ${folders[0]}"
    fi
    type_keys p
    look "$p/$datadir/you-win.jpg"
    type_keys BackSpace
    look "$p/$datadir/meniu.jpg"
    type_keys p
    look "$p/$datadir/you-lost.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    out=$(ls -A "$tmp")
    [ -z "$out" ] || fail "the game's folder is left behind: $out"
    out=$(ls -A "$home")
    [ -z "$out" ] || fail "the player's home was touched: $out"
    # levelcheck's remark on the file cut short, under the name the author gave; nothing on the
    # others, and no verdict to give a solution away.
    grep -q '^short\.in: ' "$t/game.err" || fail "no remark on short.in: $(cat "$t/game.err")"
    grep -E '^(won|lost)\.in:|winnable|slidebox-try\.' "$t/game.err" "$t/game.out" &&
        fail "more than remarks on the files that cannot be read whole"
}

launcher_try_pipe() {
    begin "--try: a level from a pipe, a missing file; the game's failure comes through; the folder goes"
    (cd "$t" && env -u XDG_DATA_HOME HOME="$home" TMPDIR="$tmp" SDL_VIDEODRIVER=no-such-driver \
        "$p/$bindir/slidebox" --try <(printf '1 100 100 25 25 400\n') "$levels/missing.in" \
        >"$t/game.out" 2>"$t/game.err")
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, not the game's 1: $(cat "$t/game.err")"
    grep -q '^/dev/fd/[0-9]*: ' "$t/game.err" || fail "no remark on the level cut short from the pipe: $(cat "$t/game.err")"
    grep -qF "$levels/missing.in: " "$t/game.err" || fail "no remark on the missing file: $(cat "$t/game.err")"
    grep -q 'cannot open the 800x600 window' "$t/game.err" || fail "the game did not start: $(cat "$t/game.err")"
    out=$(ls -A "$tmp" "$home")
    [ -z "$(ls -A "$tmp")$(ls -A "$home")" ] || fail "left behind: $out"
}

launcher_try_bounds() {
    # Files no level could be, and a TMPDIR that cannot take the copy: the launcher stops before
    # the game with one line saying why, and leaves TMPDIR as it was. ulimit -f keeps a launcher
    # that would copy without a bound from filling the disk.
    local limit=${SLIDEBOX_FILE_LIMIT:?} full="$t/tmp full" row file want_err how
    head -c "$((limit + 1))" /dev/zero | tr '\0' ' ' >"$levels/a byte too many.in"
    { printf '0\n100 100 25 25\n100 100 25 25\n'; head -c 100000 /dev/zero | tr '\0' '\n'; } >"$levels/long.in"
    row=$(printf '0\n100 100 25 25\n100 100 25 25')
    { echo "$row"; head -c "$((limit - ${#row} - 1))" /dev/zero | tr '\0' ' '; } >"$levels/at the limit.in"
    [ "$(wc -c <"$levels/at the limit.in")" = "$limit" ] || fail "the file at the limit is $(wc -c <"$levels/at the limit.in") bytes"
    local clears=$'\e[2J' pipe="$levels/a named pipe.in"
    cp -- "$levels/a byte too many.in" "$levels/big${clears}.in"
    mkfifo -- "$pipe"
    mkdir -p "$full" "$t/cwd"
    # A namespace of mounts of the test's own, where the machine allows one.
    local ns=(unshare --mount) can_mount=false
    [ "$(id -u)" = 0 ] || ns=(unshare --user --map-root-user --mount)
    "${ns[@]}" sh -c 'mount -t tmpfs -o size=16k slidebox-full "$1"' sh "$full" 2>/dev/null && can_mount=true
    rows=(
        "a byte more than the limit|plain|$levels/a byte too many.in|larger than $((limit / 1048576)) MiB"
        "/dev/zero|plain|/dev/zero|larger than $((limit / 1048576)) MiB"
        "an endless pipe|plain|PIPE|larger than $((limit / 1048576)) MiB"
        "a TMPDIR that is full|tmpfs|$levels/long.in|cannot copy $levels/long.in into $full to play it ("
        "a copy beyond what the player may write|fsize|$levels/long.in|cannot copy $levels/long.in into $tmp to play it"
        "a file at the limit is played|plain|$levels/at the limit.in|cannot open the 800x600 window"
        "a name a terminal would act on|plain|$levels/big${clears}.in|\"$levels/big\\x1b[2J.in\" is larger than"
        "a named pipe nothing writes to|plain|$pipe|$pipe is a named pipe, not a level file"
    )
    for row in "${rows[@]}"; do
        IFS='|' read -r name how file want_err <<<"$row"
        begin "--try: $name"
        (
            cd "$t/cwd" || exit 99
            export HOME="$home" TMPDIR="$tmp" SDL_VIDEODRIVER=no-such-driver
            unset XDG_DATA_HOME
            ulimit -f 65536
            run=(timeout 60 "$p/$bindir/slidebox" --try)
            case $how in
            fsize) ulimit -f 16 ;;
            tmpfs)
                $can_mount || exit 97
                export TMPDIR="$full"
                # shellcheck disable=SC2016 # expanded by the inner shell
                run=("${ns[@]}" sh -c 'mount -t tmpfs -o size=16k slidebox-full "$TMPDIR" || exit 97; exec "$@"' sh "${run[@]}")
                ;;
            esac
            if [ "$file" = PIPE ]; then
                exec "${run[@]}" <(yes 1) </dev/null >"$t/game.out" 2>"$t/game.err"
            fi
            exec "${run[@]}" "$file" </dev/null >"$t/game.out" 2>"$t/game.err"
        )
        status=$?
        if [ "$status" = 97 ]; then
            echo "skipped: cannot mount a small tmpfs here; the file size limit stands in for a full disk"
            continue
        fi
        echo "said: $(head -c 300 "$t/game.err")"
        [ "$status" = 1 ] || fail "exit status $status, not 1: $(head -c 300 "$t/game.err")"
        [ "$(wc -l <"$t/game.err")" = 1 ] || fail "not one line on standard error: $(head -c 600 "$t/game.err" | cat -v)"
        grep -qF -- "$want_err" "$t/game.err" || fail "it did not say '$want_err': $(head -c 300 "$t/game.err")"
        LC_ALL=C grep -q '[[:cntrl:]]' "$t/game.err" && fail "a control character on standard error: $(head -c 300 "$t/game.err" | cat -v)"
        case $want_err in
        *800x600*) ;;
        *) grep -q 'the game was not started' "$t/game.err" || fail "it did not say the game was not started" ;;
        esac
        [ -z "$(ls -A "$tmp")$(ls -A "$full")$(ls -A "$home")" ] || fail "left behind: $(ls -A "$tmp" "$full" "$home")"
    done
}

launcher_build_tree() {
    begin "the build tree's launcher (./run.sh FILE...) plays the build's own copy"
    start_game HOME="$home" TMPDIR="$tmp" "$build/run/slidebox" --try "$levels/won.in"
    look "$build/game/meniu.jpg"
    folders=("$tmp"/slidebox-try.*)
    if [ -d "${folders[0]}" ]; then
        check_try_folder "${folders[0]}" "$build/game" "$levels/won.in"
    else
        fail "no folder of the game's in TMPDIR"
    fi
    type_keys p
    look "$build/game/you-win.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    [ -z "$(ls -A "$tmp")$(ls -A "$home")" ] || fail "left behind: $(ls -A "$tmp" "$home")"
}

# --day DATE and --new KIND: levelgen's level, byte for byte the one it prints for those
# arguments, played as --try plays a file; the --new one won along levelcheck's way.
launcher_new() {
    local levelgen=$build/levelcheck/levelgen levelcheck=$build/levelcheck/levelcheck folders want way
    begin "--day DATE: the level of levelgen --day DATE"
    start_game HOME="$home" TMPDIR="$tmp" "$p/$bindir/slidebox" --day 2027-01-03
    look "$p/$datadir/meniu.jpg"
    folders=("$tmp"/slidebox-try.*)
    "$levelgen" --day 2027-01-03 >"$t/day.in" 2>/dev/null || fail "levelgen --day 2027-01-03 found nothing"
    if [ -d "${folders[0]}" ]; then
        check_try_folder "${folders[0]}" "$p/$datadir" "$t/day.in"
        [ -z "$(ls -A "${folders[0]}" | grep -v -e '^nivel[1-9]\.in$' -e '^nivele\.out$' -e '\.jpg$')" ] ||
            fail "more in the game's folder: $(ls -A "${folders[0]}")"
    else
        fail "no folder of the game's in TMPDIR"
    fi
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    [ -s "$t/game.err" ] && fail "it said more than nothing: $(cat "$t/game.err")"

    local kinds=("easy|5" "expert|17")
    local row kind moves
    for row in "${kinds[@]}"; do
        IFS='|' read -r kind moves <<<"$row"
        begin "--new $kind: a level of the preset, won along levelcheck's way"
        start_game HOME="$home" TMPDIR="$tmp" "$p/$bindir/slidebox" --new "$kind"
        look "$p/$datadir/meniu.jpg"
        folders=("$tmp"/slidebox-try.*)
        if ! [ -f "${folders[0]}/nivel1.in" ]; then
            fail "no level in the game's folder"
            type_keys Escape
            end_game
            continue
        fi
        cp -- "${folders[0]}/nivel1.in" "$t/new.in"
        check_try_folder "${folders[0]}" "$p/$datadir" "$t/new.in"
        want=$(SDL_VIDEODRIVER=dummy "$levelcheck" "$t/new.in" 2>&1)
        [[ $want == *"winnable in $moves moves"* ]] || fail "not a level of $moves moves: $want"
        way=$(sed -n 's/.*winnable in [0-9]* moves\{0,1\}: \([A-Za-z ]*\);.*/\1/p' <<<"$want")
        local out
        # shellcheck disable=SC2086 # the way's arrows, one word each
        out=$(DISPLAY=":$display" "$window_tool" moves p $way 2>&1) || fail "the way $way: $out"
        look "$p/$datadir/you-win.jpg"
        type_keys Escape
        end_game
        [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
        [ -z "$(ls -A "$tmp")$(ls -A "$home")" ] || fail "left behind: $(ls -A "$tmp" "$home")"
    done

    begin "--new and --day refused by levelgen: its words, and no game"
    local refused=("--new|trivial|--preset needs a preset's name" "--day|2027-02-30|--day needs a date"
        "--day|$(printf '\033[2J')|--day needs a date, YYYY-MM-DD, not \"\\x1b[2J\"")
    local option value said
    for row in "${refused[@]}"; do
        IFS='|' read -r option value said <<<"$row"
        start_game HOME="$home" TMPDIR="$tmp" "$p/$bindir/slidebox" "$option" "$value"
        end_game
        [ "$status" = 2 ] || fail "$option $value: exit status $status, not 2"
        grep -qF -- "$said" "$t/game.err" || fail "$option $value: levelgen's words missing: $(cat "$t/game.err")"
        grep -q "^slidebox: levelgen .*gave no level; the game was not started$" "$t/game.err" ||
            fail "$option $value: the launcher's own line missing: $(cat "$t/game.err")"
        LC_ALL=C grep -q "$(printf '\033')" "$t/game.err" && fail "$option: a terminal's escape shown as it came: $(cat -v "$t/game.err")"
        [ -z "$(ls -A "$tmp")$(ls -A "$home")" ] || fail "left behind: $(ls -A "$tmp" "$home")"
    done
}

launcher_try_signal() {
    begin "--try: a signal to the launcher ends the game too, and the folder goes"
    start_game HOME="$home" TMPDIR="$tmp" "$p/$bindir/slidebox" --try "$levels/won.in"
    look "$p/$datadir/meniu.jpg"
    local child
    child=$(children_of "$game_pid")
    if [ -z "$child" ]; then
        fail "the launcher runs no game"
    else
        kill -TERM "$game_pid"
        end_game
        [ "$status" = 143 ] || fail "exit status $status, not 143 (SIGTERM)"
        for i in $(seq 100); do
            kill -0 "$child" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$child" 2>/dev/null; then
            fail "the game still runs after its launcher was ended"
            kill -KILL "$child"
        fi
        [ -z "$(ls -A "$tmp")" ] || fail "the game's folder is left behind: $(ls -A "$tmp")"
    fi
}

launcher_arguments() {
    # Arguments and displays: what the launcher answers before any game, and where it lets the
    # game start. The game's failure without a usable driver proves it started.
    local line name env_args args want_status want_out want_err
    # ENV holds -NAME to unset NAME and NAME=VALUE to set it, on top of this test's own display.
    local rows=(
        "no display at all|-DISPLAY;-WAYLAND_DISPLAY;-SDL_VIDEODRIVER||1||needs an X display"
        "an empty DISPLAY is none|DISPLAY=;-WAYLAND_DISPLAY;-SDL_VIDEODRIVER|--try;$levels/won.in|1||needs an X display"
        "WAYLAND_DISPLAY alone is no X display|-DISPLAY;WAYLAND_DISPLAY=wayland-0;-SDL_VIDEODRIVER||1||XWayland's counts"
        "SDL_VIDEODRIVER alone picks a driver|-DISPLAY;-WAYLAND_DISPLAY;SDL_VIDEODRIVER=no-such-driver||1||cannot open the 800x600 window"
        "--help|-DISPLAY;-WAYLAND_DISPLAY;-SDL_VIDEODRIVER|--help|0|--try FILE|"
        "--help says --new|-DISPLAY;-WAYLAND_DISPLAY;-SDL_VIDEODRIVER|--help|0|--new KIND     plays a new level of that kind|"
        "--help says --day|-DISPLAY;-WAYLAND_DISPLAY;-SDL_VIDEODRIVER|--help|0|--day [DATE]   plays the level of the day|"
        "--help says the game needs an X display|-DISPLAY;WAYLAND_DISPLAY=wayland-0|--help|0|needs an X display, named by DISPLAY (on Wayland, XWayland's counts)|"
        "--version|-DISPLAY;-SDL_VIDEODRIVER|--version|0|slidebox $version|"
        "an unknown argument|SDL_VIDEODRIVER=no-such-driver|nivel1.in|2||nivel1.in"
        $'an unknown argument a terminal would act on|SDL_VIDEODRIVER=no-such-driver|\e[2J\a\\|2||unknown argument "\\x1b[2J\\x07\\\\"'
        "--try without files|SDL_VIDEODRIVER=no-such-driver|--try|2||--try"
        "--try with ten files|SDL_VIDEODRIVER=no-such-driver|--try;1;2;3;4;5;6;7;8;9;10|2||nine"
        "--new without a kind|SDL_VIDEODRIVER=no-such-driver|--new|2||easy, medium, hard or expert"
        "--day with two dates|SDL_VIDEODRIVER=no-such-driver|--day;2027-01-03;2027-01-04|2||at most a date"
    )
    mkdir -p "$t/cwd"
    for line in "${rows[@]}"; do
        IFS='|' read -r name env_args args want_status want_out want_err <<<"$line"
        begin "$name"
        home="$t/home $name"
        mkdir -p "$home"
        IFS=';' read -r -a env_args <<<"$env_args"
        IFS=';' read -r -a args <<<"$args"
        (
            cd "$t/cwd" || exit 99
            unset XDG_DATA_HOME
            export HOME="$home" TMPDIR="$tmp" DISPLAY=":$display"
            for v in "${env_args[@]}"; do
                case $v in -*) unset "${v#-}" ;; *) export "${v?}" ;; esac
            done
            # Bounded, and with no terminal to draw into, should the game start where it must not.
            exec timeout 20 setsid "$p/$bindir/slidebox" "${args[@]}" </dev/null >"$t/game.out" 2>"$t/game.err"
        )
        status=$?
        [ "$status" = "$want_status" ] || fail "exit status $status, not $want_status: $(cat "$t/game.err")"
        if [ -n "$want_out" ]; then
            grep -qF -- "$want_out" "$t/game.out" || fail "it did not print '$want_out': $(cat "$t/game.out")"
            [ -s "$t/game.err" ] && fail "it complained: $(cat "$t/game.err")"
        else
            [ -s "$t/game.out" ] && fail "it printed on standard output: $(head -c 200 "$t/game.out" | cat -v)"
            [ "$(wc -l <"$t/game.err")" = 1 ] || fail "not one line on standard error: $(cat "$t/game.err")"
            grep -qF -- "$want_err" "$t/game.err" || fail "it did not say '$want_err': $(cat "$t/game.err")"
            LC_ALL=C grep -q '[[:cntrl:]]' "$t/game.err" && fail "a control character on standard error: $(cat -v "$t/game.err")"
        fi
        # Only a game that started may have made the player's folder.
        if grep -q 'cannot open the 800x600 window' "$t/game.err"; then
            [ -f "$home/.local/share/slidebox/nivele.out" ] || fail "the game did not run in the player's folder"
        else
            [ -z "$(ls -A "$home")" ] || fail "the player's home was touched: $(ls -A "$home")"
        fi
        [ -z "$(ls -A "$tmp")" ] || fail "left in TMPDIR: $(ls -A "$tmp")"
        [ -z "$(ls -A "$t/cwd")" ] || fail "left in the working directory: $(ls -A "$t/cwd")"
    done
}

launcher_audio() {
    # The game starts every SDL subsystem but makes no sound: the launcher gives it the dummy audio
    # driver, unless the player chose one. Without it, a machine with no sound card prints
    # ALSA's complaints and the sound server's files appear in the home.
    local audio want
    for line in "no audio driver chosen||dummy" "the player's own choice|SDL_AUDIODRIVER=disk|disk"; do
        IFS='|' read -r name audio want <<<"$line"
        begin "audio: $name"
        home="$t/home audio $want"
        mkdir -p "$home"
        env -u XDG_DATA_HOME -u SDL_AUDIODRIVER DISPLAY=":$display" SDL_VIDEODRIVER=x11 HOME="$home" $audio \
            "$p/$bindir/slidebox" >"$t/game.out" 2>"$t/game.err" &
        game_pid=$!
        look "$p/$datadir/meniu.jpg"
        # The launcher is the game by now (it execs it).
        out=$(tr '\0' '\n' <"/proc/$game_pid/environ" | sed -n 's/^SDL_AUDIODRIVER=//p')
        [ "$out" = "$want" ] || fail "the game runs with SDL_AUDIODRIVER='$out', not '$want'"
        type_keys Escape
        end_game
        [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
        [ -s "$t/game.err" ] && fail "the game complained: $(head -n 3 "$t/game.err")"
        # The graphics driver's shader cache (Mesa's) is the driver's, not the game's.
        out=$(cd "$home" && find . -mindepth 1 \( -path ./.local -o -path './.cache/mesa_shader_cache*' \) -prune -o -print |
            grep -vx '\./\.cache')
        [ -z "$out" ] || fail "the game left in the home: $out"
    done
}

launcher_game_status() {
    # Without a window the game ends with status 1, which must come through the launcher;
    # a folder the launcher cannot make stops it before the game runs.
    local want_dir
    rows=(
        "the game's status comes through|HOME=$t/home four|1|$t/home four/.local/share/slidebox|"
        "a relative XDG_DATA_HOME is ignored|HOME=$t/home five;XDG_DATA_HOME=rel|1|$t/home five/.local/share/slidebox|"
        "no HOME and no XDG_DATA_HOME|-u;HOME|1||HOME"
        "the folder's place holds a file|HOME=$t/home six|1||$t/home six/.local/share/slidebox"
    )
    mkdir -p "$t/home six/.local/share"
    : >"$t/home six/.local/share/slidebox"
    for line in "${rows[@]}"; do
        IFS='|' read -r name env_args want_status want_dir want_err <<<"$line"
        begin "$name"
        IFS=';' read -r -a env_args <<<"$env_args"
        (cd "$t/cwd" && env -u XDG_DATA_HOME "${env_args[@]}" SDL_VIDEODRIVER=no-such-driver \
            "$p/$bindir/slidebox" >"$t/game.out" 2>"$t/game.err")
        status=$?
        [ "$status" = "$want_status" ] || fail "exit status $status, not $want_status: $(cat "$t/game.err")"
        if [ -n "$want_dir" ]; then
            [ -f "$want_dir/nivele.out" ] || fail "the game did not run in $want_dir"
            check_links "$want_dir" "$p/$datadir"
        fi
        if [ -n "$want_err" ]; then
            grep -qF -- "$want_err" "$t/game.err" || fail "it did not say what is wrong with $want_err: $(cat "$t/game.err")"
        fi
        out=$(ls -A "$t/cwd")
        [ -z "$out" ] || fail "it left $out in the working directory it was started from"
    done
}

launcher_local_install() {
    begin "installed into ~/.local, the player's folder is not the installed data"
    home="$t/home local"
    install_to "$home/.local" || return
    (cd "$t/cwd" && env -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=no-such-driver \
        "$home/.local/$bindir/slidebox" >"$t/game.out" 2>"$t/game.err")
    check_links "$home/.local/share/slidebox" "$home/.local/$datadir"
    [ -e "$home/.local/$datadir/nivele.out" ] && fail "the game ran in the installed data folder"
    for f in "${data_files[@]}"; do
        [ -f "$home/.local/$datadir/$f" ] && ! [ -L "$home/.local/$datadir/$f" ] ||
            fail "the installed $f is no longer a plain file"
    done
}

stage_launcher() {
    p="$t/pre fix"
    begin "install"
    install_to "$p" || return
    start_x || return

    # Levels of one's own through --try: three files (won at once, lost at once, cut short) named
    # as an author would, from the folder they are in.
    levels="$t/levels to try" tmp="$t/tmp try"
    mkdir -p "$levels" "$tmp"
    printf '0\n100 100 25 25\n100 100 25 25\n' >"$levels/won.in"
    printf '0\n0 300 25 25\n400 100 25 25\n' >"$levels/lost.in"
    printf '1 100 100 25 25 400\n' >"$levels/short.in"

    local case
    for case in first_start startup_link own_level xdg_data_home try try_pipe try_bounds build_tree new try_signal arguments audio game_status \
        local_install; do
        "launcher_$case"
    done
}

# readelf_of FILE ARGS...: readelf's answer in a form to grep, wide and in English.
readelf_of() {
    LC_ALL=C readelf -W "${@:2}" -- "$1" 2>&1
}

# The package's cases, on the packages stage_package builds ($deb, $dbgsym, $changes) and the
# tree $root unpacked from $deb.
package_build_deps() {
    begin "the build dependencies are the project's own package list"
    # Everything debian/control names, less versions, architectures and profiles; debhelper-compat
    # comes with debhelper. dpkg-dev, build-essential and fakeroot are every package build's.
    local named listed
    named=$(sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://; /^[^ ]/d; p}' "$src/debian/control" |
        tr ',' '\n' | sed 's/([^)]*)//g; s/\[[^]]*\]//g; s/<[^>]*>//g; s/[[:space:]]//g; /^$/d; s/^debhelper-compat$/debhelper/' | sort)
    listed=$(sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$src/tools/packages-deb.txt" | grep -vx -e dpkg-dev -e build-essential -e fakeroot | sort)
    [ -n "$named" ] && [ "$named" = "$listed" ] ||
        fail "debian/control's Build-Depends and tools/packages-deb.txt differ (< control, > list):
$(diff <(echo "$named") <(echo "$listed"))"
}

package_control_fields() {
    begin "control fields"
    local row key want
    [ "$(upstream_version "$package")" = "$version" ] ||
        fail "debian/changelog's latest version is '$package', which is not of the project's $version"
    for row in "Package=slidebox" "Version=$package" "Section=games" \
        "Architecture=$(dpkg --print-architecture)"; do
        key=${row%%=*} want=${row#*=}
        value=$(dpkg-deb -f "$deb" "$key")
        [ "$value" = "$want" ] || fail "$key is '$value', not '$want'"
    done
    # Priority is left to dpkg, whose default is optional; Debian 12's writes none.
    value=$(dpkg-deb -f "$deb" Priority)
    [ -z "$value" ] || [ "$value" = optional ] || fail "Priority is '$value', not optional"
    value=$(dpkg-deb -f "$deb" Maintainer)
    [[ $value =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$value' is not 'Name <address>'"
    value=$(dpkg-deb -f "$deb" Description)
    [ "$(wc -l <<<"$value")" -ge 2 ] || fail "Description has no long text: '$value'"
}

package_contents() {
    begin "contents: the games layout"
    local listing
    listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
    out=$(awk '$1 !~ /^d/ {print $NF}' <<<"$listing" | sed 's|^\./usr/||' | sort)
    [ "$out" = "$(tree_paths)" ] || fail "the package's files differ from the games layout (< missing, > extra):
$(diff <(tree_paths) <(echo "$out"))"
    local entry
    for entry in "${tree[@]}"; do
        [ "${entry%% *}" = x ] || continue
        grep -qE "^-rwxr-xr-x root/root .* \./usr/${entry#* }$" <<<"$listing" ||
            fail "${entry#* } is not packaged as a root-owned program: $(grep -F "${entry#* }" <<<"$listing")"
    done
    awk '$2 != "root/root" {print}' <<<"$listing" | grep -q . && fail "files not owned by root in the package"
}

package_unpacked() {
    begin "unpacked tree"
    root="$t/root"
    dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
    check_tree "$root/usr"
}

package_hardening() {
    begin "hardening and stripping, as a Debian package build gives them"
    local prog
    for prog in "${programs[@]}"; do
        [ -f "$root/$prog" ] || continue
        readelf_of "$root/$prog" -h | grep -q 'Type: *DYN' || fail "$prog is not position-independent"
        readelf_of "$root/$prog" -l | grep -q GNU_RELRO || fail "$prog has no read-only relocations (-z relro)"
        readelf_of "$root/$prog" -d | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' ||
            fail "$prog is not bound at load time (-z now)"
        out=$(readelf_of "$root/$prog" --dyn-syms)
        grep -q ' __stack_chk_fail' <<<"$out" || fail "$prog has no stack protector"
        grep -E ' __[a-z_]+_chk(@| |$)' <<<"$out" | grep -vq __stack_chk_fail ||
            fail "$prog calls no fortified function (-D_FORTIFY_SOURCE)"
        out=$(readelf_of "$root/$prog" -S)
        for value in .symtab .comment .note .debug_info; do
            grep -q " \\$value " <<<"$out" && fail "$prog keeps its $value section"
        done
    done
}

package_dbgsym() {
    begin "the debugging symbols are in slidebox-dbgsym"
    local id listing_dbg
    listing_dbg=$(dpkg-deb -c "$dbgsym" 2>&1) || fail "dpkg-deb -c $dbgsym failed: $listing_dbg"
    for prog in "${programs[@]}"; do
        [ -f "$root/$prog" ] || continue
        id=$(readelf_of "$root/$prog" -n | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
        [ -n "$id" ] || { fail "$prog has no build id"; continue; }
        grep -q " \./usr/lib/debug/\.build-id/${id:0:2}/${id:2}\.debug$" <<<"$listing_dbg" ||
            fail "slidebox-dbgsym holds no symbols for $prog (build id $id)"
    done
    value=$(dpkg-deb -f "$dbgsym" Depends)
    [ "$value" = "slidebox (= $package)" ] || fail "slidebox-dbgsym depends on '$value'"
}

package_dependencies() {
    begin "dependencies"
    local depends needed prog progs=()
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    needed=$(readelf -d "$root/usr/libexec/slidebox/slidebox" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for so in libSDL-1.2.so.0 libSDL_image-1.2.so.0; do
        grep -qxF "$so" <<<"$needed" || fail "the game does not need $so, so this check would prove nothing"
    done
    for prog in "${programs[@]}"; do
        progs+=("$root/$prog")
    done
    out=$("$src/tools/check-depends.sh" "$depends" "${progs[@]}") || fail "$(grep '^FAIL: ' <<<"$out")"
    echo "$out"
}

package_lintian() {
    begin "lintian"
    if ! command -v lintian >/dev/null; then
        echo "lintian is not installed: skipped"
    else
        # As a packager runs it, on the source, the two packages and the build's record, every
        # tag shown; no error, and each remaining tag is one the packagers' guide (docs/packagers.md) keeps.
        out=$("$src/tools/lintian-verdict.sh" "$changes" 2>"$t/lintian.err") ||
            fail "lintian: $out $(cat "$t/lintian.err")"
        echo "$out"

        # The same package without its licence: lintian must see it, or its silence proves nothing.
        begin "lintian sees a package without its copyright file"
        dpkg-deb -R "$deb" "$t/broken" && rm -f "$t/broken/usr/share/doc/slidebox/copyright" &&
            sed -i '\|usr/share/doc/slidebox/copyright|d' "$t/broken/DEBIAN/md5sums" 2>/dev/null
        if dpkg-deb --root-owner-group -b "$t/broken" "$t/broken.deb" >/dev/null 2>&1; then
            out=$(lintian -E --fail-on none "$t/broken.deb" 2>/dev/null)
            grep -q '^E: slidebox: no-copyright-file' <<<"$out" || fail "lintian did not miss the copyright file: $out"
        else
            fail "cannot rebuild the package without its copyright file"
        fi
    fi
}

package_plays() {
    begin "the unpacked launcher plays"
    start_x || return
    mkdir -p "$t/home deb"
    start_game HOME="$t/home deb" "$root/usr/games/slidebox"
    look "$root/usr/$datadir/meniu.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    check_links "$t/home deb/.local/share/slidebox" "$root/usr/$datadir"
}

# debian/rules as dpkg-buildpackage runs it, dry (make -n): the suite is built and dh_auto_test
# runs it unless nocheck is among DEB_BUILD_OPTIONS or DEB_BUILD_PROFILES, whatever else they hold.
package_rules_nocheck() {
    local line name options profiles want got
    local rows=(
        "a plain build|||ON"
        "other options|parallel=3 noopt||ON"
        "nocheck|nocheck||OFF"
        "nocheck among others|parallel=3 nocheck||OFF"
        "the nocheck profile||nocheck|OFF"
        "an option that only starts with nocheck|nocheckfoo||ON"
    )
    for line in "${rows[@]}"; do
        IFS='|' read -r name options profiles want <<<"$line"
        begin "debian/rules: $name"
        got=$(cd "$src" && DEB_BUILD_OPTIONS=$options DEB_BUILD_PROFILES=$profiles \
            make -s -n -f debian/rules override_dh_auto_configure override_dh_auto_test 2>&1)
        grep -q -- "-DSLIDEBOX_TESTS=$want\b" <<<"$got" ||
            fail "DEB_BUILD_OPTIONS='$options' DEB_BUILD_PROFILES='$profiles': not SLIDEBOX_TESTS=$want in: $got"
        grep -q '^SDL_AUDIODRIVER=dummy dh_auto_test\b' <<<"$got" || fail "dh_auto_test does not run the suite: $got"
    done
}

stage_package() {
    set_layout games package
    package_rules_nocheck
    begin "two package builds: dpkg-buildpackage, DEB_BUILD_OPTIONS=nocheck, the same .debs"
    out_dir="$t/packages"
    if ! DEB_BUILD_OPTIONS=nocheck "$src/tools/test-reproducible.sh" "$out_dir" >"$t/build.log" 2>&1; then
        fail "the package builds failed or differ:"
        tail -n 40 "$t/build.log"
        [ -d "$out_dir/a" ] || return
    fi
    cat "$t/build.log"
    built=$out_dir/a
    arch=$(dpkg --print-architecture)
    # The package's version, as the changelog gives it; the files are named without its epoch.
    package=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
    file=${package#*:}
    deb=$built/slidebox_${file}_$arch.deb dbgsym=$built/slidebox-dbgsym_${file}_$arch.deb
    changes=$built/slidebox_${file}_$arch.changes
    local value
    for value in "$deb" "$dbgsym" "$changes" "$built/slidebox_$file.dsc" "$built/slidebox_$file.debian.tar.xz" \
        "$built/slidebox_${file%-*}.orig.tar.xz"; do
        [ -f "$value" ] || fail "the build made no ${value##*/}: $(ls "$built")"
    done
    [ -f "$deb" ] || return

    programs=(usr/libexec/slidebox/slidebox usr/libexec/slidebox/levelgen usr/games/levelcheck)
    local case
    for case in build_deps control_fields contents unpacked hardening dbgsym dependencies lintian plays; do
        "package_$case"
    done
}

# The package's own tests (debian/tests) against an install of the build tree, as autopkgtest
# runs them against the package (all but depends, which reads the installed package's Depends):
# each passes on the install, and fails on a copy of it broken as a package could be.
# run_debian_test NAME PREFIX: debian/tests/NAME against PREFIX, its output in $t/NAME.log.
run_debian_test() {
    mkdir -p "$t/$1.tmp"
    (cd "$src" && SLIDEBOX_PREFIX="$2" SLIDEBOX_BINDIR="$bindir" SLIDEBOX_PACKAGE_VERSION="$package" \
        AUTOPKGTEST_TMP="$t/$1.tmp" timeout 300 "debian/tests/$1" </dev/null >"$t/$1.log" 2>&1)
}

stage_debian() {
    p="$t/pre fix"
    begin "install"
    install_to "$p" || return
    local name row what edit tests words want w seen status broken
    package=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
    for name in levels launcher game desktop; do
        begin "debian/tests/$name"
        run_debian_test "$name" "$p"
        status=$?
        sed 's/^/    /' "$t/$name.log"
        [ "$status" = 0 ] || fail "debian/tests/$name failed (status $status)"
    done
    # WHAT|EDIT (sh -c, in the copy)|the tests that must fail|the words of the failure
    local rows=(
        "the game ends with status 3|mv libexec/slidebox/slidebox libexec/slidebox/game && printf '#!/bin/sh\n\"\${0%%/*}/game\" \"\$@\"\nexit 3\n' >libexec/slidebox/slidebox && chmod +x libexec/slidebox/slidebox|game|ended with status 3"
        "no menu entry|rm share/applications/$appstream_id.desktop|desktop game|no menu entry;no Exec line"
        "no 48x48 icon|rm share/icons/hicolor/48x48/apps/$appstream_id.png|desktop|48x48 icon"
        "the levels missing|rm share/games/slidebox/nivel4.in|levels|winnable levels, not 9"
    )
    for row in "${rows[@]}"; do
        IFS='|' read -r what edit tests words <<<"$row"
        broken="$t/broken $what"
        rm -rf -- "$broken"
        cp -a -- "$p" "$broken"
        (cd "$broken" && sh -ec "$edit") || { fail "cannot break the install: $what"; continue; }
        for name in $tests; do
            begin "debian/tests/$name on an install with $what"
            run_debian_test "$name" "$broken"
            status=$?
            seen=
            IFS=';' read -r -a want <<<"$words"
            for w in "${want[@]}"; do grep -qF -- "$w" "$t/$name.log" && seen=$w; done
            if [ "$status" = 0 ]; then
                fail "debian/tests/$name passed:"
                sed 's/^/    /' "$t/$name.log"
            elif [ -z "$seen" ]; then
                fail "debian/tests/$name failed, but not saying '$words': $(tail -n 3 "$t/$name.log")"
            else
                echo "failed as it must (status $status): $(grep -m 1 -F -- "$seen" "$t/$name.log")"
            fi
        done
        rm -rf -- "$broken"
    done
}

case $stage in
tree) stage_tree ;;
debian) stage_debian ;;
launcher) stage_launcher ;;
package) stage_package ;;
*)
    echo "unknown stage '$stage'" >&2
    exit 2
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s) in stage $stage"
    exit 1
fi
echo "stage $stage: all cases passed"
