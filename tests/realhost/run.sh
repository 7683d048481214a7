#!/usr/bin/env bash
# Real-host test: on each architecture, Ardour 7 of that architecture scans
# that architecture's VST 2.4 build in dist/, then runs, automates, saves and
# restores it in headless sessions, and does the same with its LV2 bundle,
# found by URI, and its VST 3 bundle, scanned and found by name. The ARM
# Ardours are Debian's arm64 and armhf builds under qemu-user.
#
#   tests/realhost/run.sh        after the three builds and the x86_64 one of
#                                realhost-linkread (make build does both)
#
# Installs Ardour through scripts/setup.sh. The ARM Ardours and the libraries
# they need are extracted into build/realhost/ (not installed for the machine)
# once per Ardour version. Outside CI, a machine that cannot get an Ardour
# skips what needs it; under CI=true that fails the run.
#
# Overrides: REALHOST_DIST (folder with {x86_64,aarch64,armhf}/carrier_send.so,
# tambril-send.lv2/ and "TAMBRIL Send.vst3/"), REALHOST_LINKREAD (reader binary), REALHOST_CACHE
# (ARM Ardour folder).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dist=${REALHOST_DIST:-$repo/dist}
linkread=${REALHOST_LINKREAD:-$repo/build/x86_64/tests/realhost/realhost-linkread}
cache=${REALHOST_CACHE:-$repo/build/realhost}

unavailable() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL realhost: $1" >&2
    echo "realhost: 0 passed, 1 failed"
    exit 1
  fi
  echo "realhost: SKIPPED: $1"
  exit 0
}

fail() {
  echo "FAIL realhost: $1" >&2
  echo "realhost: 0 passed, 1 failed"
  exit 1
}

"$repo/scripts/setup.sh" ardour || unavailable "Ardour 7 (Debian package ardour) cannot be installed"
[ -x /usr/lib/ardour7/ardour-vst-scanner ] && [ -x /usr/lib/ardour7/ardour-vst3-scanner ] &&
  command -v ardour7-lua >/dev/null ||
  unavailable "the ardour package has no /usr/lib/ardour7/ardour-vst-scanner, ardour-vst3-scanner or ardour7-lua"
[ -x "$linkread" ] || fail "no region reader at $linkread (cmake --build --preset x86_64 --target realhost-linkread)"

# shellcheck source=debian-root.sh
. "$here/debian-root.sh"
suite=realhost

# aarch64 and armhf: Debian's architecture name and the qemu-user program.
ardour_args=()
for arm in "aarch64 arm64 qemu-aarch64" "armhf armhf qemu-arm"; do
  read -r arch debarch qemu <<<"$arm"
  if ! command -v "$qemu" >/dev/null; then
    ardour_args+=(--unavailable "$arch" "no $qemu (Debian package qemu-user)")
  elif fetch_debian_root ardour "$debarch" "$cache/$debarch"; then
    ardour_args+=(--ardour "$arch" "$cache/$debarch/root")
  else
    ardour_args+=(--unavailable "$arch" "Debian's $debarch Ardour cannot be downloaded")
  fi
done

in_private_namespace python3 -B "$here/realhost.py" --dist "$dist" --linkread "$linkread" \
  --private-shm --tmpfs /dev/shm "${ardour_args[@]}" "$@"
