#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a Debian package of Teilwerk as a user gets it: lintian reports no error and no warning;
# unpacked into a scratch root it holds the program, its desktop entry, metainfo, icons, manual
# page, copyright file and changelog, all carrying the package's version where they name one; and
# the program, started with its desktop entry's command, runs and ends with 0 on SIGTERM.
# Usage: tests/app/package-test.sh teilwerk_<version>_amd64.deb
set -euo pipefail
deb=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Informational tags (pedantic hints such as German words taken for English typos) do not count.
# Lintian's own metainfo check (Debian 13's lintian has it) takes AppStream 1.0's warning about the
# missing homepage for a failure; the metainfo is validated below, with that warning taken as
# information.
lintian_options=(--allow-root --fail-on error,warning)
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
  lintian_options+=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian "${lintian_options[@]}" "$deb" || fail "lintian objects to $deb"

dpkg-deb --info "$deb" >"$scratch/info"
grep -q '^ Package: teilwerk$' "$scratch/info" || fail "not the package teilwerk"
grep -q '^ Depends: .*libqt6widgets6' "$scratch/info" || fail "no dependency on Qt's widgets"
version=$(dpkg-deb --field "$deb" Version)

root=$scratch/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/de.teilwerk.Teilwerk.desktop
metainfo=$root/usr/share/metainfo/de.teilwerk.Teilwerk.metainfo.xml
for f in usr/bin/teilwerk "${desktop#"$root"/}" "${metainfo#"$root"/}" \
  usr/share/icons/hicolor/32x32/apps/de.teilwerk.Teilwerk.png \
  usr/share/icons/hicolor/scalable/apps/de.teilwerk.Teilwerk.svg \
  usr/share/man/man1/teilwerk.1.gz \
  usr/share/doc/teilwerk/copyright \
  usr/share/doc/teilwerk/changelog.gz; do
  [[ -f "$root/$f" ]] || fail "missing in the package: /$f"
done
desktop-file-validate "$desktop"
bash "$(dirname "$0")/validate-metainfo.sh" "$metainfo" >/dev/null
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" ||
  fail "the metainfo's release entry is not $version"
zcat "$root/usr/share/doc/teilwerk/changelog.gz" | head -n1 | grep -qF "teilwerk ($version) " ||
  fail "the changelog's newest entry is not $version"
zcat "$root/usr/share/man/man1/teilwerk.1.gz" | grep -q "^\.TH TEILWERK 1 .*\"Teilwerk $version\"" ||
  fail "the manual page is not of $version"

# The program starts as the desktop's menu starts it: the entry's command, found on the PATH.
read -ra command <<<"$(sed -n 's/^Exec=//p' "$desktop")"
[[ ${#command[@]} -gt 0 ]] || fail "the desktop entry has no command"
mkdir -m 700 "$scratch/runtime"
PATH="$root/usr/bin:$PATH" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
  GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$scratch/config" "${command[@]}" &
pid=$!
# Once its handler for SIGTERM exists, SIGTERM ends it with 0.
for _ in $(seq 600); do
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [[ -n "$mask" ]] && (( (16#$mask >> 14) & 1 )) && break
  sleep 0.1
done
[[ "$(readlink "/proc/$pid/exe")" == "$root/usr/bin/teilwerk" ]] ||
  fail "the desktop entry's command did not start the package's program"
kill -TERM "$pid"
wait "$pid" || fail "the program ended with $? on SIGTERM"
echo "$(basename "$deb"): lintian clean; installs into a scratch root; $version everywhere;" \
  "starts with '${command[*]}' and ends with 0"
