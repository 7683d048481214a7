#!/usr/bin/env bash
# Real-host test: Ardour 7 scans the three builds in dist/ (the ARM ones with
# Ardour's own arm64 and armhf scanners under qemu-user), then runs,
# automates, saves and restores the x86_64 build in a headless session, and
# does the same with the x86_64 LV2 bundle, found by URI.
#
#   tests/realhost/run.sh        after the three builds and the x86_64 one of
#                                realhost-linkread (make build does both)
#
# Installs Ardour through scripts/setup.sh. Ardour's ARM scanners and the
# libraries they need are extracted into build/realhost/ (not installed for
# the machine). Outside CI, a machine that cannot get Ardour skips the test.
#
# Overrides: REALHOST_DIST (folder with {x86_64,aarch64,armhf}/carrier_send.so),
# REALHOST_LINKREAD (reader binary), REALHOST_CACHE (ARM scanner folder).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dist=${REALHOST_DIST:-$repo/dist}
linkread=${REALHOST_LINKREAD:-$repo/build/x86_64/tests/realhost/realhost-linkread}
cache=${REALHOST_CACHE:-$repo/build/realhost}

# The sysroot libraries the ARM scanners take from the cross toolchains.
sysroot_packages=(libc6 libgcc-s1 libstdc++6)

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
[ -x /usr/lib/ardour7/ardour-vst-scanner ] && command -v ardour7-lua >/dev/null ||
  unavailable "the ardour package has no /usr/lib/ardour7/ardour-vst-scanner or ardour7-lua"
[ -x "$linkread" ] || fail "no region reader at $linkread (cmake --build --preset x86_64 --target realhost-linkread)"

# The packages of the libraries the x86_64 scanner loads, with their ARM
# builds standing in for them.
scanner_packages() {
  LD_LIBRARY_PATH=/usr/lib/ardour7 ldd /usr/lib/ardour7/ardour-vst-scanner |
    awk '$3 ~ /^\// {print $3}' |
    while read -r lib; do dpkg -S "$lib" 2>/dev/null || dpkg -S "$(readlink -f "$lib")"; done |
    cut -d: -f1 | sort -u | grep -vxF -f <(printf '%s\n' "${sysroot_packages[@]}")
}

# Ardour's scanner for a Debian architecture, with its libraries, in
# $cache/<arch>/root. apt works on private lists there: nothing is installed
# and the machine's architectures stay as they are.
fetch_scanner() {
  local debarch=$1 dir=$cache/$1
  local stamp="$dir/root/.complete" want
  want="ardour $(dpkg-query -W -f='${Version}' ardour)"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir/lists/partial" "$dir/archives/partial" "$dir/debs" "$dir/root"
  local apt=(apt-get -q -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir" -o "Dir::Cache::archives=$dir/archives"
    -o Dir::State::status=/dev/null -o APT::Sandbox::User=root)
  local packages
  packages=$(scanner_packages) || return 1
  echo "fetching Ardour's $debarch scanner and its libraries: $(echo $packages)"
  "${apt[@]}" update >"$dir/apt.log" 2>&1 || { cat "$dir/apt.log" >&2; return 1; }
  (cd "$dir/debs" && "${apt[@]}" download $packages) >>"$dir/apt.log" 2>&1 || { cat "$dir/apt.log" >&2; return 1; }
  local deb
  for deb in "$dir"/debs/*.deb; do
    case "$(basename "$deb")" in
      ardour_*) dpkg-deb --fsys-tarfile "$deb" |
        tar -x -C "$dir/root" --wildcards ./usr/lib/ardour7/ardour-vst-scanner './usr/lib/ardour7/libpbd.so*' ;;
      *) dpkg -x "$deb" "$dir/root" ;;
    esac || return 1
  done
  rm -rf "$dir/debs" "$dir/lists" "$dir/archives" "$dir"/*.bin
  echo "$want" >"$stamp"
}

fetch_scanner arm64 || unavailable "Ardour's arm64 scanner cannot be downloaded"
fetch_scanner armhf || unavailable "Ardour's armhf scanner cannot be downloaded"

# A mount namespace with its own /dev/shm: the region file of this run is
# seen by nothing else on the machine.
namespace=(unshare -m --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)
"${namespace[@]}" true 2>/dev/null || fail "cannot make a mount namespace (${namespace[*]})"
exec "${namespace[@]}" sh -c '
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm ||
    { echo "FAIL realhost: cannot mount a private /dev/shm"; echo "realhost: 0 passed, 1 failed"; exit 1; }
  exec "$@"' realhost \
  python3 "$here/realhost.py" --dist "$dist" --linkread "$linkread" \
  --arm-root aarch64 "$cache/arm64/root" --arm-root armhf "$cache/armhf/root" "$@"
