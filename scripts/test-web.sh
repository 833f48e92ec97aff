#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page: the core and the form built for WebAssembly with Debian's emscripten, the extended
# arithmetic in software, their tests (the number texts against their oracle included) under node;
# then the page itself in headless Chromium through chromedriver, on a phone's screen and a wide
# one, online and offline.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset wasm >/dev/null
cmake --build --preset wasm
ctest --preset wasm -j2

cmake --preset web >/dev/null
# axe-core, the accessibility engine that the page's tests run inside the page, as the lock file
# pins it, into the build directory (tests/web/CMakeLists.txt names the file).
mkdir -p build/web/axe
cp tests/web/axe/package.json tests/web/axe/package-lock.json build/web/axe/
npm ci --prefix build/web/axe --ignore-scripts --no-audit --no-fund --loglevel=error
cmake --build --preset web
ctest --preset web
