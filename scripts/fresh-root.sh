#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks a Debian release as a newcomer meets it: makes a fresh Debian root of that release
# (debootstrap, minimal base), puts a clean copy of the committed tree into it (git archive HEAD:
# no build directories, no uncommitted changes), runs the README's two commands there as root
# without a display, and prints each command's exit status and time. Not part of the test run;
# a full run takes half an hour or more.
#
# Usage (as root): scripts/fresh-root.sh RELEASE [DIR]
#   RELEASE  a Debian code name: bookworm (12), trixie (13), ...
#   DIR      the new root, which must not exist yet (default /var/tmp/teilwerk-root-RELEASE); it is
#            kept afterwards, with the commands' output in DIR/root/*.log, for a look inside
#            (chroot DIR) and to be removed by hand.
# The mirror is DEBIAN_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 RELEASE [DIR]" >&2
  exit 2
fi
release=$1
root=$(realpath -m "${2:-/var/tmp/teilwerk-root-$release}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
tree=$(cd "$(dirname "$0")/.." && pwd)

[[ $(id -u) -eq 0 ]] || { echo "$0: run as root (debootstrap and chroot need it)" >&2; exit 1; }
[[ ! -e "$root" ]] || { echo "$0: $root exists; a fresh root needs a new folder" >&2; exit 1; }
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
mkdir "$root/root/teilwerk"
# The commit the root got, named again in the summary: the tree may move on during the run.
commit=$(git -C "$tree" rev-parse --short HEAD)
git -C "$tree" archive "$commit" | tar -x -C "$root/root/teilwerk"
echo "root ready in $((SECONDS - start)) s ($(git -C "$tree" log -1 --format='%h %s' "$commit"))"

mounted=()
mount_in_root() { # TYPE-OR---bind SOURCE TARGET
  if [[ $1 == --bind ]]; then
    mount --bind "$2" "$root/$3"
    mount --make-private "$root/$3" # nothing mounted below it reaches the host's tree
  else
    mount -t "$1" "$2" "$root/$3"
  fi
  mounted=("$3" "${mounted[@]}")
}
cleanup() {
  # Whatever the commands left running in the root (a display server, Wine's server) ends first,
  # or the mounts stay busy.
  local p
  for p in /proc/[0-9]*; do
    [[ "$(readlink "$p/root" 2>/dev/null)" == "$root" ]] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  sleep 1
  local m
  for m in "${mounted[@]}"; do
    umount "$root/$m" 2>/dev/null || umount -l "$root/$m" || true
  done
}
trap cleanup EXIT
mount_in_root proc proc proc
mount_in_root sysfs sysfs sys
mount_in_root --bind /dev dev
mount_in_root --bind /dev/pts dev/pts
mount_in_root tmpfs shm dev/shm

# As on a newly installed machine's root console: no display, no settings of the caller's.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'cd /root/teilwerk && "$@"' bash "$@"
}

results=()
for script in run test; do
  command="bash scripts/$script.sh"
  echo "=== $release: $command ==="
  t0=$SECONDS
  status=0
  in_root bash "scripts/$script.sh" 2>&1 | tee "$root/root/$script.log" || status=${PIPESTATUS[0]}
  seconds=$((SECONDS - t0))
  results+=("$release: $command: exit $status after $((seconds / 60)) min $((seconds % 60)) s")
  echo "${results[-1]}"
done
echo "=== $release, $commit ==="
printf '%s\n' "${results[@]}"
