#!/usr/bin/env bash
# Every library a program of the package needs must come from a package its Depends names (or
# one that such a package stands in for): a Depends that lacks one passes on a machine that
# happens to have the library and fails on the next. The install test runs it on the unpacked
# .deb, debian/tests/depends on the installed package.
#
#   tools/check-depends.sh DEPENDS PROGRAM...     DEPENDS as the package's control field has it
# Prints each library with the package it comes from; the exit status is 1 when one is not named.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 DEPENDS PROGRAM..." >&2; exit 2; }
depends=$1
shift

names=()
IFS=',|' read -r -a names <<<"$depends"
for ((k = 0; k < ${#names[@]}; k++)); do
    dep=${names[k]%%(*}
    dep=${dep%%:*}
    names[k]=${dep//[[:space:]]/}
done

failed=0
for prog in "$@"; do
    if ! needed=$(LC_ALL=C readelf -d -- "$prog" 2>&1); then
        echo "FAIL: cannot read $prog: $needed"
        failed=1
        continue
    fi
    for so in $(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$needed"); do
        path=$(LC_ALL=C ldd -- "$prog" | awk -v so="$so" '$1 == so {print $3}')
        # The link the loader follows and the file it leads to may belong to different packages
        # (so it is with the SDL 1.2 compatibility layer); either will do.
        owners=
        for p in "$path" "/usr$path" "${path#/usr}" "$(readlink -f -- "$path")"; do
            owners+=" $(dpkg-query -S -- "$p" 2>/dev/null | cut -d: -f1 | tr ',' ' ')"
        done
        owners=$(printf '%s\n' $owners | sort -u | paste -sd ' ')
        if [ -z "$owners" ]; then
            echo "FAIL: $prog needs $so (${path:-not found}), which no installed package holds"
            failed=1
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
        if [ -n "$found" ]; then
            echo "${prog##*/} needs $so: from $found, which Depends names"
        else
            echo "FAIL: $prog needs $so from $owners, which Depends does not name"
            failed=1
        fi
    done
done
exit "$failed"
