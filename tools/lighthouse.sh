#!/usr/bin/env bash
# The web page's Lighthouse audits, accessibility and best practices, as a phone and as a
# desktop sees it, with the shipped levels and with levels in the address. Not in ./test.sh:
# Lighthouse is heavy (146 npm packages, installed from tools/lighthouse's lock file into
# build-lighthouse/). Fails when an audit fails.
set -euo pipefail
. "$(dirname "$0")/setup.sh"
need_packages web
command -v npm >/dev/null 2>&1 || need_packages lighthouse
"$slidebox_root/web/build.sh" >/dev/null
out=$slidebox_root/build-lighthouse
mkdir -p "$out"
cp "$slidebox_root/tools/lighthouse/package.json" "$slidebox_root/tools/lighthouse/package-lock.json" "$out/"
(cd "$out" && npm ci --no-audit --no-fund --loglevel=error)
exec node "$slidebox_root/tools/lighthouse/audit.mjs" "$slidebox_root/build-web" "$out"
