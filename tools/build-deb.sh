#!/usr/bin/env bash
# Builds the Debian source package, slidebox and slidebox-dbgsym as a buildd does:
# dpkg-buildpackage -us -uc in a clean copy of the tree (the files git knows, as they stand in the
# working tree), after installing the build dependencies (tools/packages-deb.txt).
#
#   tools/build-deb.sh [OUT]     the packages land in OUT (default: build-deb/), the copy in OUT/slidebox
#
#   DEB_BUILD_OPTIONS=nocheck    skips the tests that run at build time (the plain suite)
#   DEB_JOBS=N                   builds and tests on N processors (default: TEST_JOBS, else all)
# The last line printed is the .changes file's path. The copy goes when the build succeeds.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages deb

out=$(mkdir -p "${1:-$slidebox_root/build-deb}" && cd "${1:-$slidebox_root/build-deb}" && pwd)
src=$out/slidebox
rm -rf -- "$src" "$out"/slidebox[_-]*
mkdir -p "$src"
# What a clone would hold, with the changes not yet committed; no build folder comes along.
if git -C "$slidebox_root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$slidebox_root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$src"
else
    (cd "$slidebox_root" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$src"
fi

log=$out/build.log
echo "build-deb: dpkg-buildpackage -us -uc in $src (log: $log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc -J"${DEB_JOBS:-${TEST_JOBS:-auto}}") >"$log" 2>&1; then
    echo "build-deb: dpkg-buildpackage FAILED; the last lines of $log:" >&2
    tail -n 30 "$log" | sed 's/^/    /' >&2
    exit 1
fi
rm -rf -- "$src"
changes=("$out"/slidebox_*.changes)
echo "${changes[0]}"
