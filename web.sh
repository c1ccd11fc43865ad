#!/usr/bin/env bash
# Builds the web version into build-web/ (installing what it needs) and serves it on
# 127.0.0.1; prints the address to open. build-web/ is a plain static folder: any static web
# server can serve it as it is.
#
#   ./web.sh [PORT]          serve on PORT (default 8080; 0 takes any free one) until Ctrl-C
#   ./web.sh --build-only    build, do not serve
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/web/build.sh"
[ "${1:-}" = "--build-only" ] && exit 0
exec node "$root/web/serve.mjs" "$root/build-web" "${1:-8080}"
