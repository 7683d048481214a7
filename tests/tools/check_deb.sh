#!/usr/bin/env bash
# Makes the Debian package of a build tree with cpack and checks its control
# fields and contents: check_deb.sh BUILD_DIR DEB_ARCH VERSION
set -euo pipefail
build=$1 arch=$2 version=$3

work=$(mktemp -d /tmp/zql-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$work/out/tambril-send_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tambril-send ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Depends)" =~ ^libc6\ \(\>=\ 2\.[0-9]+\)$ ]] || fail "Depends: $(field Depends)"
[ "$(field Recommends)" = libsndfile1 ] || fail "Recommends: $(field Recommends)"
[ "$(field Section)" = sound ] || fail "Section: $(field Section)"
description=$(field Description)
[[ "$description" == "carrier send plug-in (VST 2.4, LV2) for the TAMBRIL vocoder"$'\n'* ]] ||
  fail "Description: $description"
for path in /usr/lib/lxvst/carrier_send.so /usr/lib/lv2/tambril-send.lv2/; do
  grep -q "$path" <<<"$description" || fail "Description names no $path: $description"
done

# Exactly these files, nothing from the build or test trees.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $6}' | sort)
expected=$(printf '%s\n' \
  "-rw-r--r-- ./usr/lib/lxvst/carrier_send.so" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/manifest.ttl" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/presets.ttl" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/tambril-send.so" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/tambril-send.ttl" \
  "-rw-r--r-- ./usr/share/doc/tambril-send/README.md" \
  "-rwxr-xr-x ./usr/bin/tambril-host" \
  "-rwxr-xr-x ./usr/bin/tambril-linkmon" | sort)
[ "$files" = "$expected" ] || fail "contents:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"

# Built for the package's architecture, and still a plug-in after stripping.
case $arch in
  amd64) machine="Advanced Micro Devices X86-64" ;;
  arm64) machine="AArch64" ;;
  armhf) machine="ARM" ;;
  *) fail "unknown architecture $arch" ;;
esac
dpkg-deb -x "$deb" "$work/root"
for file in usr/lib/lxvst/carrier_send.so usr/lib/lv2/tambril-send.lv2/tambril-send.so \
  usr/bin/tambril-host usr/bin/tambril-linkmon; do
  found=$(readelf -h "$work/root/$file" | sed -n 's/^ *Machine: *//p')
  [ "$found" = "$machine" ] || fail "$file is built for $found, not $machine"
done
readelf --dyn-syms -W "$work/root/usr/lib/lxvst/carrier_send.so" | grep -qw VSTPluginMain ||
  fail "carrier_send.so exports no VSTPluginMain"
readelf --dyn-syms -W "$work/root/usr/lib/lv2/tambril-send.lv2/tambril-send.so" |
  grep -qw lv2_descriptor || fail "tambril-send.so exports no lv2_descriptor"
grep -q "lv2:binary <tambril-send.so>" "$work/root/usr/lib/lv2/tambril-send.lv2/manifest.ttl" ||
  fail "the bundle's manifest names no tambril-send.so"
echo "ok: $(basename "$deb")"
echo "$info" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Installed-Size\):/  &/p'
