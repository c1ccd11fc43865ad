#!/usr/bin/env bash
# The game as a player installs it.
#   test-install.sh STAGE BUILD_DIR SOURCE_DIR WINDOW_TOOL
# STAGE is one of
#   tree      cmake --install into a scratch prefix with a space in its name: every file and
#             nothing else, the desktop entry, the icons, the man pages, the installed levelcheck
#   launcher  the installed bin/slidebox, run in scratch homes under an Xvfb of its own
#   package   cpack -G DEB: control fields, dependencies, contents; the unpacked tree plays
# WINDOW_TOOL is the tests' window tool (window.cpp). Scratch files are kept when a case fails.
set -uo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 tree|launcher|package BUILD_DIR SOURCE_DIR WINDOW_TOOL" >&2
    exit 2
fi
stage=$1 build=$2 src=$3 window_tool=$4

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
# Paths under the prefix: x marks a program, f a plain file.
tree=(
    "x bin/slidebox"
    "x bin/levelcheck"
    "x lib/slidebox/slidebox"
    "f share/applications/slidebox.desktop"
    "f share/icons/hicolor/48x48/apps/slidebox.png"
    "f share/icons/hicolor/256x256/apps/slidebox.png"
    "f share/man/man6/slidebox.6.gz"
    "f share/man/man6/levelcheck.6.gz"
)
for f in "${data_files[@]}"; do
    tree+=("f share/slidebox/$f")
done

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
        [ -f "$p/share/slidebox/$f" ] && ! cmp -s "$src/data/$f" "$p/share/slidebox/$f" &&
            fail "share/slidebox/$f differs from data/$f"
    done

    local size want
    for want in 48 256; do
        size=$(png_size "$p/share/icons/hicolor/${want}x${want}/apps/slidebox.png" 2>/dev/null)
        [ "$size" = "${want}x${want}" ] || fail "the ${want}x${want} icon is a PNG of size '${size:-not a PNG}'"
    done

    local entry_file=$p/share/applications/slidebox.desktop out
    if [ -f "$entry_file" ]; then
        out=$(desktop-file-validate "$entry_file" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
        local exec icon categories
        exec=$(desktop_key "$entry_file" Exec) icon=$(desktop_key "$entry_file" Icon)
        categories=$(desktop_key "$entry_file" Categories)
        # The menu runs Exec through PATH, so it must name the launcher in bin/.
        [ -n "$exec" ] && [ "$p/bin/${exec%% *}" -ef "$p/bin/slidebox" ] ||
            fail "the desktop entry's Exec '$exec' is not the launcher in bin/"
        [ "$icon" = slidebox ] || fail "the desktop entry's Icon '$icon' is not the installed icon's name"
        for want in Game LogicGame; do
            case ";$categories;" in *";$want;"*) ;; *) fail "the desktop entry's Categories '$categories' lack $want" ;; esac
        done
    fi

    local page name
    for page in slidebox levelcheck; do
        local gz=$p/share/man/man6/$page.6.gz
        [ -f "$gz" ] || continue
        out=$(zcat -- "$gz" | groff -man -ww -z -Tutf8 2>&1) || fail "$page.6 does not format"
        [ -z "$out" ] || fail "groff warns about $page.6: $out"
        # What whatis and apropos will say about the page.
        name=$(lexgrog -- "$gz" 2>&1)
        case $name in *"\"$page - "?*) ;; *) fail "man's index cannot read $page.6's NAME section: $name" ;; esac
    done
}

# --- the X server and the game -------------------------------------------------------------

start_x() {
    : >"$t/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$t/display" 2>"$t/xvfb.log" &
    xvfb_pid=$!
    local i
    for i in $(seq 200); do
        display=$(head -n 1 "$t/display")
        [ -n "$display" ] && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    fail "Xvfb gave no display number; its log: $(cat "$t/xvfb.log")"
    return 1
}

# start_game NAME=VALUE... COMMAND: runs COMMAND in the background on the test's own X server,
# with XDG_DATA_HOME unset unless given.
start_game() {
    env -u XDG_DATA_HOME DISPLAY=":$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$@" \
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

# check_links FOLDER PREFIX: each installed level and picture is linked into FOLDER, unless a
# file of the player's own is named in the remaining arguments.
check_links() {
    local dir=$1 p=$2 f
    shift 2
    for f in "${data_files[@]}"; do
        case " $* " in *" $f "*) continue ;; esac
        if ! [ -L "$dir/$f" ]; then
            fail "$f is not linked into the player's folder"
        elif ! [ "$dir/$f" -ef "$p/share/slidebox/$f" ]; then
            fail "$f in the player's folder leads to $(readlink -- "$dir/$f"), not to the installed one"
        fi
    done
}

# --- the stages ----------------------------------------------------------------------------

stage_tree() {
    local p="$t/pre fix"
    begin "install into a prefix with a space"
    install_to "$p" || return
    check_tree "$p"

    # The installed checker runs without the build tree and keeps the exit status its page gives.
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
        line=$(SDL_VIDEODRIVER=dummy "$p/bin/levelcheck" "$file" 2>"$t/levelcheck.err")
        status=$?
        [ "$status" = "$want" ] || fail "exit status $status, not $want; it said: $line $(cat "$t/levelcheck.err")"
        if [ -n "$out" ]; then
            case $line in "$file: $out"*) ;; *) fail "it printed '$line'" ;; esac
        else
            [ -z "$line" ] || fail "it printed '$line' on standard output"
            [ -s "$t/levelcheck.err" ] || fail "it said nothing on standard error"
        fi
    done

    begin "installed levelcheck on the installed levels"
    out=$(SDL_VIDEODRIVER=dummy "$p/bin/levelcheck" "$p/share/slidebox/"nivel?.in 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "exit status $status: $out"
    [ "$(grep -c ': winnable in ' <<<"$out")" = 9 ] || fail "not nine winnable levels: $out"
}

stage_launcher() {
    local p="$t/pre fix" out
    begin "install"
    install_to "$p" || return
    start_x || return

    begin "first start, home with a space"
    local home="$t/home with space"
    mkdir -p "$home"
    start_game HOME="$home" "$p/bin/slidebox"
    look "$p/share/slidebox/meniu.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    local dir="$home/.local/share/slidebox"
    check_links "$dir" "$p"
    # The game ran in the folder: it made its empty start-up file there.
    [ -f "$dir/nivele.out" ] && ! [ -L "$dir/nivele.out" ] && ! [ -s "$dir/nivele.out" ] ||
        fail "no empty nivele.out in the player's folder"
    out=$(cd "$dir" && ls -A | grep -vxF -e nivele.out "${data_files[@]/#/-e}")
    [ -z "$out" ] || fail "the player's folder holds more: $out"

    begin "the player's own level wins over the installed one; a dangling link is renewed"
    home="$t/home two"
    dir="$home/.local/share/slidebox"
    mkdir -p "$dir"
    # The box starts on the exit's corner: won on the first frame of play.
    printf '0\n100 100 25 25\n100 100 25 25\n' >"$dir/nivel1.in"
    cp -- "$dir/nivel1.in" "$t/own-level"
    ln -s "$t/old prefix/share/slidebox/help.jpg" "$dir/help.jpg"
    start_game HOME="$home" XDG_DATA_HOME= "$p/bin/slidebox"
    look "$p/share/slidebox/meniu.jpg"
    type_keys p
    look "$p/share/slidebox/you-win.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    [ -f "$dir/nivel1.in" ] && ! [ -L "$dir/nivel1.in" ] && cmp -s "$t/own-level" "$dir/nivel1.in" ||
        fail "the player's nivel1.in was replaced or changed"
    check_links "$dir" "$p" nivel1.in

    begin "XDG_DATA_HOME with a space; started through links on PATH"
    home="$t/home three"
    local xdg="$t/xdg data"
    mkdir -p "$home" "$xdg/slidebox" "$t/links" "$t/links two"
    # The box starts on the loss line x = 0: lost on the first frame of play.
    printf '0\n0 300 25 25\n400 100 25 25\n' >"$xdg/slidebox/nivel1.in"
    ln -s "../pre fix/bin/slidebox" "$t/links/sb"
    ln -s "$t/links/sb" "$t/links two/slidebox"
    start_game HOME="$home" XDG_DATA_HOME="$xdg" PATH="$t/links two:$PATH" slidebox
    look "$p/share/slidebox/meniu.jpg"
    type_keys p
    look "$p/share/slidebox/you-lost.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    check_links "$xdg/slidebox" "$p" nivel1.in
    [ -f "$xdg/slidebox/nivele.out" ] || fail "the game did not run in \$XDG_DATA_HOME/slidebox"
    ! [ -e "$home/.local" ] || fail "made $home/.local although XDG_DATA_HOME was set"

    # Without a window the game ends with status 1, which must come through the launcher;
    # a folder the launcher cannot make stops it before the game runs.
    local line name env_args want_status want_dir want_err
    local rows=(
        "the game's status comes through|HOME=$t/home four|1|$t/home four/.local/share/slidebox|"
        "a relative XDG_DATA_HOME is ignored|HOME=$t/home five;XDG_DATA_HOME=rel|1|$t/home five/.local/share/slidebox|"
        "no HOME and no XDG_DATA_HOME|-u;HOME|1||HOME"
        "the folder's place holds a file|HOME=$t/home six|1||$t/home six/.local/share/slidebox"
    )
    mkdir -p "$t/home six/.local/share" "$t/cwd"
    : >"$t/home six/.local/share/slidebox"
    for line in "${rows[@]}"; do
        IFS='|' read -r name env_args want_status want_dir want_err <<<"$line"
        begin "$name"
        IFS=';' read -r -a env_args <<<"$env_args"
        (cd "$t/cwd" && env -u XDG_DATA_HOME "${env_args[@]}" SDL_VIDEODRIVER=no-such-driver \
            "$p/bin/slidebox" >"$t/game.out" 2>"$t/game.err")
        status=$?
        [ "$status" = "$want_status" ] || fail "exit status $status, not $want_status: $(cat "$t/game.err")"
        if [ -n "$want_dir" ]; then
            [ -f "$want_dir/nivele.out" ] || fail "the game did not run in $want_dir"
            check_links "$want_dir" "$p"
        fi
        if [ -n "$want_err" ]; then
            grep -qF -- "$want_err" "$t/game.err" || fail "it did not say what is wrong with $want_err: $(cat "$t/game.err")"
        fi
        out=$(ls -A "$t/cwd")
        [ -z "$out" ] || fail "it left $out in the working directory it was started from"
    done
}

stage_package() {
    begin "cpack -G DEB"
    if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$t/deb" >"$t/cpack.log" 2>&1; then
        fail "cpack failed:"
        cat "$t/cpack.log"
        return
    fi
    local debs=("$t/deb"/slidebox_*.deb)
    if [ "${#debs[@]}" -ne 1 ] || ! [ -f "${debs[0]}" ]; then
        fail "not one slidebox_*.deb but: $(ls "$t/deb")"
        return
    fi
    local deb=${debs[0]} value
    echo "built $(basename "$deb")"

    begin "control fields"
    local row key want
    for row in "Package=slidebox" "Section=games" "Architecture=$(dpkg --print-architecture)"; do
        key=${row%%=*} want=${row#*=}
        value=$(dpkg-deb -f "$deb" "$key")
        [ "$value" = "$want" ] || fail "$key is '$value', not '$want'"
    done
    value=$(dpkg-deb -f "$deb" Maintainer)
    [[ $value =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$value' is not 'Name <address>'"
    value=$(dpkg-deb -f "$deb" Description)
    [ "$(wc -l <<<"$value")" -ge 2 ] || fail "Description has no long text: '$value'"

    begin "contents"
    local listing
    listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c failed"
    out=$(awk '$1 !~ /^d/ {print $NF}' <<<"$listing" | sed 's|^\./usr/||' | sort)
    [ "$out" = "$(tree_paths)" ] || fail "the package's files differ from the install's (< missing, > extra):
$(diff <(tree_paths) <(echo "$out"))"
    local entry
    for entry in "${tree[@]}"; do
        [ "${entry%% *}" = x ] || continue
        grep -qE "^-rwxr-xr-x root/root .* \./usr/${entry#* }$" <<<"$listing" ||
            fail "${entry#* } is not packaged as a root-owned program: $(grep -F "${entry#* }" <<<"$listing")"
    done
    awk '$2 != "root/root" {print}' <<<"$listing" | grep -q . && fail "files not owned by root in the package"

    begin "unpacked tree"
    local root="$t/root"
    dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
    check_tree "$root/usr"

    begin "dependencies"
    # Every library the packaged programs need must come from a package Depends names (or one
    # that such a package stands in for).
    local depends names=() dep so path p owner owners provides found needed
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    IFS=',|' read -r -a names <<<"$depends"
    for ((k = 0; k < ${#names[@]}; k++)); do
        dep=${names[k]%%(*}
        names[k]=${dep//[[:space:]]/}
    done
    needed=$(readelf -d "$root/usr/lib/slidebox/slidebox" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for so in libSDL-1.2.so.0 libSDL_image-1.2.so.0; do
        grep -qxF "$so" <<<"$needed" || fail "the game does not need $so, so this check would prove nothing"
    done
    local prog
    for prog in usr/lib/slidebox/slidebox usr/bin/levelcheck; do
        for so in $(readelf -d "$root/$prog" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            path=$(ldd "$root/$prog" | awk -v so="$so" '$1 == so {print $3}')
            # The link the loader follows and the file it leads to may belong to different
            # packages (so it is with the SDL 1.2 compatibility layer); either will do.
            owners=
            for p in "$path" "/usr$path" "${path#/usr}" "$(readlink -f -- "$path")"; do
                owners+=" $(dpkg-query -S -- "$p" 2>/dev/null | cut -d: -f1 | tr ',' ' ')"
            done
            if [ -z "${owners// /}" ]; then
                fail "$prog needs $so ($path), which no installed package holds"
                continue
            fi
            found=
            for owner in $owners; do
                provides=$(dpkg-query -W -f='${Provides}' "$owner" 2>/dev/null | sed 's/([^)]*)//g; s/,/ /g')
                for dep in $owner $provides; do
                    for value in "${names[@]}"; do
                        [ "$dep" = "$value" ] && found=$dep
                    done
                done
            done
            [ -n "$found" ] || fail "$prog needs $so from$owners, which Depends does not name"
        done
    done

    begin "the unpacked launcher plays"
    start_x || return
    mkdir -p "$t/home deb"
    start_game HOME="$t/home deb" "$root/usr/bin/slidebox"
    look "$root/usr/share/slidebox/meniu.jpg"
    type_keys Escape
    end_game
    [ "$status" = 0 ] || fail "exit status $status: $(cat "$t/game.err")"
    check_links "$t/home deb/.local/share/slidebox" "$root/usr"
}

case $stage in
tree) stage_tree ;;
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
