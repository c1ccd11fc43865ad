#!/usr/bin/env bash
# Builds the packages twice, as two builders would: in folders of different names and depths, one
# after the other, with umask 0022 and then 0002, the second from a checkout of its own (in a
# folder of another name, its files group-writable and of today's date, as a checkout with umask
# 0002 leaves them) and 400 days later by its clock (faketime); the source package (.dsc,
# the upstream and the Debian .tar.xz) and the .debs must be the same byte for byte.
# Where they are not, diffoscope shows how they differ (tools/packages-reproducible.txt).
#
#   tools/test-reproducible.sh [OUT]    the builds go to OUT/a and OUT/second/b, the second
#                                       checkout to OUT/second/checkout (default: build-repro/)
#
# DEB_BUILD_OPTIONS and DEB_JOBS pass on to tools/build-deb.sh (nocheck: no tests at build time).
# The exit status is 0 when every .deb, .dsc and .tar.xz of the one build is the same as the other's.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages deb reproducible

out=$(mkdir -p "${1:-$slidebox_root/build-repro}" && cd "${1:-$slidebox_root/build-repro}" && pwd)
first=$out/a second=$out/second/b
(umask 0022 && "$slidebox_root/tools/build-deb.sh" "$first" >/dev/null)
checkout=$out/second/checkout
rm -rf -- "$checkout"
mkdir -p "$checkout"
(cd "$slidebox_root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -) |
    tar -xmf - -C "$checkout"
chmod -R g+w -- "$checkout"
(umask 0002 && faketime -f +400d "$checkout/tools/build-deb.sh" "$second" >/dev/null)
rm -rf -- "$checkout"

status=0 debs=0
for deb in "$first"/*.deb "$first"/*.dsc "$first"/*.tar.xz; do
    [ -e "$deb" ] || continue
    name=${deb##*/}
    debs=$((debs + 1))
    if ! [ -f "$second/$name" ]; then
        echo "test-reproducible: the second build made no $name"
        status=1
    elif cmp -s -- "$deb" "$second/$name"; then
        echo "test-reproducible: $name: the same, $(stat -c %s -- "$deb") bytes, sha256 $(sha256sum <"$deb" | cut -c1-16)"
    else
        echo "test-reproducible: $name DIFFERS; diffoscope in $out/$name.diff:"
        diffoscope --text "$out/$name.diff" -- "$deb" "$second/$name" >/dev/null 2>&1 || :
        head -n 60 "$out/$name.diff" | sed 's/^/    /'
        status=1
    fi
done
for deb in "$second"/*.deb "$second"/*.dsc "$second"/*.tar.xz; do
    [ -e "$deb" ] || continue
    [ -f "$first/${deb##*/}" ] || { echo "test-reproducible: only the second build made ${deb##*/}"; status=1; }
done
[ "$debs" -ge 5 ] || { echo "test-reproducible: the first build made $debs of its five files (two .debs, the .dsc, the upstream and the Debian .tar.xz)"; status=1; }
exit "$status"
