#!/usr/bin/env bash
# Checks a built plug-in library: its architecture, that its entry function
# (VSTPluginMain unless given) is its only defined dynamic symbol, that it
# needs only the C, math and thread libraries (and the dynamic loader), and,
# given a reference library, no newer C library version than that one.
#   check_library.sh LIB ARCH [ENTRY [REFERENCE_LIB]]
set -euo pipefail
lib=$1
arch=$2
entry=${3:-VSTPluginMain}
reference=${4:-}

fail() { echo "FAIL: $lib: $*" >&2; exit 1; }

machine=$(readelf -h "$lib" | sed -n 's/^ *Machine: *//p')
case "$arch" in
  x86_64) expected="Advanced Micro Devices X86-64" ;;
  aarch64) expected="AArch64" ;;
  armhf) expected="ARM" ;;
  *) fail "unknown architecture $arch" ;;
esac
[ "$machine" = "$expected" ] || fail "machine is '$machine', expected '$expected'"
if [ "$arch" = armhf ]; then
  readelf -h "$lib" | grep -q 'hard-float ABI' || fail "not hard-float"
fi

# Defined symbols in the dynamic table (section index not UND).
defined=$(readelf --dyn-syms -W "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 != "LOCAL" && $8 != "" {print $8}' \
  | sed 's/@.*//' | sort -u)
[ "$defined" = "$entry" ] || fail "exported symbols are: $(echo $defined)"

needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for n in $needed; do
  case "$n" in
    libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | ld-linux*.so.*) ;;
    *) fail "needs $n" ;;
  esac
done
# The newest GLIBC_ symbol version a library needs.
newest_glibc() {
  readelf -V -W "$1" | grep -o 'GLIBC_[0-9][0-9.]*' | sed 's/GLIBC_//' | sort -V | tail -n 1
}
floor=$(newest_glibc "$lib")
if [ -n "$reference" ]; then
  ceiling=$(newest_glibc "$reference")
  [ "$(printf '%s\n%s\n' "$floor" "$ceiling" | sort -V | tail -n 1)" = "$ceiling" ] ||
    fail "needs GLIBC_$floor, newer than GLIBC_$ceiling of $reference"
fi
echo "$lib: $machine, exports $entry only, needs: $(echo $needed), C library $floor or newer"
