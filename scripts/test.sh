#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs every test, in five stages, after installing missing Debian packages (as root):
#   host     scripts/test-host.sh: the Linux build under ASan+UBSan and all its tests, the core's
#            and the form's tests again with the extended arithmetic in software, then the Debian
#            package (scripts/build-package.sh), checked by lintian, unpacked and started
#   aarch64  scripts/test-aarch64.sh: the core and the form cross-built for 64-bit ARM, their
#            tests under qemu-user
#   fuzz     scripts/test-fuzz.sh: three minutes of libFuzzer on the number conversions, the reader
#            of Unit1.ui, the picture of the set-up, the test cut and the software extended
#            arithmetic against the x87 unit
#   win32    scripts/test-win32.sh: the Windows build with its executable checked, and its tests
#            under Wine on the build that Wine runs here (one line says which and why)
#   web      scripts/test-web.sh: the core and the form in WebAssembly, their tests under node, and
#            the page in headless Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh all
for stage in host aarch64 fuzz win32 web; do
  echo "=== $stage ==="
  start=$SECONDS
  if ! bash "scripts/test-$stage.sh"; then
    echo "=== $stage: failed after $((SECONDS - start)) s ===" >&2
    exit 1
  fi
  echo "=== $stage: $((SECONDS - start)) s ==="
done
