#!/usr/bin/env bash
# Builds the Debian source package, slidebox and slidebox-dbgsym as a buildd does:
# dpkg-buildpackage -us -uc on the upstream tarball with debian/ beside it. The tarball,
# slidebox_UPSTREAM.orig.tar.xz, is what tools/make-release.sh makes of the files git knows, as
# they stand in the working tree (changes not committed too); debian/ comes from the working
# tree, all of the date of debian/changelog's latest entry. Both come out the same whoever builds
# them, whenever and wherever: in a folder named as dpkg-source -x names it (slidebox-UPSTREAM),
# files of modes 0644 and 0755 whatever the umask.
#
#   tools/build-deb.sh [OUT]     the packages land in OUT (default: build-deb/), the copy in
#                                OUT/slidebox-UPSTREAM
#
#   DEB_BUILD_OPTIONS=nocheck    skips the tests that run at build time (the plain suite)
#   DEB_NMU=VERSION              first adds to the copy's changelog an entry of VERSION, as
#                                dch --nmu adds one (1.0-1.1)
#   DEB_BINNMU=VERSION           or as dch --bin-nmu does (1.0-1+b1), and builds only the binary
#                                packages, as a buildd builds a binNMU (dpkg-buildpackage -B)
#   DEB_JOBS=N                   builds and tests on N processors (default: TEST_JOBS, else all)
# The last line printed is the .changes file's path. The copy goes when the build succeeds.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages deb

out=$(mkdir -p "${1:-$slidebox_root/build-deb}" && cd "${1:-$slidebox_root/build-deb}" && pwd)
version=$(dpkg-parsechangelog -l "$slidebox_root/debian/changelog" -S Version)
only=()
if [ -n "${DEB_NMU:-}${DEB_BINNMU:-}" ]; then
    version=${DEB_BINNMU:-$DEB_NMU}
    [ -z "${DEB_BINNMU:-}" ] || only=(-B)
fi
upstream=${version#*:}
upstream=${upstream%-*}
src=$out/slidebox-$upstream
rm -rf -- "$out"/slidebox[_-]*
# The upstream tarball as a release of this tree would be, and the tree unpacked from it with
# debian/ added.
tarball=$(RELEASE_WORKTREE=1 "$slidebox_root/tools/make-release.sh" "$out")
[ "$tarball" = "$out/slidebox-$upstream.tar.xz" ] ||
    { echo "build-deb: the release is $tarball, not of the upstream version $upstream of debian/changelog" >&2; exit 1; }
mv -- "$tarball" "$out/slidebox_$upstream.orig.tar.xz"
tar -xJf "$out/slidebox_$upstream.orig.tar.xz" -C "$out"
if git -C "$slidebox_root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$slidebox_root" && git ls-files -z --cached --others --exclude-standard -- debian |
        while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$src"
else
    (cd "$slidebox_root" && tar -cf - debian) | tar -xf - -C "$src"
fi
# The entry dch would add, a minute after the latest one: a date to come would put the source's
# files in the future, and lintian would say so.
if [ -n "${DEB_NMU:-}${DEB_BINNMU:-}" ]; then
    when=$(($(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp) + 60))
    {
        if [ -n "${DEB_BINNMU:-}" ]; then
            echo "slidebox ($version) unstable; urgency=medium, binary-only=yes"
            echo
            echo "  * Binary-only non-maintainer upload for $(dpkg --print-architecture); no source changes."
        else
            echo "slidebox ($version) unstable; urgency=medium"
            echo
            echo "  * Non-maintainer upload."
        fi
        echo "  * Rebuild."
        echo
        echo " -- Slidebox builder <builder@example.org>  $(LC_ALL=C date -R -u -d "@$when")"
        echo
        cat "$src/debian/changelog"
    } >"$src/debian/changelog.new"
    mv -- "$src/debian/changelog.new" "$src/debian/changelog"
fi
# tar -x gave debian/ the modes of the builder's umask, and git the dates of the checkout.
chmod -R u=rwX,go=rX -- "$src/debian"
find "$src/debian" -exec touch --no-dereference --date="@$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)" -- {} +

log=$out/build.log
echo "build-deb: dpkg-buildpackage -us -uc ${only[*]} in $src (log: $log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc "${only[@]}" -J"${DEB_JOBS:-${TEST_JOBS:-auto}}") >"$log" 2>&1; then
    echo "build-deb: dpkg-buildpackage FAILED; the last lines of $log:" >&2
    tail -n 30 "$log" | sed 's/^/    /' >&2
    exit 1
fi
rm -rf -- "$src"
changes=("$out"/slidebox_*.changes)
echo "${changes[0]}"
