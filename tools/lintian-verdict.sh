#!/usr/bin/env bash
# lintian on a build's .changes as a sponsor runs it (-I -E --pedantic), and its verdict: no tag
# but those the packagers' guide (docs/packagers.md) lists in its Packaging section with their reason, as lines "- `tag`: why". An error
# never passes. A warning passes only where its reason says it comes from Debian 12's lintian, and
# this lintian is older than the Policy the package follows (it cannot know what came after it),
# or where its reason begins "a placeholder:", for what only a packager can give.
#
#   tools/lintian-verdict.sh CHANGES       prints lintian's tags, then one verdict line
# The exit status is 0 when every tag is one the packagers' guide keeps.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 CHANGES" >&2; exit 2; }

out=$(lintian -I -E --pedantic --fail-on none "$1")
readme=$(sed -n '/^## Packaging/,/^## /p' "$root/docs/packagers.md")
policy=$(sed -n 's/^Standards-Version: *//p' "$root/debian/control")
older=false
grep -Eq "\"version\" : \"${policy//./\\.}(\\.[0-9]+)?\"" /usr/share/lintian/data/debian-policy/releases.json || older=true

refused=0 kept=()
while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "$line"
    if ! [[ $line =~ ^([A-Z]):\ [^:]+:\ ([a-z0-9-]+) ]]; then
        echo "lintian-verdict: not a tag: $line"
        refused=1
        continue
    fi
    severity=${BASH_REMATCH[1]} tag=${BASH_REMATCH[2]}
    why=$(grep -E -- "^- \`$tag\`: " <<<"$readme" || :)
    if [ -z "$why" ] || [ "$severity" = E ] ||
        { [ "$severity" = W ] && ! { $older && [[ $why == *"Debian 12's lintian"* ]]; } &&
            ! [[ $why == "- \`$tag\`: a placeholder: "* ]]; }; then
        reason=
        [ -z "$why" ] || reason=" (the reason the packagers' guide gives does not hold for a $severity from this lintian)"
        echo "lintian-verdict: refused: $tag$reason"
        refused=1
    else
        kept+=("$tag")
    fi
done <<<"$out"

if [ "$refused" -ne 0 ]; then
    echo "lintian-verdict: FAILED"
    exit 1
fi
if [ ${#kept[@]} -eq 0 ]; then
    echo "lintian-verdict: no tag"
else
    echo "lintian-verdict: only the tags the packagers' guide keeps: $(printf '%s\n' "${kept[@]}" | sort -u | paste -sd ' ')"
fi
