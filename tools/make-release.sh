#!/usr/bin/env bash
# Makes the upstream release tarball, slidebox-VERSION.tar.xz (VERSION: CMakeLists.txt's), which
# distributions package: the project's files without debian/, which is the Debian package's and
# not the release's. The same bytes from any clone, in a folder of any name, under any umask: the
# files in name order under slidebox-VERSION/, owned by 0:0, modes 0644 and 0755, all of one
# date, dist/changelog's latest entry's, packed by tar in GNU format and xz on one thread.
#
#   tools/make-release.sh [OUT]     from the commit checked out (HEAD), into OUT (default
#                                   build-release-tarball/); prints the tarball's path
#
#   RELEASE_COMMIT=REV      another commit (a tag, say) in place of HEAD
#   RELEASE_WORKTREE=1      the files git knows as they stand in the working tree, changes not
#                           yet committed too (what tools/build-deb.sh packages); in a tree
#                           without git, all its files but build*/
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-release-tarball}" && cd "${1:-$root/build-release-tarball}" && pwd)
version=$(sed -nE 's/^project\(slidebox VERSION ([0-9.]+) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "make-release: no version in CMakeLists.txt's project()" >&2; exit 1; }
commit=${RELEASE_COMMIT:-HEAD}
stage=$(mktemp -d)
trap 'rm -rf -- "$stage"' EXIT
tree=$stage/slidebox-$version
mkdir -p "$tree"
if [ "${RELEASE_WORKTREE:-0}" = 1 ] && ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # A tree without git (an unpacked copy): all of it but the builds.
    (cd "$root" && tar --exclude='./build*' --exclude=./debian -cf - .) | tar -xf - -C "$tree"
elif [ "${RELEASE_WORKTREE:-0}" = 1 ]; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard -- . ':(exclude)debian' |
        while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -xf - -C "$tree"
else
    git -C "$root" archive --format=tar "$commit" -- . ':(exclude)debian' | tar -xf - -C "$tree"
fi
date=$(dpkg-parsechangelog -l "$tree/dist/changelog" -S Timestamp)
tarball=$out/slidebox-$version.tar.xz
chmod -R u=rwX,go=rX -- "$tree"
(cd "$stage" && LC_ALL=C tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$date" -cf - "slidebox-$version") | xz -6 -T1 -c >"$tarball.new"
mv -- "$tarball.new" "$tarball"
echo "$tarball"
