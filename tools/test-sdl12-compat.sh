#!/usr/bin/env bash
# Runs the whole suite (./test.sh) once more with SDL 1.2 provided by Debian's compatibility
# layer, which implements SDL 1.2 on top of SDL 2, instead of the classic library: the plain
# suite and the sanitized one, each counted only if its game really ran on the layer. Then puts
# the classic SDL 1.2 back, whatever the outcome.
#
# It swaps system packages, so run it when nothing else builds or runs on this machine. The
# suite runs in a copy of the tree, in build-sdl12-compat/tree, so build/ and build-asan/ stay
# as they are. The exit status is the suite's, or 1 when the swap or the restoring fails or a
# game did not run on the layer.
set -euo pipefail
. "$(dirname "$0")/setup.sh"

layer=libsdl1.2-compat-dev
# What the layer's packages conflict with, and what restoring installs again.
classic=(libsdl1.2-dev libsdl1.2debian)
work=$slidebox_root/build-sdl12-compat

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt_get() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq "$@"
}
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The classic set first, so that it is what gets restored.
need_packages run test

candidate=$(apt-cache policy "$layer" | sed -n 's/^ *Candidate: *//p')
if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then
    echo "test-sdl12-compat: the package archive of this system has no $layer, so the suite cannot" >&2
    echo "test-sdl12-compat: run against the SDL 1.2 compatibility layer here; nothing was changed" >&2
    exit 1
fi
for pkg in "${classic[@]}"; do
    installed "$pkg" || { echo "test-sdl12-compat: $pkg is not installed; nothing to swap" >&2; exit 1; }
done

# What the swap brings in, known before it happens, so that restoring takes away just that.
brought=()
while read -r pkg; do
    installed "$pkg" || brought+=("$pkg")
done < <(apt-get install -s "$layer" | sed -n 's/^Inst \([^ ]*\).*/\1/p')

restore() {
    local status=$?
    trap - EXIT INT TERM
    echo "=== putting the classic SDL 1.2 back: ${classic[*]}"
    local pkg layer_pkgs=() rest=() failed=0
    for pkg in "${brought[@]}"; do
        installed "$pkg" || continue
        case $pkg in libsdl1.2-compat*) layer_pkgs+=("$pkg") ;; *) rest+=("$pkg") ;; esac
    done
    # One transaction: the classic packages in, the layer's own out.
    if ! apt_get install "${classic[@]}" "${layer_pkgs[@]/%/-}"; then
        echo "test-sdl12-compat: RESTORING FAILED; put it back by hand with:" >&2
        echo "    apt-get install ${classic[*]} ${layer_pkgs[*]/%/-}" >&2
        exit 1
    fi
    for pkg in "${classic[@]}"; do
        installed "$pkg" || { echo "test-sdl12-compat: $pkg is still missing" >&2; failed=1; }
    done
    for pkg in "${layer_pkgs[@]}"; do
        ! installed "$pkg" || { echo "test-sdl12-compat: $pkg is still installed" >&2; failed=1; }
    done
    # What the layer pulled in (SDL 2 and its libraries) goes too, unless something installed
    # meanwhile needs it.
    if [ "${#rest[@]}" -gt 0 ]; then
        local gone extra
        gone=$(apt-get remove -s "${rest[@]}" | sed -n 's/^Remv \([^ ]*\).*/\1/p')
        extra=$(comm -23 <(sort <<<"$gone") <(printf '%s\n' "${rest[@]}" | sort))
        if [ -z "$extra" ]; then
            apt_get remove "${rest[@]}" || failed=1
        else
            echo "test-sdl12-compat: keeping ${rest[*]}: removing them would also remove $(echo $extra)" >&2
        fi
    fi
    [ "$failed" -eq 0 ] || exit 1
    echo "=== classic SDL 1.2 is back: $(dpkg-query -W -f='${Package} ${Version}' libsdl1.2debian)"
    exit "$status"
}
trap restore EXIT
trap 'exit 130' INT TERM

echo "=== swapping ${classic[*]} for $layer $candidate (brings: ${brought[*]})"
apt_get install "$layer"

rm -rf -- "$work"
mkdir -p -- "$work/tree"
tar -C "$slidebox_root" --anchored --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/tree" -xf -
# The copy's own scripts must not install the classic library again.
sed -i "s/^libsdl1\.2-dev\$/$layer/" "$work/tree/tools/packages-run.txt"
# What the libraries below the layer keep, for the copy's sanitized suite.
cat "$slidebox_root/tools/lsan-sdl12-compat.supp" >>"$work/tree/tools/lsan.supp"

# At SDL_Quit the layer shuts SDL 2's video down, which unloads libraries that still hold what
# they allocated; LeakSanitizer then reports those blocks from "<unknown module>", where no
# suppression can name them. Kept running to the end, they stay reachable; the game's own
# leaks are still found.
export SDL12COMPAT_NO_QUIT_VIDEO=1

set +e
(cd "$work/tree" && ./test.sh)
suite=$?
set -e

# Each suite counts only if the game it tested really ran on the layer.
for build in build build-asan; do
    game=$work/tree/$build/slidebox
    if [ ! -x "$game" ]; then
        echo "test-sdl12-compat: $build/slidebox was never built, so that suite did not run" >&2
        exit 1
    fi
    lib=$(ldd "$game" 2>/dev/null | awk '$1 == "libSDL-1.2.so.0" {print $3}')
    owner=$(dpkg-query -S -- "$(readlink -f -- "${lib:-/nonexistent}")" 2>/dev/null | cut -d: -f1)
    echo "=== $build/slidebox's libSDL-1.2.so.0: ${lib:-not found} -> $(readlink -f -- "${lib:-/nonexistent}"), from ${owner:-no package}"
    case $owner in
    libsdl1.2-compat*) ;;
    *)
        echo "test-sdl12-compat: $build/slidebox was not linked against the compatibility layer" >&2
        exit 1
        ;;
    esac
done
if [ "$suite" -eq 0 ]; then
    echo "=== the whole suite, plain and sanitized, passed on the SDL 1.2 compatibility layer"
else
    echo "=== the suite FAILED on the SDL 1.2 compatibility layer (status $suite)"
fi
exit "$suite"
