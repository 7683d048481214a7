#!/usr/bin/env bash
# Makes the Debian packages of a build tree with cpack, checks their control
# fields and contents, and runs lintian on them, which must report no error
# and no warning: check_deb.sh BUILD_DIR DEB_ARCH VERSION PACKAGING_DIR
set -euo pipefail
build=$1 arch=$2 version=$3 packaging=$4

work=$(mktemp -d /tmp/zql-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
send="$work/out/tambril-send_${version}_${arch}.deb"
lib="$work/out/libtambril-link2_${version}_${arch}.deb"
dev="$work/out/libtambril-link2-dev_${version}_${arch}.deb"
for deb in "$send" "$lib" "$dev"; do
  [ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"
done

case $arch in
  amd64) machine="Advanced Micro Devices X86-64" triplet=x86_64-linux-gnu ;;
  arm64) machine="AArch64" triplet=aarch64-linux-gnu ;;
  armhf) machine="ARM" triplet=arm-linux-gnueabihf ;;
  *) fail "unknown architecture $arch" ;;
esac
libdir=usr/lib/$triplet

# deb, then "Field=expected" pairs; an expected value starting with ~ is a
# regular expression.
expect_fields() {
  local deb=$1 pair field expected value
  shift
  for pair in "$@"; do
    field=${pair%%=*} expected=${pair#*=}
    value=$(dpkg-deb -f "$deb" "$field")
    if [[ $expected == "~"* ]]; then
      [[ $value =~ ${expected#"~"} ]] || fail "$(basename "$deb") $field: $value"
    else
      [ "$value" = "$expected" ] || fail "$(basename "$deb") $field: '$value', not '$expected'"
    fi
  done
}
common=("Version=$version" "Architecture=$arch" "Source=tambril-send"
  "Maintainer=QUORLAB <packages@quorlab.invalid>")
expect_fields "$send" "${common[@]}" Package=tambril-send Section=sound \
  'Depends=~^libc6 \(>= 2\.[0-9]+\)$' Recommends=libsndfile1
expect_fields "$lib" "${common[@]}" Package=libtambril-link2 Section=libs \
  'Depends=~^libc6 \(>= 2\.[0-9]+\)$'
expect_fields "$dev" "${common[@]}" Package=libtambril-link2-dev Section=libdevel \
  "Depends=libtambril-link2 (= $version)"
description=$(dpkg-deb -f "$send" Description)
[[ "$description" == "carrier send plug-in (VST 2.4, LV2, CLAP) for the TAMBRIL vocoder"$'\n'* ]] ||
  fail "Description: $description"
for path in /usr/lib/lxvst/carrier_send.so /usr/lib/lv2/tambril-send.lv2/ /usr/lib/clap/tambril-send.clap; do
  grep -q "$path" <<<"$description" || fail "Description names no $path: $description"
done

# Exactly these files, nothing from the build or test trees.
expect_files() {
  local deb=$1 files expected
  shift
  files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $6, $7, $8}' | sed 's/ *$//' | sort)
  expected=$(printf '%s\n' "$@" | sort)
  [ "$files" = "$expected" ] ||
    fail "$(basename "$deb") contents:"$'\n'"$files"$'\n'"expected:"$'\n'"$expected"
}
docs() {
  printf '%s\n' "-rw-r--r-- ./usr/share/doc/$1/changelog.gz" "-rw-r--r-- ./usr/share/doc/$1/copyright"
}
mapfile -t send_docs < <(docs tambril-send)
mapfile -t lib_docs < <(docs libtambril-link2)
mapfile -t dev_docs < <(docs libtambril-link2-dev)
expect_files "$send" "${send_docs[@]}" \
  "-rw-r--r-- ./usr/lib/lxvst/carrier_send.so" \
  "-rw-r--r-- ./usr/lib/clap/tambril-send.clap" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/manifest.ttl" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/presets.ttl" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/tambril-send.so" \
  "-rw-r--r-- ./usr/lib/lv2/tambril-send.lv2/tambril-send.ttl" \
  "-rw-r--r-- ./usr/share/doc/tambril-send/README.md" \
  "-rw-r--r-- ./usr/share/man/man1/tambril-host.1.gz" \
  "-rw-r--r-- ./usr/share/man/man1/tambril-linkmon.1.gz" \
  "-rwxr-xr-x ./usr/bin/tambril-host" \
  "-rwxr-xr-x ./usr/bin/tambril-linkmon"
expect_files "$lib" "${lib_docs[@]}" "-rw-r--r-- ./$libdir/libtambril-link.so.2"
expect_files "$dev" "${dev_docs[@]}" \
  "-rw-r--r-- ./usr/include/tambril-link2/tambril_link.h" \
  "-rw-r--r-- ./$libdir/libtambril-link2.a" \
  "lrwxrwxrwx ./$libdir/libtambril-link2.so -> libtambril-link.so.2" \
  "-rw-r--r-- ./$libdir/pkgconfig/tambril-link2.pc" \
  "-rw-r--r-- ./usr/share/doc/libtambril-link2-dev/examples/tambril-link-example.c" \
  "-rw-r--r-- ./usr/share/man/man3/tambril_link.3.gz"

for deb in "$send" "$lib" "$dev"; do dpkg-deb -x "$deb" "$work/root"; done
root=$work/root

# Built for the package's architecture, and still what it was after stripping.
for file in usr/lib/lxvst/carrier_send.so usr/lib/lv2/tambril-send.lv2/tambril-send.so \
  usr/lib/clap/tambril-send.clap usr/bin/tambril-host usr/bin/tambril-linkmon "$libdir/libtambril-link.so.2"; do
  found=$(readelf -h "$root/$file" | sed -n 's/^ *Machine: *//p')
  [ "$found" = "$machine" ] || fail "$file is built for $found, not $machine"
done
readelf --dyn-syms -W "$root/usr/lib/lxvst/carrier_send.so" | grep -qw VSTPluginMain ||
  fail "carrier_send.so exports no VSTPluginMain"
readelf --dyn-syms -W "$root/usr/lib/lv2/tambril-send.lv2/tambril-send.so" |
  grep -qw lv2_descriptor || fail "tambril-send.so exports no lv2_descriptor"
readelf --dyn-syms -W "$root/usr/lib/clap/tambril-send.clap" | grep -qw clap_entry ||
  fail "tambril-send.clap exports no clap_entry"
grep -q "lv2:binary <tambril-send.so>" "$root/usr/lib/lv2/tambril-send.lv2/manifest.ttl" ||
  fail "the bundle's manifest names no tambril-send.so"

# The C library: its SONAME, and exactly the symbols its symbols file
# promises, each with the layout's version node.
so="$root/$libdir/libtambril-link.so.2"
soname=$(readelf -d "$so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libtambril-link.so.2 ] || fail "SONAME $soname"
exported=$(readelf --dyn-syms -W "$so" | awk '$7 != "UND" && $5 == "GLOBAL" {print $8}' |
  sed 's/@@/@/; /@/!s/.*/&@&/' | sort)  # the version node itself reads NODE@NODE
promised=$(awk '/^ [^ ]/ {print $1}' "$packaging/symbols" | sort)
[ "$exported" = "$promised" ] ||
  fail "exported symbols differ from packaging/symbols:"$'\n'"$(diff <(echo "$promised") <(echo "$exported"))"
dpkg-deb --ctrl-tarfile "$lib" | tar -t | grep -qx './shlibs' || fail "libtambril-link2 has no shlibs"

# The pkg-config file names the installed paths.
pc="$root/$libdir/pkgconfig/tambril-link2.pc"
flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/$libdir/pkgconfig \
  pkg-config --cflags --libs tambril-link2 | sed "s/ *$//")
[ "$flags" = "-I$root/usr/include/tambril-link2 -L$root/$libdir -ltambril-link2" ] ||
  fail "pkg-config: $flags ($(cat "$pc"))"

# The changelog's newest entry is this version.
newest=$(gzip -dc "$root/usr/share/doc/tambril-send/changelog.gz" | sed -n '1s/^tambril-send (\([^)]*\)).*/\1/p')
[ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, not $version"

# lintian: no error, no warning; the informational tags are shown.
lintian --fail-on error,warning --display-info "$send" "$lib" "$dev" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }
echo "ok: $(cd "$work/out" && echo *.deb)"
echo "lintian: no error or warning; informational tags:"
grep '^I:' "$work/lintian.log" | sed 's/ \[.*//' | sort | uniq -c | sed 's/^/  /' || true
