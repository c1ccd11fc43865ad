#!/usr/bin/env bash
# The package as a sponsor tries it on each Debian release it goes to: Debian 12 (bookworm) and
# the development release (sid, what an upload to unstable meets). For each release, in a root
# made by debootstrap from the mirror this machine's apt sources name:
#   root        the root itself: made once (minbase, the build tools, lintian and autopkgtest, a
#               user who is not root) and kept in the cache; later runs reuse it;
#   build-dep   apt-get build-dep on the source package: its Build-Depends installable there;
#   build-deb   tools/build-deb.sh as that user, in the C locale, its tests at build time included;
#   rebuild     dpkg-source -x of the .dsc just made and a plain dpkg-buildpackage -us -uc in it,
#               as that user, in a French locale (fr_FR.UTF-8);
#   lintian     lintian -I -E --pedantic on the .changes: no tag but those docs/packagers.md keeps
#               (tools/lintian-verdict.sh);
#   autopkgtest debian/tests on the .deb just built (the null runner, in the root).
# Each run works on an overlay of the cached root, so nothing it installs stays. Each step's
# outcome is printed with its time. Making a root downloads a whole system; the first run takes
# some 30 to 60 minutes, later ones some 20 to 40, so CI does not run it. As root:
#
#   tools/test-debian-release.sh [SUITE...]     default: bookworm sid
#
#   SLIDEBOX_ROOTS=DIR      where the roots are kept (default /var/cache/slidebox-roots)
#   RELEASE_REMAKE=1        makes each root anew, the cached one thrown away
#   RELEASE_ROOT_ONLY=1     only makes the roots (or finds them made), then stops
#   RELEASE_STEP_TIMEOUT=S  the longest a step may take (default 5400)
#   DEB_JOBS=N              builds and tests on N processors (default: TEST_JOBS, else all)
# The logs go to build-release/SUITE/. The exit status is 0 when every step passed.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_root test-debian-release "it needs debootstrap, chroot and mounts"
need_packages fresh

roots=${SLIDEBOX_ROOTS:-/var/cache/slidebox-roots}
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(bookworm sid)
for suite in "${suites[@]}"; do
    case $suite in
    bookworm | sid) ;;
    unstable) echo "test-debian-release: name unstable by its codename, sid" >&2; exit 2 ;;
    *) echo "test-debian-release: $suite is not a release this tries (bookworm, sid)" >&2; exit 2 ;;
    esac
done
# The main archive serves every release; this machine's sources name it for Debian 12.
mirror=$(debian_mirror bookworm)
sources=$(apt_sources)
jobs=${DEB_JOBS:-$slidebox_jobs}

# --- clean-up, whatever happens ----------------------------------------------------------------

step_pid= merged= results=()
cleanup() {
    local status=$? m
    trap - EXIT INT TERM
    [ -z "$step_pid" ] || kill -KILL "$step_pid" 2>/dev/null || true
    [ -z "$step_pid" ] || wait "$step_pid" 2>/dev/null || true
    if [ -n "$merged" ]; then
        for m in $(awk -v r="$merged" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r); do
            umount -l "$m" || true
        done
        # The run's layer goes too, once nothing is mounted from it.
        awk -v r="$merged" '$2 == r || index($2, r "/") == 1 { found = 1 } END { exit !found }' /proc/self/mounts ||
            rm -rf --one-file-system -- "${merged%/merged}"
    fi
    [ "$status" -eq 0 ] || [ ${#results[@]} -eq 0 ] || printf '%s\n' "${results[@]}"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failed=0 step_start=0
started() { step_start=$SECONDS; echo "=== $1 $2 (log: $3)"; }
finished() { # finished SUITE STEP passed|FAILED DETAIL
    local took=$((SECONDS - step_start))
    results+=("$(printf '%-9s %-12s %-7s %3dm%02ds  %s' "$1" "$2" "$3" $((took / 60)) $((took % 60)) "$4")")
    echo "${results[-1]}"
    [ "$3" = passed ] || failed=1
}

# in_root ROOT USERSPEC COMMAND: COMMAND (bash -c) in ROOT with a clean environment and proc, sys
# and dev mounted, in mount and pid namespaces of its own, no input; killed after
# RELEASE_STEP_TIMEOUT seconds (status 124).
in_root() {
    local root=$1 userspec=$2 home=/root status=0 deadline=$((SECONDS + ${RELEASE_STEP_TIMEOUT:-5400}))
    [ "$userspec" = 0:0 ] || home=/home/builder
    unshare --mount --propagation private --pid --fork --kill-child bash -c '
        set -e
        root=$1 userspec=$2; shift 2
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        exec chroot --userspec="$userspec" "$root" "$@"
    ' in_root "$root" "$userspec" \
        env -i HOME="$home" USER="${home##*/}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb SHELL=/bin/bash DEB_JOBS="$jobs" TEST_JOBS="$jobs" bash -c "$3" </dev/null &
    step_pid=$!
    while kill -0 "$step_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 1; done
    if kill -0 "$step_pid" 2>/dev/null; then
        kill -KILL "$step_pid"
        { wait "$step_pid"; } 2>/dev/null || true
        echo "test-debian-release: killed after ${RELEASE_STEP_TIMEOUT:-5400} seconds"
        status=124
    else
        wait "$step_pid" || status=$?
    fi
    step_pid=
    return "$status"
}

# make_root SUITE LOG: the cached root of SUITE, made when it is not there yet (or with
# RELEASE_REMAKE=1). It is made beside its place and moved there only when complete, so an
# interrupted making leaves no half root behind.
make_root() {
    local suite=$1 log=$2 root=$roots/$1 new=$roots/$1.new
    if [ -f "$root/.slidebox-root" ] && [ "${RELEASE_REMAKE:-0}" != 1 ]; then
        echo "cached: made $(cat "$root/.slidebox-root")" >"$log"
        return 0
    fi
    local build_deps
    # The build's tools, and the package's Build-Depends as its list has them: most of what a
    # run's build-dep would download each time.
    build_deps=$(sed -E 's/#.*//' "$slidebox_root/tools/packages-deb.txt" | xargs)
    mkdir -p "$roots"
    rm -rf --one-file-system -- "$new"
    unshare --mount --propagation private \
        debootstrap --variant=minbase --include=ca-certificates "$suite" "$new" "$mirror" >"$log" 2>&1 || return 1
    # What a new installation has that debootstrap leaves out: the updates and the security
    # archive where the release has them, a hosts file; this being a chroot, no service started
    # by a package.
    awk -v s="$suite" -v m="$mirror" '
        $2 == s "-updates" || $2 == s "-security" { print "deb", $1, $2, "main" }
        END { print "deb", m, s, "main" }' <<<"$sources" | sort -u >"$new/etc/apt/sources.list"
    [ -s "$new/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost\n' >"$new/etc/hosts"
    cp -L /etc/resolv.conf "$new/etc/resolv.conf"
    printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
    chmod +x "$new/usr/sbin/policy-rc.d"
    # A machine whose clock runs ahead would find every Release file expired.
    echo 'Acquire::Check-Valid-Until "false";' >"$new/etc/apt/apt.conf.d/99slidebox-clock"
    in_root "$new" 0:0 "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get -y install --no-install-recommends \
        $build_deps lintian autopkgtest git && apt-get clean && useradd --create-home --uid 1000 --shell /bin/bash builder" \
        >>"$log" 2>&1 || return 1
    date -u '+%F %T UTC' >"$new/.slidebox-root"
    rm -rf --one-file-system -- "$root"
    mv -- "$new" "$root"
}

# --- each release ------------------------------------------------------------------------------

branch=$(git -C "$slidebox_root" symbolic-ref --short -q HEAD || echo "(detached)")
commit=$(git -C "$slidebox_root" rev-parse --short HEAD)
echo "test-debian-release: $slidebox_root at $branch $commit; roots in $roots, from $mirror"
[ -z "$(git -C "$slidebox_root" status --porcelain --untracked-files=no)" ] ||
    echo "test-debian-release: note: what is not committed is not tried"

for suite in "${suites[@]}"; do
    logs=$slidebox_root/build-release/$suite
    rm -rf -- "$logs"
    mkdir -p "$logs"
    root=$roots/$suite

    started "$suite" root "$logs/root.log"
    if make_root "$suite" "$logs/root.log"; then
        how="made $(cat "$root/.slidebox-root")"
        ! grep -q '^cached:' "$logs/root.log" || how="cached, $how"
        finished "$suite" root passed "Debian $(cat "$root/etc/debian_version"), $how"
    else
        finished "$suite" root FAILED "see $logs/root.log: $(tail -n 1 "$logs/root.log")"
        continue
    fi
    [ "${RELEASE_ROOT_ONLY:-0}" != 1 ] || continue

    # The run's own layer over the cached root: what it installs and builds goes with it.
    layer=$roots/$suite.run.$$
    merged=$layer/merged
    mkdir -p "$layer/upper" "$layer/work" "$merged"
    mount -t overlay overlay -o "lowerdir=$root,upperdir=$layer/upper,workdir=$layer/work" "$merged"
    home=$merged/home/builder
    git clone --quiet --no-hardlinks "$slidebox_root" "$home/slidebox" &&
        git -C "$home/slidebox" checkout --quiet --detach "$commit"
    chown -R 1000:1000 "$home/slidebox"

    started "$suite" build-dep "$logs/build-dep.log"
    # And what every build has (tools/packages-deb.txt's last lines), and a French locale for the
    # second build: the tests may not depend on the system's words being English.
    if in_root "$merged" 0:0 "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get -y build-dep ~builder/slidebox &&
            DEBIAN_FRONTEND=noninteractive apt-get -y install --no-install-recommends $(sed -E 's/#.*//' "$slidebox_root/tools/packages-deb.txt" | xargs) locales &&
            sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen && locale-gen" \
            >"$logs/build-dep.log" 2>&1; then
        finished "$suite" build-dep passed "$(grep -Eo '^[0-9]+ upgraded, [0-9]+ newly installed' "$logs/build-dep.log" | tail -n 1)"
    else
        finished "$suite" build-dep FAILED "see $logs/build-dep.log: $(tail -n 1 "$logs/build-dep.log")"
    fi

    # ctest's closing line, from a build's log: a build that skipped its tests has none.
    tests_of() { grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1 || echo "no ctest in the log"; }
    started "$suite" build-deb "$logs/build-deb.log"
    if in_root "$merged" 1000:1000 'cd ~/slidebox && LC_ALL=C tools/build-deb.sh ~/out' >"$logs/build-deb.log" 2>&1; then
        finished "$suite" build-deb passed "$(ls "$home/out" | grep -c '\.deb$') .debs; $(tests_of "$home/out/build.log")"
    else
        finished "$suite" build-deb FAILED "$(tests_of "$home/out/build.log" 2>/dev/null || :); see $home/out/build.log"
    fi
    cp "$home/out/build.log" "$logs/build-deb.build.log" 2>/dev/null || :

    started "$suite" rebuild "$logs/rebuild.log"
    if in_root "$merged" 1000:1000 'set -e; rm -rf ~/plain; mkdir ~/plain; cd ~/plain
            dpkg-source -x ~/out/slidebox_*.dsc src && cd src && LC_ALL=fr_FR.UTF-8 dpkg-buildpackage -us -uc -J"$DEB_JOBS"' \
            >"$logs/rebuild.log" 2>&1; then
        finished "$suite" rebuild passed "$(tests_of "$logs/rebuild.log")"
    else
        finished "$suite" rebuild FAILED "$(tests_of "$logs/rebuild.log"); see $logs/rebuild.log"
    fi

    started "$suite" lintian "$logs/lintian.log"
    if in_root "$merged" 1000:1000 'cd ~/slidebox && lintian --version && tools/lintian-verdict.sh ~/out/slidebox_*.changes' \
            >"$logs/lintian.log" 2>&1; then
        finished "$suite" lintian passed "$(head -n 1 "$logs/lintian.log"): $(tail -n 1 "$logs/lintian.log" | sed 's/^lintian-verdict: //')"
    else
        finished "$suite" lintian FAILED "$(grep '^lintian-verdict: refused' "$logs/lintian.log" | head -n 3 | tr '\n' ' ')"
    fi

    started "$suite" autopkgtest "$logs/autopkgtest.log"
    status=0
    in_root "$merged" 0:0 'cd ~builder/slidebox && autopkgtest ~builder/out/slidebox_*.deb . -- null' \
        >"$logs/autopkgtest.log" 2>&1 || status=$?
    verdicts=$(sed -n '/@@@@ summary/,$ p' "$logs/autopkgtest.log" | grep -E '^[a-z-]+ +(PASS|FAIL|SKIP)' |
        tr -s ' ' | paste -sd ',' || true)
    if [ "$status" -eq 0 ]; then
        finished "$suite" autopkgtest passed "$verdicts"
    else
        finished "$suite" autopkgtest FAILED "status $status: ${verdicts:-see the log}"
    fi

    umount -l "$merged"
    merged=
    rm -rf --one-file-system -- "$layer"
done

echo
echo "=== test-debian-release: $branch at $commit"
printf '%s\n' "${results[@]}"
[ "$failed" -eq 0 ]
