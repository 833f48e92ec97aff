#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the page into a folder of static files (build/site/web/site) and serves it on
# 127.0.0.1 for a try: open the address it prints. Any web server can serve the same folder
# (scripts/release.sh zips it). Ctrl+C ends the server.
#   bash scripts/web.sh [port]      (default 8000)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh web
# The page alone, without the tests, which need packages of their own.
cmake --preset wasm -B build/site -DBUILD_TESTING=OFF >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build build/site --target teilwerk_site
site=build/site/web/site
port=${1:-8000}
echo "Teilwerk im Browser: http://127.0.0.1:$port/  (the files: $site)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
