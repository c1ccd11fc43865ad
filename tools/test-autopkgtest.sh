#!/usr/bin/env bash
# The package at the versions the archive gives it, and autopkgtest on packages that must pass and
# on packages that must fail. As root:
#   1. tools/build-deb.sh at a binNMU version (+b1, binary packages only, as a buildd builds it)
#      and at an NMU version (.1 on the Debian revision), each with its tests at build time: the
#      log must show ctest running the plain suite, every test passed, and lintian shows no tag
#      but those docs/packagers.md keeps (tools/lintian-verdict.sh);
#   2. the binNMU's slidebox repacked broken, one way each: four of the five pictures deleted,
#      --try turned into `exit 0`, the launcher no longer linking the levels into the player's
#      folder, the game replaced by `true`, the menu entry deleted, libsdl-image1.2 left out of
#      Depends;
#   3. in a minimal Debian 12 root (debootstrap, from this machine's apt sources), autopkgtest
#      (debian/tests, the null runner there) on each: both versions must pass, and each broken
#      package must fail the test that covers it (game, desktop or depends).
# It downloads a whole system, so CI does not run it.
#
#   tools/test-autopkgtest.sh [OUT]    the packages, the root and the logs go to OUT
#                                      (default: build-autopkgtest/)
#   AUTOPKGTEST_ROOT=DIR   runs autopkgtest in the root DIR, made before (debootstrap minbase, with
#                          autopkgtest installed), in place of making one; it is kept
#   DEB_JOBS=N             passes on to tools/build-deb.sh
# The exit status is 0 when every package did as it must.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_root test-autopkgtest "it needs debootstrap, chroot and mounts, and installs packages in the root"
need_packages deb fresh test
suite=bookworm

out=$(mkdir -p "${1:-$slidebox_root/build-autopkgtest}" && cd "${1:-$slidebox_root/build-autopkgtest}" && pwd)
version=$(dpkg-parsechangelog -l "$slidebox_root/debian/changelog" -S Version)
version=${version#*:}
# An NMU's version: a Debian revision's .1, or +nmu1 on a native version.
case $version in *-*) nmu=$version.1 ;; *) nmu=$version+nmu1 ;; esac
arch=$(dpkg --print-architecture)
status=0
verdict() { # verdict WHAT OK|FAILED DETAIL
    printf 'test-autopkgtest: %-40s %-6s %s\n' "$1" "$2" "$3"
    [ "$2" = ok ] || status=1
}

# --- 1. two versions, built with their tests --------------------------------------------------

declare -A debs=()
for row in "binNMU|DEB_BINNMU|$version+b1" "NMU|DEB_NMU|$nmu"; do
    IFS='|' read -r name variable version <<<"$row"
    dir=$out/$name
    if ! env -u DEB_BUILD_OPTIONS "$variable=$version" "$slidebox_root/tools/build-deb.sh" "$dir" >"$out/$name.log" 2>&1; then
        verdict "$name $version: build" FAILED "$(tail -n 5 "$out/$name.log" | tr '\n' ' ')"
        continue
    fi
    deb=$dir/slidebox_${version}_$arch.deb
    # dh_auto_test's ctest, its closing line: a build that skipped its tests has none.
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$dir/build.log" | tail -n 1 || :)
    ran=$(sed -nE 's/.* out of ([0-9]+).*/\1/p' <<<"$line")
    if ! [ -f "$deb" ]; then
        verdict "$name $version: build" FAILED "no ${deb##*/}: $(ls "$dir")"
    elif [ -z "$line" ] || [ "$ran" -lt 100 ] || ! [[ $line == "100% tests passed"* ]]; then
        verdict "$name $version: build" FAILED "ctest at build time: '${line:-no ctest in the log}'"
    else
        verdict "$name $version: build" ok "$(dpkg-deb -f "$deb" Version); ctest: $line"
        debs[$name]=$deb
    fi
    if tags=$("$slidebox_root/tools/lintian-verdict.sh" "$dir"/slidebox_*.changes 2>"$out/$name.lintian.err"); then
        verdict "$name $version: lintian" ok "$(tail -n 1 <<<"$tags" | sed 's/^lintian-verdict: //')"
    else
        verdict "$name $version: lintian" FAILED "$(grep '^lintian-verdict: refused' <<<"$tags" | head -n 5 | tr '\n' ' ')$(cat "$out/$name.lintian.err")"
    fi
done

# --- 2. broken packages -------------------------------------------------------------------------

# repack NAME EDIT: the binNMU's slidebox unpacked, EDIT run in it (as sh -c, in the unpacked
# tree), its md5sums made anew and packed again as $out/broken/NAME.deb.
repack() {
    local tree=$out/broken/$1
    rm -rf -- "$tree"
    dpkg-deb -R "${debs[binNMU]}" "$tree"
    (cd "$tree" && sh -ec "$2")
    (cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
    dpkg-deb --root-owner-group -b "$tree" "$out/broken/$1.deb" >/dev/null
    rm -rf -- "$tree"
}
# WHAT|NAME|the test that must fail|EDIT
broken=(
    "four of the five pictures deleted|pictures|game|cd usr/share/games/slidebox && rm help.jpg joker.jpg you-win.jpg you-lost.jpg"
    "--try turned into exit 0|try|game|sed -i '/^--try)\$/a exit 0' usr/games/slidebox && grep -A1 '^--try)\$' usr/games/slidebox | grep -qx 'exit 0'"
    "the levels not linked into the folder|links|game|sed -i 's/^link_data \"\$dir\"\$/:/' usr/games/slidebox && ! grep -q '^link_data \"\$dir\"\$' usr/games/slidebox"
    "the game replaced by true|true|game|cp /bin/true usr/libexec/slidebox/slidebox"
    "no menu entry|entry|desktop|rm usr/share/applications/org.example.slidebox.desktop"
    "libsdl-image1.2 not in Depends|depends|depends|sed -i -E '/^Depends:/{s/, *libsdl-image1\.2( *\([^)]*\))?//; s/libsdl-image1\.2( *\([^)]*\))?, *//}' DEBIAN/control && ! grep -q '^Depends:.*libsdl-image1\.2' DEBIAN/control"
)
if [ -n "${debs[binNMU]:-}" ]; then
    mkdir -p "$out/broken"
    for row in "${broken[@]}"; do
        IFS='|' read -r what name _ edit <<<"$row"
        repack "$name" "$edit" || verdict "broken: $what" FAILED "cannot repack the package"
    done
fi

# --- 3. autopkgtest in a minimal root -----------------------------------------------------------

root=${AUTOPKGTEST_ROOT:-$out/root}
if [ -z "${AUTOPKGTEST_ROOT:-}" ]; then
    mirror=$(debian_mirror "$suite")
    rm -rf --one-file-system -- "$root"
    unshare --mount --propagation private debootstrap --variant=minbase "$suite" "$root" "$mirror" \
        >"$out/debootstrap.log" 2>&1 || { echo "test-autopkgtest: debootstrap failed: $out/debootstrap.log" >&2; exit 1; }
    apt_sources | awk -v s="$suite" '$2 == s || $2 == s "-updates" || $2 == s "-security" { print "deb", $1, $2, "main" }' \
        >"$root/etc/apt/sources.list"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod +x "$root/usr/sbin/policy-rc.d"
fi
# in_root COMMAND: COMMAND (bash -c) in the root, with proc, sys and dev, in mount and pid
# namespaces of its own, so that its mounts and processes go with it.
in_root() {
    unshare --mount --propagation private --pid --fork --kill-child bash -c '
        set -e
        mount -t proc proc "$1/proc"
        mount --rbind /sys "$1/sys"
        mount --rbind /dev "$1/dev"
        exec chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 bash -c "$2"
    ' in_root "$root" "$1"
}
if [ -z "${AUTOPKGTEST_ROOT:-}" ]; then
    in_root 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get -y install --no-install-recommends autopkgtest' \
        >"$out/root-setup.log" 2>&1 || { echo "test-autopkgtest: cannot install autopkgtest in the root: $out/root-setup.log" >&2; exit 1; }
fi
# The source tree the tests come from, as the packages were built from it.
rm -rf -- "$root/srv/slidebox" "$root/srv/debs"
mkdir -p "$root/srv/slidebox" "$root/srv/debs"
(cd "$slidebox_root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -) |
    tar -xf - -C "$root/srv/slidebox"

# autopkgtest_on WHAT DEB WANT: autopkgtest on DEB, the package installed afresh; WANT is pass,
# or the name of the test that must fail. Its verdicts per test are shown.
autopkgtest_on() {
    local what=$1 deb=$2 want=$3 name=${2##*/} log result summary
    log=$out/autopkgtest-${name%.deb}.log
    cp -- "$deb" "$root/srv/debs/$name"
    result=0
    in_root "dpkg --purge slidebox slidebox-dbgsym >/dev/null 2>&1 || :
        cd /srv/slidebox && autopkgtest /srv/debs/$name . -- null" >"$log" 2>&1 || result=$?
    summary=$(sed -n '/@@@@ summary/,$ p' "$log" | grep -E '^[a-z]+ +(PASS|FAIL|SKIP)' | tr -s ' ' | paste -sd ',' || :)
    rm -f -- "$root/srv/debs/$name"
    if [ "$want" = pass ] && [ "$result" = 0 ]; then
        verdict "$what" ok "autopkgtest passed: $summary"
    elif [ "$want" != pass ] && [[ ,$summary, == *",$want FAIL "* ]]; then
        verdict "$what" ok "autopkgtest failed (status $result): $summary; $(grep -m 1 '^FAIL: ' "$log" || :)"
    else
        verdict "$what" FAILED "autopkgtest status $result, wanted to $want: ${summary:-see $log}"
    fi
}
for name in binNMU NMU; do
    [ -z "${debs[$name]:-}" ] || autopkgtest_on "$name $(dpkg-deb -f "${debs[$name]}" Version)" "${debs[$name]}" pass
done
if [ -n "${debs[binNMU]:-}" ]; then
    for row in "${broken[@]}"; do
        IFS='|' read -r what name must_fail _ <<<"$row"
        [ -f "$out/broken/$name.deb" ] && autopkgtest_on "broken: $what" "$out/broken/$name.deb" "$must_fail"
    done
fi
in_root 'dpkg --purge slidebox slidebox-dbgsym >/dev/null 2>&1 || :' || :
exit "$status"
