#!/bin/sh
# tools/upstream-version.sh: the project's version within each kind of Debian package version a
# build may carry. Each rule of its own has a case that fails when the rule goes.
#   upstream-version-test.sh SOURCE_DIR
set -u
. "$1/tools/upstream-version.sh"
failures=0
# name|package version|the project's version
while IFS='|' read -r name package want; do
    [ -n "$name" ] || continue
    got=$(upstream_version "$package")
    if [ "$got" = "$want" ]; then
        echo "ok   $name: $package -> $got"
    else
        echo "FAIL $name: $package -> '$got', not '$want'"
        failures=$((failures + 1))
    fi
done <<'CASES'
the release itself|1.0|1.0
a point release|1.0.2|1.0.2
an epoch|1:1.0|1.0
a Debian revision|1.0-1|1.0
a hyphen in the upstream version|1.0-rc1-2|1.0-rc1
a binNMU|1.0-1+b1|1.0
an NMU|1.0-1.1|1.0
a stable update|1.0-1+deb12u1|1.0
a backport|1.0-1~bpo12+1|1.0
all at once|2:1.0-1.1~bpo12+1+b2|1.0
a native binNMU|1.0+b1|1.0
a native NMU|1.0+nmu1|1.0
a native stable update|1.0+deb12u1|1.0
a native backport|1.0~bpo12+1|1.0
a native backport without its count|1.0~bpo12|1.0
a binNMU of a native stable update|1.0+deb12u1+b1|1.0
a binNMU of a native NMU|1.0+nmu1+b1|1.0
a native backport's binNMU|1:1.0~bpo12+1+b3|1.0
CASES
[ "$failures" = 0 ]
