#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a Debian package of Teilwerk as a user gets it: lintian reports no error and no warning;
# hardening-check finds the guards of Debian's own packages in the program;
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
lintian "${lintian_options[@]}" --display-info "$deb" >"$scratch/lintian" ||
  { cat "$scratch/lintian" >&2; fail "lintian objects to $deb"; }
# Nor does it find a guard of Debian's hardening missing, but for one: lintian's own description
# of hardening-no-fortify-functions names the case where every call that fortification could guard
# was validated at compile time, and that is this program's (see hardening-check below).
hardening_tags=$(grep ': hardening-' "$scratch/lintian" | grep -v ': hardening-no-fortify-functions ' ||
  true)
[[ -z "$hardening_tags" ]] || fail "lintian finds hardening missing: $hardening_tags"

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

# The guards Debian builds its own programs with (cmake/hardening.cmake), as hardening-check sees
# them in the program.
hardening=$(hardening-check "$root/usr/bin/teilwerk" || true)
echo "$hardening"
for guard in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' \
  'Immediate binding'; do
  grep -q "^ $guard: yes\$" <<<"$hardening" || fail "hardening-check: $guard is not yes"
done
# The control-flow markers (x86's CET) reach an executable only if every object linked into it has
# them, the C library's start files included, and Debian 12's have none. Where an empty main()
# compiled with -fcf-protection by this machine's compiler gets them, the program must have them.
printf 'int main() { return 0; }\n' >"$scratch/probe.cpp"
if ${CXX:-c++} -O2 -fcf-protection "$scratch/probe.cpp" -o "$scratch/probe" 2>/dev/null &&
  hardening-check "$scratch/probe" | grep -q '^ Control flow integrity: yes$'; then
  grep -q '^ Control flow integrity: yes$' <<<"$hardening" ||
    fail "hardening-check: no control-flow markers, which this compiler gives an empty program"
fi
# Stack clash protection: hardening-check knows only the probing loop that the compiler puts before
# a stack frame of variable size or of many pages. The program's one frame larger than a page (the
# inotify buffer of the regional format watcher) gets the unrolled form, a page taken off the stack
# pointer and the new top touched at once: that is what must be there where the loop is not.
if ! grep -q '^ Stack clash protection: yes$' <<<"$hardening"; then
  objdump -d --no-show-raw-insn "$root/usr/bin/teilwerk" | grep -A1 -E 'sub\s+\$0x1000,%rsp$' |
    grep -qE 'orq?\s+\$0x0,\(%rsp\)$' ||
    fail "no stack clash probe in the program (if it has no frame larger than a page any more," \
      "this check has nothing to find)"
fi
# Fortified functions cannot say yes for this program whatever it is built with: they show only
# as calls of glibc's __*_chk, made where a buffer's size is known but the length is not. The
# program's calls that fortification guards are read() into an array of sizeof it, proven at
# compile time, and the memcpy, memmove and memset that copy whole objects or fill the standard
# library's and Qt's strings and containers, whose buffers' sizes only the allocator knows: no
# check is left for run time ("no, only unprotected functions found"). scripts/build-package.sh
# checks instead that every file of the package was compiled fortified.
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
