# Shared by run.sh, test.sh, bench.sh and the tools: install what is missing, then configure and
# build. Sourced, not run. Package lists live beside this file as packages-NAME.txt, one Debian
# package a line; a new list is one more file, named by the script that needs it.

slidebox_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# How many jobs each parallel build and test run takes: TEST_JOBS=N caps them all, for a shared
# machine or a small CI; every CPU by default.
slidebox_jobs=${TEST_JOBS:-$(nproc)}
if ! [[ $slidebox_jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "setup: TEST_JOBS must be a whole number from 1 up, not \"$slidebox_jobs\"" >&2
    exit 2
fi

# missing_packages LIST...: prints, one a line and each once, the packages of the lists that are
# not installed. Fails on a list that does not exist.
missing_packages() {
    local list file pkg
    local -A seen=()
    for list in "$@"; do
        file=$slidebox_root/tools/packages-$list.txt
        [ -r "$file" ] || { echo "setup: no package list $file" >&2; return 1; }
        while read -r pkg _; do
            case "$pkg" in ''|'#'*) continue ;; esac
            [ -z "${seen[$pkg]:-}" ] || continue
            seen[$pkg]=1
            dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
        done <"$file"
    done
}

# need_packages LIST...: installs the packages of tools/packages-LIST.txt that are not installed
# yet, through sudo when not root. apt's own output goes to build/apt.log; the terminal gets one
# line, and on a failure the log's last lines. Without root and without sudo it names what is
# missing and the command that installs it, and exits with status 1.
need_packages() {
    local missing=() listed
    listed=$(missing_packages "$@") || exit 1
    [ -n "$listed" ] && mapfile -t missing <<<"$listed"
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "setup: these Debian packages are missing: ${missing[*]}" >&2
            echo "setup: you are not root and there is no sudo; as root, install them with" >&2
            echo "    apt-get install ${missing[*]}" >&2
            echo "setup: then run this again" >&2
            exit 1
        fi
        sudo=(sudo)
    fi

    local log=$slidebox_root/build/apt.log status=0
    mkdir -p "$slidebox_root/build"
    echo "setup: installing Debian packages: ${missing[*]} (apt's output: ${log#"$PWD"/})"
    # Another apt may hold the lock for a while on a shared machine: wait for it.
    local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=600)
    {
        echo "=== $(date '+%F %T') apt-get install ${missing[*]}"
        # Recommends are not installed: the lists name everything the scripts need.
        "${apt[@]}" update && "${apt[@]}" install --no-install-recommends "${missing[@]}"
    } >"$log" 2>&1 </dev/null || status=$?
    if [ "$status" -ne 0 ]; then
        echo "setup: installing the packages FAILED (status $status); the last lines of $log:" >&2
        tail -n 15 "$log" | sed 's/^/    /' >&2
        exit 1
    fi
}

# need_root NAME WHY: stops, saying so, unless run as root.
need_root() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "$1: run it as root: $2" >&2
        exit 1
    fi
}

# build DIR [CMAKE ARGS...]: configures (once) and builds the project in DIR under the source tree.
build() {
    local dir=$1
    shift
    cmake -S "$slidebox_root" -B "$slidebox_root/$dir" "$@" >/dev/null
    cmake --build "$slidebox_root/$dir" -j "$slidebox_jobs"
}

# apt_sources: "URI SUITE" for each enabled deb entry of /etc/apt/sources.list(.d), in either form.
apt_sources() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$f" ] || continue
        sed -E 's/#.*//; s/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $2, $3 }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -r "$f" ] || continue
        awk '
            function flush(  i, j, nu, ns, u, s) {
                if ((" " types " ") ~ / deb / && tolower(enabled) != "no") {
                    nu = split(uris, u); ns = split(suites, s)
                    for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]
                }
                types = uris = suites = enabled = field = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { if (field == "uris") uris = uris " " $0; else if (field == "suites") suites = suites " " $0; next }
            {
                field = tolower($1); sub(/:.*/, "", field)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "enabled") enabled = value
            }
            END { flush() }
        ' "$f"
    done
}

# debian_mirror SUITE: the first URI of this machine's apt sources that serves SUITE; fails,
# saying so, when none does.
debian_mirror() {
    local mirror
    mirror=$(apt_sources | awk -v s="$1" '$2 == s { print $1; exit }')
    if [ -z "$mirror" ]; then
        echo "setup: no apt source of this machine names the suite $1" >&2
        return 1
    fi
    echo "$mirror"
}
