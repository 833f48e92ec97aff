#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  # toolchain and test tools
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 # a test regenerates the power-of-ten table
  # Linux front end
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libglib2.0-dev libpng-dev
  gsettings-desktop-schemas
  fonts-wine fonts-dejavu-core xvfb xauth x11-utils imagemagick
  libxdamage-dev # the start-up benchmark sees the first paint of a window as X damage
  desktop-file-utils appstream dpkg-dev file
  # release checks: Debian's package checker, and a reader of the .exe's version resource
  lintian libimage-exiftool-perl
  # Windows front end, cross-built and tested under Wine
  g++-mingw-w64-i686-posix wine wine32:i386 icoutils
  # where the kernel runs no 32-bit x86 code, the Windows tests run on a 64-bit build
  g++-mingw-w64-x86-64-posix wine64
  # types into the Windows program for its screenshot (scripts/screenshot-win32-marks.sh)
  xdotool
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == installed ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "missing Debian packages: ${missing[*]}" >&2
  echo "run this script as root (or install them with apt-get)" >&2
  exit 1
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
