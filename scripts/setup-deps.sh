#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing need, on Debian 12 (bookworm)
# and Debian 13 (trixie). On another release it says so and tries the names of the newest release
# it knows. Idempotent: when everything is present it asks dpkg once and returns.
set -euo pipefail

packages=(
  # toolchain and test tools
  cmake ninja-build g++ pkg-config clang libclang-rt-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 # a test regenerates the power-of-ten table
  # Linux front end
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libglib2.0-dev libpng-dev
  gsettings-desktop-schemas
  fonts-wine fonts-dejavu-core xvfb xauth x11-utils imagemagick
  qt6-wayland weston # the window on a Wayland compositor, tested under a headless Weston
  libxdamage-dev # the start-up benchmark sees the first paint of a window as X damage
  desktop-file-utils appstream dpkg-dev file
  # release checks: Debian's package checker, and a reader of the .exe's version resource
  lintian libimage-exiftool-perl
  # Windows front end, cross-built and tested under Wine. wine32:i386 brings the 32-bit loader and,
  # through libwine:i386, the 32-bit Windows DLLs that Wine 10 also needs in its WoW64 mode.
  g++-mingw-w64-i686-posix wine wine32:i386 wine64 icoutils
  # Debian 12's Wine 8 has no WoW64 mode: where the kernel runs no 32-bit x86 code, the Windows
  # tests run on a 64-bit build there
  g++-mingw-w64-x86-64-posix
  # types into the Windows program for its screenshot (scripts/screenshot-win32-marks.sh)
  xdotool
  # the core cross-built for 64-bit ARM, where the extended arithmetic runs in software, and its
  # tests run under qemu-user (GoogleTest is built from the googletest package's sources)
  g++-aarch64-linux-gnu qemu-user
  # the page: the core and the form in WebAssembly (its tests under emscripten's node), and its
  # tests in headless Chromium through chromedriver, driven over HTTP and JSON
  emscripten chromium chromium-driver libcurl4-openssl-dev nlohmann-json3-dev
  zip # the release's archive of the page
)
# The page's tests install axe-core, the accessibility engine they run, with npm from its lock
# file. Where Node.js comes with its own npm (a nodesource build), Debian's would conflict with it.
command -v npm >/dev/null || packages+=(npm)

# Names that differ between releases go here; today every name above holds on both.
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
case "$release" in
  bookworm | trixie) ;;
  *) echo "setup-deps: unknown release '${release:-?}'; trying Debian 13 (trixie) package names" ;;
esac

# One question to dpkg for all of them; a name dpkg has never seen counts as missing.
declare -A installed=()
while read -r name status; do
  [[ "$status" == installed ]] && installed[$name]=1
done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
arch=$(dpkg --print-architecture)
missing=()
for p in "${packages[@]}"; do
  # dpkg names a package of several architectures with its own (libwine:amd64).
  [[ -n "${installed[$p]:-}" || -n "${installed[$p:$arch]:-}" ]] ||
    missing+=("$p")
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
unknown=()
for p in "${missing[@]}"; do
  policy=$(apt-cache policy "$p" 2>/dev/null)
  [[ "$policy" =~ Candidate:\ [^\(] ]] || unknown+=("$p")
done
if [[ ${#unknown[@]} -gt 0 ]]; then
  echo "setup-deps: this release has no package named: ${unknown[*]}" >&2
  exit 1
fi
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
