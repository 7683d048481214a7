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

# Debian's Ardour of another architecture, the version installed here, with
# its whole dependency closure, extracted into $cache/<debarch>/root. apt
# reads the machine's own sources but keeps its state (lists, cache, an empty
# dpkg status) in $cache/<debarch>: nothing is installed and the machine's
# architectures stay as they are.
fetch_ardour() {
  local debarch=$1 dir=$cache/$1
  local root=$dir/root start=$SECONDS package stamp
  package="ardour=$(dpkg-query -W -f='${Version}' ardour)"
  stamp="$package with its dependencies"
  [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$stamp" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir/state/lists/partial" "$dir/archives/partial" "$root/etc"
  : >"$dir/state/status"
  local apt=(apt-get -q -y -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
    -o "Dir::State=$dir/state" -o "Dir::State::Lists=$dir/state/lists"
    -o "Dir::State::status=$dir/state/status" -o "Dir::Cache=$dir"
    -o "Dir::Cache::archives=$dir/archives" -o APT::Sandbox::User=root)
  echo "fetching Debian's $debarch Ardour ($package) and its dependencies"
  "${apt[@]}" update >"$dir/apt.log" 2>&1 || { tail -20 "$dir/apt.log" >&2; return 1; }
  "${apt[@]}" install --download-only --no-install-recommends "$package" >>"$dir/apt.log" 2>&1 ||
    { tail -20 "$dir/apt.log" >&2; return 1; }
  local debs=("$dir"/archives/*.deb) deb bytes
  bytes=$(du -cb "${debs[@]}" | tail -n 1 | cut -f1)
  for deb in "${debs[@]}"; do dpkg -x "$deb" "$root" || return 1; done
  # Under qemu -L the loader reads this one, not the machine's cache.
  : >"$root/etc/ld.so.cache"
  rm -rf "$dir/state" "$dir/archives" "$dir"/*.bin
  echo "$debarch Ardour: ${#debs[@]} packages, $((bytes / 1000000)) MB downloaded," \
    "$(du -sm "$root" | cut -f1) MB extracted, set up in $((SECONDS - start)) s"
  echo "$stamp" >"$root/.complete"
}

# aarch64 and armhf: Debian's architecture name and the qemu-user program.
ardour_args=()
for arm in "aarch64 arm64 qemu-aarch64" "armhf armhf qemu-arm"; do
  read -r arch debarch qemu <<<"$arm"
  if ! command -v "$qemu" >/dev/null; then
    ardour_args+=(--unavailable "$arch" "no $qemu (Debian package qemu-user)")
  elif fetch_ardour "$debarch"; then
    ardour_args+=(--ardour "$arch" "$cache/$debarch/root")
  else
    ardour_args+=(--unavailable "$arch" "Debian's $debarch Ardour cannot be downloaded")
  fi
done

# A mount namespace with its own /dev/shm: the region file of this run is
# seen by nothing else on the machine.
namespace=(unshare -m --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)
"${namespace[@]}" true 2>/dev/null || fail "cannot make a mount namespace (${namespace[*]})"
exec "${namespace[@]}" sh -c '
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm ||
    { echo "FAIL realhost: cannot mount a private /dev/shm"; echo "realhost: 0 passed, 1 failed"; exit 1; }
  exec "$@"' realhost \
  python3 -B "$here/realhost.py" --dist "$dist" --linkread "$linkread" --private-shm \
  --tmpfs /dev/shm \
  "${ardour_args[@]}" "$@"
