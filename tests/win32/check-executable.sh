#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# teilwerk.exe is a 32-bit GUI program for i386 that carries MAINICON (one 32x32 image, 32 bits
# per pixel), the manifest, the layout "TFRMMAIN" and a German version resource, is loaded at a
# random address with its data not executable, and imports only DLLs that every Windows has. The
# manifest and the version resource carry the project's version, the one the Debian package has.
set -euo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$(dirname "$0")/../..
version=$(sed -n 's/^project(teilwerk VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[[ -n "$version" ]] || fail "no version in $root/CMakeLists.txt"
copyright=$(sed -n 's/^Copyright (c) //p' "$root/LICENSE")

# file 5.44 (Debian 12) says "PE32 executable (GUI) Intel 80386, for MS Windows", file 5.46
# (Debian 13) "PE32 executable for MS Windows 4.00 (GUI), Intel i386".
kind=$(file -b "$exe")
[[ "$kind" =~ ^PE32\ executable\ .*\(GUI\).*\ Intel\ (80386|i386) ]] ||
  fail "not a PE32 i386 GUI program: $kind"

resources=$(wrestool -l "$exe")
grep -q -- "--type=14 --name='MAINICON' --language=1031" <<<"$resources" || fail "no MAINICON: $resources"
grep -q -- '--type=3 --name=1 --language=1031' <<<"$resources" || fail "no icon image 1: $resources"
grep -q -- '--type=24 --name=1 --language=1031' <<<"$resources" || fail "no manifest: $resources"
grep -q -- "--type=10 --name='TFRMMAIN' --language=0" <<<"$resources" || fail "no TFRMMAIN: $resources"
grep -q -- '--type=16 --name=1 --language=1031' <<<"$resources" || fail "no version resource: $resources"
[[ $(grep -c -- '--type=3 ' <<<"$resources") == 1 ]] || fail "more than one icon image: $resources"
icon=$(wrestool -x --type=14 --name=MAINICON "$exe" | icotool -l - )
grep -q 'width=32 --height=32 --bit-depth=32' <<<"$icon" || fail "icon is not 32x32 at 32 bits: $icon"

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
grep -q 'Microsoft.Windows.Common-Controls' <<<"$manifest" || fail "manifest without common controls 6"
grep -q 'level="asInvoker"' <<<"$manifest" || fail "manifest without asInvoker"
grep -q "name=\"Teilwerk.Teilwerk\" version=\"$version.0\"" <<<"$manifest" ||
  fail "manifest's assembly version is not $version.0"
form=$(wrestool -x --raw --type=10 --name=TFRMMAIN "$exe")
grep -q '<class>TfrmMain</class>' <<<"$form" || fail "TFRMMAIN is not the window's form"

# The version resource as Windows' file properties show it, read by an independent parser.
info=$(exiftool -S -charset UTF8 -FileVersionNumber -ProductVersionNumber -FileVersion \
  -ProductVersion -ProductName -FileDescription -LegalCopyright -OriginalFileName -LanguageCode \
  -CharacterSet "$exe")
expect() {
  local actual
  actual=$(sed -n "s/^$1: //p" <<<"$info")
  [[ "$actual" == $2 ]] || fail "version resource: $1 is '$actual', not '$2'"
}
expect FileVersionNumber "$version.0"
expect ProductVersionNumber "$version.0"
expect FileVersion "$version"
expect ProductVersion "$version"
expect ProductName Teilwerk
expect FileDescription "Teilwerk – *Schrägschnitte"
expect LegalCopyright "Copyright © $copyright"
expect OriginalFileName teilwerk.exe
expect LanguageCode German
expect CharacterSet Unicode

headers=$(i686-w64-mingw32-objdump -p "$exe")
# Windows loads it at an address of its choosing and runs no code from its data.
characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$headers")
for flag in DYNAMIC_BASE NX_COMPAT; do
  grep -qw "$flag" <<<"$characteristics" || fail "DllCharacteristics without $flag: $characteristics"
done

# ADVAPI32: the stack protector, linked in from libssp, draws its guard value from there.
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort -u)
for dll in $imports; do
  case $dll in
    KERNEL32.DLL|USER32.DLL|GDI32.DLL|COMCTL32.DLL|OLE32.DLL|MSVCRT.DLL|ADVAPI32.DLL) ;;
    *) fail "imports $dll, which is no system DLL" ;;
  esac
done
echo "teilwerk.exe $version: PE32 i386 GUI, resources MAINICON, manifest, TFRMMAIN, version;" \
  "DYNAMIC_BASE, NX_COMPAT; imports:" $imports
