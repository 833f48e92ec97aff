#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the program's icon (app/icons/teilwerk.svg) as the large PNGs that a phone's home screen
# takes from the page's manifest: app/icons/teilwerk-192.png and teilwerk-512.png, transparent
# around the drawing. Run it after changing the SVG (the desktop's 32-pixel PNG is not made
# here). Needs Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 192 512; do
  printf '<!DOCTYPE html><body style="margin:0"><img src="%s" width="%s" height="%s" style="display:block">' \
    "file://$PWD/app/icons/teilwerk.svg" "$size" "$size" >"$work/icon.html"
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$work/profile" \
    --default-background-color=00000000 --window-size="$size,$size" \
    --screenshot="app/icons/teilwerk-$size.png" "file://$work/icon.html" 2>/dev/null
  file "app/icons/teilwerk-$size.png"
done
