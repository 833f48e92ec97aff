#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a Debian release as a newcomer meets it: makes a fresh Debian root of that release
# (debootstrap, minimal base), puts a clean copy of the committed tree into it (git archive HEAD:
# no build directories, no uncommitted changes), and runs the README's commands there as root
# without a display, each as a newcomer would run it first:
#   web   in a copy of the fresh root: `bash scripts/web.sh` until it serves the page (its index and
#         teilwerk.wasm fetched from it), then it is stopped; neither Wine nor Qt may be installed
#   run   in the fresh root: `bash scripts/run.sh`; afterwards none of the test stages' big
#         packages may be installed (Wine, Chromium, emscripten, qemu-user, mingw-w64, lintian)
#   test  then, in the same root: `bash scripts/test.sh`
# For each it prints the exit status, the time and the size of /usr before and after, and it exits
# 1 when one of them failed. Not part of the test run; a full run takes three quarters of an hour
# or more.
#
# Usage (as root): scripts/fresh-root.sh [--no-test] RELEASE [DIR]
#   --no-test  stop after run and web
#   RELEASE    a Debian code name: bookworm (12), trixie (13), ...
#   DIR        the new root, which must not exist yet, nor DIR-web (default
#              /var/tmp/teilwerk-root-RELEASE); both are kept afterwards, with the commands' output
#              in DIR/root/*.log, for a look inside (chroot DIR) and to be removed by hand.
# The mirror is DEBIAN_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail
with_test=1
if [[ "${1:-}" == --no-test ]]; then
  with_test=0
  shift
fi
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 [--no-test] RELEASE [DIR]" >&2
  exit 2
fi
release=$1
root=$(realpath -m "${2:-/var/tmp/teilwerk-root-$release}")
webroot=$root-web
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
tree=$(cd "$(dirname "$0")/.." && pwd)

[[ $(id -u) -eq 0 ]] || { echo "$0: run as root (debootstrap and chroot need it)" >&2; exit 1; }
for dir in "$root" "$webroot"; do
  [[ ! -e "$dir" ]] || { echo "$0: $dir exists; a fresh root needs a new folder" >&2; exit 1; }
done
if ! command -v debootstrap >/dev/null; then
  apt-get install -y -qq debootstrap >/dev/null
fi
if [[ -n "$(git -C "$tree" status --porcelain)" ]]; then
  echo "note: the work tree has uncommitted changes; the root gets the committed tree only"
fi

start=$SECONDS
echo "debootstrap $release into $root ..."
debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
mv "$root.debootstrap.log" "$root/root/debootstrap.log"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The certificate authorities this host trusts beyond Debian's own (a network that inspects TLS
# has one): the root's ca-certificates takes them in when it is installed, as the host's did, so
# that npm reaches its registry from the root as from the host.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
mkdir "$root/root/teilwerk"
# The commit the root got, named again in the summary: the tree may move on during the run.
commit=$(git -C "$tree" rev-parse --short HEAD)
git -C "$tree" archive "$commit" | tar -x -C "$root/root/teilwerk"
cp -a "$root" "$webroot"
echo "roots ready in $((SECONDS - start)) s ($(git -C "$tree" log -1 --format='%h %s' "$commit"))"

mounted=()
mount_in_root() { # ROOT TYPE-OR---bind SOURCE TARGET
  if [[ $2 == --bind ]]; then
    mount --bind "$3" "$1/$4"
    mount --make-private "$1/$4" # nothing mounted below it reaches the host's tree
  else
    mount -t "$2" "$3" "$1/$4"
  fi
  mounted=("$1/$4" "${mounted[@]}")
}
kill_in_root() { # ROOT: whatever the commands left running there (a server, Wine's, a display)
  local p
  for p in /proc/[0-9]*; do
    [[ "$(readlink "$p/root" 2>/dev/null)" == "$1" ]] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  return 0
}
cleanup() {
  kill_in_root "$root"
  kill_in_root "$webroot"
  sleep 1
  local m
  for m in "${mounted[@]}"; do
    umount "$m" 2>/dev/null || umount -l "$m" || true
  done
}
trap cleanup EXIT
for dir in "$root" "$webroot"; do
  mount_in_root "$dir" proc proc proc
  mount_in_root "$dir" sysfs sysfs sys
  mount_in_root "$dir" --bind /dev dev
  mount_in_root "$dir" --bind /dev/pts dev/pts
  mount_in_root "$dir" tmpfs shm dev/shm
done

# As on a newly installed machine's root console: no display, no settings of the caller's.
in_root() { # ROOT COMMAND...
  local dir=$1
  shift
  chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'cd /root/teilwerk && "$@"' bash "$@"
}
usr_size() { du -sh --exclude=proc "$1/usr" 2>/dev/null | cut -f1; }
# The packages of NAMES that are installed in ROOT.
installed_of() { # ROOT NAMES...
  local dir=$1
  shift
  # dpkg-query fails for the names it has never seen, which are not installed either.
  { in_root "$dir" dpkg-query -W -f='${binary:Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true; } |
    awk '$2 == "installed" {printf "%s ", $1}'
}

results=()
failed=0
report() { # LINE
  results+=("$1")
  echo "$1"
}

# web: serves the page on a port of the host's loopback (a chroot shares the network).
port=$((18000 + RANDOM % 1000))
echo "=== $release: bash scripts/web.sh (own root) ==="
before=$(usr_size "$webroot")
t0=$SECONDS
in_root "$webroot" bash scripts/web.sh "$port" >"$webroot/root/web.log" 2>&1 &
server=$!
status=timeout
for _ in $(seq 3600); do
  if ! kill -0 "$server" 2>/dev/null; then
    status="exited early"
    break
  fi
  if curl -sf -o /dev/null "http://127.0.0.1:$port/index.html" &&
    [[ "$(curl -s -o /dev/null -w '%{content_type}' "http://127.0.0.1:$port/teilwerk.wasm")" == application/wasm ]]; then
    status=serving
    break
  fi
  sleep 1
done
seconds=$((SECONDS - t0))
kill_in_root "$webroot"
wait "$server" 2>/dev/null || true
tail -n 5 "$webroot/root/web.log"
extra=$(installed_of "$webroot" wine wine32:i386 qt6-base-dev libqt6widgets6 chromium)
[[ $status == serving && -z "$extra" ]] || failed=1
report "$release: bash scripts/web.sh: $status after $((seconds / 60)) min $((seconds % 60)) s; /usr $before -> $(usr_size "$webroot"); Wine or Qt installed: ${extra:-none}"

echo "=== $release: bash scripts/run.sh ==="
before=$(usr_size "$root")
t0=$SECONDS
status=0
in_root "$root" bash scripts/run.sh 2>&1 | tee "$root/root/run.log" || status=${PIPESTATUS[0]}
seconds=$((SECONDS - t0))
extra=$(installed_of "$root" wine wine32:i386 chromium emscripten qemu-user g++-mingw-w64-i686-posix lintian)
[[ $status -eq 0 && -z "$extra" ]] || failed=1
report "$release: bash scripts/run.sh: exit $status after $((seconds / 60)) min $((seconds % 60)) s; /usr $before -> $(usr_size "$root"); test packages installed: ${extra:-none}"
# Run's screenshot, for a look.
ls -l "$root/root/teilwerk/build/run/teilwerk-screenshot.png" 2>/dev/null || failed=1

if [[ $with_test -eq 1 ]]; then
  echo "=== $release: bash scripts/test.sh ==="
  t0=$SECONDS
  status=0
  in_root "$root" bash scripts/test.sh 2>&1 | tee "$root/root/test.log" || status=${PIPESTATUS[0]}
  seconds=$((SECONDS - t0))
  [[ $status -eq 0 ]] || failed=1
  report "$release: bash scripts/test.sh: exit $status after $((seconds / 60)) min $((seconds % 60)) s; /usr $(usr_size "$root")"
fi
echo "=== $release, $commit ==="
printf '%s\n' "${results[@]}"
exit $failed
