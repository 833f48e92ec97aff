#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of a build directory with CPack, unpacks it into a scratch root and
# checks what the desktop needs: the program, its desktop entry, metainfo and icons, and that the
# unpacked program starts and ends with 0 on SIGTERM.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/teilwerk_*.deb)
dpkg-deb --info "$deb" >"$scratch/info"
grep -q '^ Package: teilwerk$' "$scratch/info"
grep -q '^ Depends: .*libqt6widgets6' "$scratch/info"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/teilwerk \
  usr/share/applications/de.teilwerk.Teilwerk.desktop \
  usr/share/metainfo/de.teilwerk.Teilwerk.metainfo.xml \
  usr/share/icons/hicolor/32x32/apps/de.teilwerk.Teilwerk.png \
  usr/share/icons/hicolor/scalable/apps/de.teilwerk.Teilwerk.svg; do
  [[ -f "$root/$f" ]] || { echo "missing in the package: /$f"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/de.teilwerk.Teilwerk.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/de.teilwerk.Teilwerk.metainfo.xml" >/dev/null

# The unpacked program starts; once its handler for SIGTERM exists, SIGTERM ends it with 0.
QT_QPA_PLATFORM=offscreen "$root/usr/bin/teilwerk" &
pid=$!
for _ in $(seq 600); do
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n "$mask" ]] && (( (16#$mask >> 14) & 1 )) && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
