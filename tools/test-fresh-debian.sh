#!/usr/bin/env bash
# Tries the two commands as a new user would on a freshly made machine. It makes a minimal Debian 12
# root with debootstrap (minbase, plus git and ca-certificates) from the mirror this machine's own
# apt sources name, puts a clean clone of the project in it, and there:
#   not-root  ./run.sh and ./test.sh as a user who is neither root nor has sudo: each must name
#             the missing packages and the command that installs them, and stop with status 1;
#   run       ./run.sh as root, until the game's 800 x 600 window shows on an Xvfb of this
#             machine; then the game is ended;
#   package   tools/build-deb.sh as root: the build dependencies from tools/packages-deb.txt alone,
#             then dpkg-buildpackage -us -uc, the plain suite run by dh_auto_test;
#   autopkgtest  debian/tests against the packages just built, installed in the root;
#   test      ./test.sh as root, with no display and no input, as CI runs it.
# Each step is reported with its time; every mount and process it made is gone when it ends,
# whatever happens. It downloads a whole system and takes some 10 to 30 minutes, depending on the
# CPUs, so it is not part of CI. Run it as root:
#
#   tools/test-fresh-debian.sh [REPO [BRANCH]]    default: this clone and its current branch
#
#   FRESH_DIR=DIR   where the root and the logs go (default: a new /var/tmp/slidebox-fresh.*)
#   FRESH_KEEP=1    keep the root afterwards (default: removed; the logs are kept)
#   FRESH_CPUS=N    run the steps in the root on N CPUs only (default: all)
#   FRESH_STEP_TIMEOUT=SECONDS   the longest a step in the root may take (default 5400)
# The exit status is 0 when every step passed.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

need_root test-fresh-debian "it needs debootstrap, chroot and mounts"
need_packages fresh

repo=$(cd "${1:-$slidebox_root}" && pwd)
branch=${2:-$(git -C "$repo" symbolic-ref --short -q HEAD || true)}
if [ -z "$branch" ]; then
    echo "test-fresh-debian: $repo has no branch checked out; name one: $0 $repo BRANCH" >&2
    exit 1
fi
commit=$(git -C "$repo" rev-parse --verify "$branch^{commit}")
if [ -z "${2:-}" ] && [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "test-fresh-debian: note: what is not committed in $repo is not tried"
fi
suite=bookworm

work=${FRESH_DIR:-$(mktemp -d /var/tmp/slidebox-fresh.XXXXXX)}
root=$work/root
logs=$work/logs
mkdir -p "$logs"
[ ! -e "$root" ] || { echo "test-fresh-debian: $root exists already" >&2; exit 1; }

pin=()
[ -z "${FRESH_CPUS:-}" ] || pin=(taskset -c "0-$((FRESH_CPUS - 1))")

# --- this machine's apt sources (apt_sources: tools/setup.sh) ------------------------------

sources=$(apt_sources)
mirror=$(debian_mirror "$suite")

# --- clean-up, whatever happens --------------------------------------------------------------

xvfb_pid= step_pid= reported=
results=()
# Every step in the root runs in mount and pid namespaces of its own: its mounts go with it, and
# so does every process it started.
cleanup() {
    local status=$? pid m
    trap - EXIT INT TERM
    [ -z "$step_pid" ] || kill -KILL "$step_pid" 2>/dev/null || true
    for pid in $step_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # Nothing should be left mounted; if something is, it goes before the root does.
    for m in $(awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r); do
        echo "test-fresh-debian: unmounting $m, left over" >&2
        umount -l "$m" || true
    done
    # Interrupted or stopped early: what was done so far.
    [ "$status" -eq 0 ] || [ -n "$reported" ] || [ ${#results[@]} -eq 0 ] || printf '%s\n' "${results[@]}"
    if [ "${FRESH_KEEP:-0}" = 1 ]; then
        echo "the root is kept: $root"
    elif [ -d "$root" ]; then
        if awk -v r="$root" '$2 == r || index($2, r "/") == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
            echo "test-fresh-debian: something is still mounted under $root; not removing it" >&2
        else
            rm -rf --one-file-system "$root" || true
        fi
    fi
    echo "logs: $logs"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- steps -----------------------------------------------------------------------------------

failed=0
step_start=0
started() { step_start=$SECONDS; echo "=== $1 (log: $logs/$2.log)"; }
finished() {
    local name=$1 verdict=$2 detail=$3 took=$((SECONDS - step_start))
    results+=("$(printf '%-10s %-7s %3dm%02ds  %s' "$name" "$verdict" $((took / 60)) $((took % 60)) "$detail")")
    echo "${results[-1]}"
    [ "$verdict" = passed ] || failed=1
}

# in_root [--x] USERSPEC COMMAND: sets root_cmd to run a shell command in the root with a clean
# login-like environment, proc, sys and dev mounted (and this machine's X socket with --x), in
# mount and pid namespaces of its own. unshare ignores SIGTERM; SIGKILL to it ends everything the
# command started.
enter='
    set -e
    root=$1 share_x=$2 userspec=$3; shift 3
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    [ "$share_x" = 0 ] || mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    exec chroot --userspec="$userspec" "$root" "$@"
'
in_root() {
    local share_x=0 userspec home
    [ "$1" != --x ] || { share_x=1; shift; }
    userspec=$1 home=/root
    [ "$userspec" = 0:0 ] || home=/home/player
    root_cmd=("${pin[@]}" unshare --mount --propagation private --pid --fork --kill-child
        bash -c "$enter" enter "$root" "$share_x" "$userspec"
        env -i HOME="$home" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
            LANG=C.UTF-8 TERM=dumb SHELL=/bin/bash ${DISPLAY_IN_ROOT:+DISPLAY=$DISPLAY_IN_ROOT}
            bash -c "$2")
}

# run_in_root LOG [--x] USERSPEC COMMAND: runs it to its end, with no input and its output in LOG;
# after FRESH_STEP_TIMEOUT seconds (default 5400, CI's limit) it is killed, with status 124.
run_in_root() {
    local log=$1 status=0 deadline=$((SECONDS + ${FRESH_STEP_TIMEOUT:-5400}))
    shift
    in_root "$@"
    "${root_cmd[@]}" </dev/null >"$log" 2>&1 &
    step_pid=$!
    while kill -0 "$step_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 1; done
    if kill -0 "$step_pid" 2>/dev/null; then
        kill -KILL "$step_pid"
        { wait "$step_pid"; } 2>/dev/null || true
        echo "test-fresh-debian: killed after ${FRESH_STEP_TIMEOUT:-5400} seconds" >>"$log"
        status=124
    else
        wait "$step_pid" || status=$?
    fi
    step_pid=
    return "$status"
}

echo "test-fresh-debian: $repo, branch $branch ($(git -C "$repo" log -1 --format='%h %s' "$commit"))"
echo "test-fresh-debian: Debian $suite from $mirror into $root"

# 1. The minimal system. Whatever debootstrap mounts goes with its namespace.
started debootstrap debootstrap
if unshare --mount --propagation private \
        debootstrap --variant=minbase --include=git,ca-certificates "$suite" "$root" "$mirror" \
        >"$logs/debootstrap.log" 2>&1; then
    finished debootstrap passed "Debian $(cat "$root/etc/debian_version"), $(du -sh --one-file-system "$root" | cut -f1)"
else
    finished debootstrap FAILED "see $logs/debootstrap.log: $(tail -1 "$logs/debootstrap.log")"
    exit 1
fi

# What a new installation has that debootstrap leaves out: the updates and the security
# archive, a hosts file; and, this being a chroot, no service started by a package.
awk -v s="$suite" '$2 == s || $2 == s "-updates" || $2 == s "-security" { print "deb", $1, $2, "main" }' \
    <<<"$sources" >"$root/etc/apt/sources.list"
[ -s "$root/etc/hosts" ] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost\n' >"$root/etc/hosts"
[ -s "$root/etc/resolv.conf" ] || cp -L /etc/resolv.conf "$root/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mkdir -p "$root/tmp/.X11-unix"
chmod 1777 "$root/tmp/.X11-unix"

# 2. A clean clone: what the branch holds, nothing of this machine's builds.
started clone clone
if git clone --no-hardlinks --branch "$branch" "$repo" "$root/root/slidebox" >"$logs/clone.log" 2>&1 &&
        [ "$(git -C "$root/root/slidebox" rev-parse HEAD)" = "$commit" ]; then
    mkdir -p "$root/home/player"
    cp -a "$root/root/slidebox" "$root/home/player/slidebox"
    chown -R 1000:1000 "$root/home/player"
    finished clone passed "$branch at ${commit:0:12}"
else
    finished clone FAILED "see $logs/clone.log"
    exit 1
fi

# 3. Neither root nor sudo: run.sh and test.sh must say what is missing and stop with status 1,
# before building anything.
started not-root "not-root.*"
bad=
for script in run.sh test.sh; do
    status=0
    run_in_root "$logs/not-root.$script.log" 1000:1000 "cd ~/slidebox && ./$script" || status=$?
    # What each needs, one from each of its lists.
    case $script in
    run.sh) expect='libsdl1.2-dev' ;;
    test.sh) expect='libsdl1.2-dev.* libgtest-dev.* clang' ;;
    esac
    if [ "$status" -ne 1 ] || ! grep -Eq "^    apt-get install .*$expect" "$logs/not-root.$script.log"; then
        bad+=" $script: status $status, see $logs/not-root.$script.log;"
    fi
done
if ls "$root/home/player/slidebox/build" >/dev/null 2>&1; then
    bad+=" build/ was made;"
fi
if [ -z "$bad" ]; then
    finished not-root passed "run.sh and test.sh: status 1, each names its packages and the apt-get install command"
else
    bad=${bad# }
    finished not-root FAILED "${bad%;}"
fi

# 4. run.sh until the game's window shows on an Xvfb of this machine, then the game is ended.
started run run
. "$slidebox_root/tools/xvfb.sh"
if ! start_xvfb "$logs" 2>"$logs/xvfb.why"; then
    finished run FAILED "$(cat "$logs/xvfb.why")"
else
    display=$DISPLAY
    DISPLAY_IN_ROOT=$display in_root --x 0:0 'cd ~/slidebox && exec ./run.sh'
    "${root_cmd[@]}" </dev/null >"$logs/run.log" 2>&1 &
    step_pid=$!
    window= deadline=$((SECONDS + ${FRESH_RUN_TIMEOUT:-1800}))
    while [ -z "$window" ] && kill -0 "$step_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 1
        window=$(xwininfo -display "$display" -root -tree 2>/dev/null | awk '/ 800x600\+/ { print $1; exit }')
    done
    shown=$((SECONDS - step_start))
    # Still there a moment later: it did not fall over right after opening its window.
    [ -z "$window" ] || { sleep 2; kill -0 "$step_pid" 2>/dev/null || window=; }
    # The game is the namespace's first process (run.sh execs it); SIGTERM is SDL's quit request.
    game=$(ps -o pid= --ppid "$step_pid" | tr -d ' ' || true)
    [ -z "$game" ] || kill -TERM "$game" 2>/dev/null || true
    ended=
    for _ in $(seq 50); do kill -0 "$step_pid" 2>/dev/null || { ended=1; break; }; sleep 0.2; done
    status=0
    [ -n "$ended" ] || kill -KILL "$step_pid"
    wait "$step_pid" || status=$?
    step_pid=
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    printed=$(wc -l <"$logs/run.log")
    if [ -n "$window" ] && [ -n "$ended" ] && [ "$status" -eq 0 ]; then
        finished run passed "window $window after ${shown}s; ended, status 0; run.sh printed $printed lines"
    elif [ -n "$window" ]; then
        finished run FAILED "window $window after ${shown}s, but ending it: ${ended:+status $status}${ended:-it did not end}"
    else
        finished run FAILED "no game window (status $status); see $logs/run.log: $(tail -1 "$logs/run.log")"
    fi
fi

# 5. The Debian packages, before test.sh installs its own lists: packages-deb.txt must be enough
# for dpkg-buildpackage, its tests at build time included.
started package package
status=0
run_in_root "$logs/package.log" 0:0 'cd ~/slidebox && tools/build-deb.sh' || status=$?
if [ "$status" -eq 0 ]; then
    finished package passed "$(ls "$root/root/slidebox/build-deb/" | grep -c '\.deb$') .debs; dh_auto_test: $(grep -E '^[0-9]+% tests passed' "$root/root/slidebox/build-deb/build.log" | tail -n 1)"
else
    finished package FAILED "status $status: $(tail -n 1 "$logs/package.log")"
fi

# 6. The tests of the installed package, as the archive's CI runs them, on the packages of step 5.
started autopkgtest autopkgtest
status=0
run_in_root "$logs/autopkgtest.log" 0:0 '. ~/slidebox/tools/setup.sh && need_packages autopkgtest &&
    cd ~/slidebox && autopkgtest build-deb/slidebox_*.deb . -- null' || status=$?
# Each test's verdict, from the summary autopkgtest ends with.
verdicts=$(sed -n '/@@@@ summary/,$ p' "$logs/autopkgtest.log" | grep -E '^[a-z]+ +(PASS|FAIL|SKIP)' |
    tr -s ' ' | paste -sd ',' || true)
if [ "$status" -eq 0 ]; then
    finished autopkgtest passed "$verdicts"
else
    finished autopkgtest FAILED "status $status: ${verdicts:-see the log}"
fi

# 7. test.sh as CI runs it: root, no display, no input.
started test test
status=0
run_in_root "$logs/test.log" 0:0 'cd ~/slidebox && CI=true ./test.sh' || status=$?
stages=$(sed -n '/^=== test.sh: every stage/,$ p' "$logs/test.log" | tail -n +2)
if [ "$status" -eq 0 ]; then
    finished test passed "$(tail -1 "$logs/test.log")"
else
    finished test FAILED "status $status: $(tail -1 "$logs/test.log")"
fi
[ -z "$stages" ] || sed 's/^/           /' <<<"$stages"

echo
echo "=== test-fresh-debian: $branch at ${commit:0:12}, root $(du -sh --one-file-system "$root" | cut -f1)"
printf '%s\n' "${results[@]}"
reported=1
[ "$failed" -eq 0 ]
