# Shared by run.sh, test.sh and bench.sh: install what is missing, then configure and build.
# Sourced, not run. Package lists live beside this file, one Debian package a line.

slidebox_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# need_packages LIST...: installs the packages of tools/packages-LIST.txt that are not installed yet.
need_packages() {
    local list missing=()
    for list in "$@"; do
        while read -r pkg _; do
            case "$pkg" in ''|'#'*) continue ;; esac
            dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
        done < "$slidebox_root/tools/packages-$list.txt"
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# build DIR [CMAKE ARGS...]: configures (once) and builds the project in DIR under the source tree.
build() {
    local dir=$1
    shift
    cmake -S "$slidebox_root" -B "$slidebox_root/$dir" "$@" >/dev/null
    cmake --build "$slidebox_root/$dir" -j "$(nproc)"
}
