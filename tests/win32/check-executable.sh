#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# teilwerk.exe is a 32-bit GUI program for i386 that carries MAINICON (one 32x32 image, 32 bits
# per pixel), the manifest and the layout "TFRMMAIN", and imports only DLLs that every Windows has.
set -euo pipefail
exe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

file -b "$exe" | grep -q '^PE32 executable (GUI) Intel 80386' || fail "not a PE32 i386 GUI program: $(file -b "$exe")"

resources=$(wrestool -l "$exe")
grep -q -- "--type=14 --name='MAINICON' --language=1031" <<<"$resources" || fail "no MAINICON: $resources"
grep -q -- '--type=3 --name=1 --language=1031' <<<"$resources" || fail "no icon image 1: $resources"
grep -q -- '--type=24 --name=1 --language=1031' <<<"$resources" || fail "no manifest: $resources"
grep -q -- "--type=10 --name='TFRMMAIN' --language=0" <<<"$resources" || fail "no TFRMMAIN: $resources"
[[ $(grep -c -- '--type=3 ' <<<"$resources") == 1 ]] || fail "more than one icon image: $resources"
icon=$(wrestool -x --type=14 --name=MAINICON "$exe" | icotool -l - )
grep -q 'width=32 --height=32 --bit-depth=32' <<<"$icon" || fail "icon is not 32x32 at 32 bits: $icon"

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
grep -q 'Microsoft.Windows.Common-Controls' <<<"$manifest" || fail "manifest without common controls 6"
grep -q 'level="asInvoker"' <<<"$manifest" || fail "manifest without asInvoker"
form=$(wrestool -x --raw --type=10 --name=TFRMMAIN "$exe")
grep -q '<class>TfrmMain</class>' <<<"$form" || fail "TFRMMAIN is not the window's form"

imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
for dll in $imports; do
  case $dll in
    KERNEL32.DLL|USER32.DLL|GDI32.DLL|COMCTL32.DLL|MSVCRT.DLL) ;;
    *) fail "imports $dll, which is no system DLL" ;;
  esac
done
echo "teilwerk.exe: PE32 i386 GUI, resources MAINICON, manifest, TFRMMAIN; imports:" $imports
