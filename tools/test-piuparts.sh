#!/usr/bin/env bash
# piuparts on the Debian package, as the archive's QA runs it: built with tools/build-deb.sh (the
# tests at build time left out), then, in a minimal Debian 12 that debootstrap makes from the
# mirror this machine's apt sources name, installed and purged, and installed, removed and
# installed again; piuparts fails on any file left behind or modified. It downloads a whole
# system, so CI does not run it. As root:
#
#   tools/test-piuparts.sh [OUT]    the packages and piuparts' logs go to OUT (default: build-piuparts/)
#
# The exit status is 0 when both runs passed.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_root test-piuparts "piuparts needs chroot and mounts"
need_packages piuparts
suite=bookworm
mirror=$(debian_mirror "$suite")

out=$(mkdir -p "${1:-$slidebox_root/build-piuparts}" && cd "${1:-$slidebox_root/build-piuparts}" && pwd)
DEB_BUILD_OPTIONS=nocheck "$slidebox_root/tools/build-deb.sh" "$out/packages" >/dev/null
debs=("$out/packages"/slidebox_*.deb)
deb=${debs[0]}
echo "test-piuparts: ${deb##*/} on Debian $suite from $mirror"

# The first run saves the minimal system it made, and the second starts from it.
base=$out/base.tar.gz
rm -f -- "$base"
status=0
for run in "install-purge|--save=$base" "install-remove-install|--basetgz=$base --install-remove-install"; do
    IFS='|' read -r name args <<<"$run"
    log=$out/$name.log
    start=$SECONDS
    # shellcheck disable=SC2086
    if piuparts --distribution="$suite" --mirror="$mirror main" \
            --log-file="$log" $args "$deb" >/dev/null 2>&1; then
        verdict=passed
    else
        verdict=FAILED status=1
    fi
    echo "test-piuparts: $name: $verdict in $((SECONDS - start)) s; $(grep -E ' (INFO: PASS|ERROR|FAIL):' "$log" | tail -n 1 | sed 's/^[^ ]* //') (log: $log)"
done
exit "$status"
