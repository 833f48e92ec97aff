#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that one purpose needs, on Debian 12 (bookworm) and Debian 13
# (trixie); on another release it says so and tries the names of the newest release it knows.
# Idempotent: when everything is present it asks dpkg once and returns.
#
#   scripts/setup-deps.sh run    building and showing the Linux window (scripts/run.sh); without a
#                                display also the virtual display that its screenshot needs
#   scripts/setup-deps.sh web    building and serving the page (scripts/web.sh)
#   scripts/setup-deps.sh all    everything: every test stage, the benchmarks, the release
#                                (scripts/test.sh, scripts/release.sh); the default
#
# Each package is named once, in the list of what it is for; a purpose takes the lists it needs.
set -euo pipefail

# cmake with ninja, the build of every purpose
build=(cmake ninja-build)
# the Linux window: the host compiler, Qt and what the program reads at run time (the German
# texts of Qt's own menus, the desktop's regional settings, the window font Tahoma and a fallback,
# the Wayland platform for a Wayland desktop)
window=(
  g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev libglib2.0-dev libpng-dev
  gsettings-desktop-schemas fonts-dejavu-core qt6-wayland
)
# the window font, which the page also serves to a wide screen that has no Tahoma: the free one
# that Debian ships with Wine (the fonts alone, not Wine)
tahoma=(fonts-wine)
# a virtual display, and a screenshot of the window on it (xdotool finds the window)
virtual_display=(xvfb xauth x11-utils imagemagick xdotool)
# the page: the core and the form in WebAssembly, and a static server for a try (python3 also
# regenerates a table in the core's tests)
page=(emscripten python3)
# everything else is for the tests, the benchmarks and the release only
tests=(
  clang libclang-rt-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  weston # the window on a Wayland compositor, tested under a headless Weston
  libxdamage-dev # the start-up benchmark sees the first paint of a window as X damage
  desktop-file-utils appstream dpkg-dev file
  # release checks: Debian's package checker, hardening-check (devscripts) for the guards of the
  # program in it, and a reader of the .exe's version resource
  lintian devscripts libimage-exiftool-perl
  # Windows front end, cross-built and tested under Wine. wine32:i386 brings the 32-bit loader and,
  # through libwine:i386, the 32-bit Windows DLLs that Wine 10 also needs in its WoW64 mode.
  g++-mingw-w64-i686-posix wine wine32:i386 wine64 icoutils
  # Debian 12's Wine 8 has no WoW64 mode: where the kernel runs no 32-bit x86 code, the Windows
  # tests run on a 64-bit build there
  g++-mingw-w64-x86-64-posix
  # the core cross-built for 64-bit ARM, where the extended arithmetic runs in software, and its
  # tests run under qemu-user (GoogleTest is built from the googletest package's sources)
  g++-aarch64-linux-gnu qemu-user
  # the page's tests in headless Chromium through chromedriver, driven over HTTP and JSON; npm
  # installs the page's test packages from their lock file
  chromium chromium-driver libcurl4-openssl-dev nlohmann-json3-dev npm
  zip # the release's archive of the page
  # the printed set-up card measured from its PDF's vectors, and rendered for the README
  poppler-utils python3-pdfminer
)

purpose=${1:-all}
case "$purpose" in
  run)
    packages=("${build[@]}" "${window[@]}" "${tahoma[@]}")
    # Only where there is no display to show the window on.
    [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] || packages+=("${virtual_display[@]}")
    ;;
  web) packages=("${build[@]}" "${page[@]}" "${tahoma[@]}") ;;
  all)
    packages=("${build[@]}" "${window[@]}" "${tahoma[@]}" "${virtual_display[@]}" "${page[@]}"
      "${tests[@]}")
    ;;
  *)
    echo "usage: $0 [run|web|all]" >&2
    exit 2
    ;;
esac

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
  [[ -n "${installed[$p]:-}" || -n "${installed[$p:$arch]:-}" ]] && continue
  # A Node.js from elsewhere (NodeSource's) brings its own npm and conflicts with Debian's.
  [[ $p == npm ]] && command -v npm >/dev/null && continue
  missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "missing Debian packages: ${missing[*]}" >&2
  echo "run this script as root (or install them with apt-get)" >&2
  exit 1
fi

echo "installing for '$purpose': ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (Wine's 32-bit half) needs that architecture enabled; only
# then, so that the other purposes do not fetch its package lists.
for p in "${missing[@]}"; do
  foreign=${p#*:}
  [[ "$foreign" != "$p" ]] || continue
  dpkg --print-foreign-architectures | grep -qx "$foreign" || dpkg --add-architecture "$foreign"
done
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
