#!/usr/bin/env bash
# Checks a built plug-in library: its architecture, that its entry functions
# (VSTPluginMain unless given) are its only defined dynamic symbols, and that it
# needs only the C, math and thread libraries, the unwinder libgcc_s.so.1 (on
# every glibc system) and the dynamic loader. check_glibc_floor.sh checks the
# C library versions.
#   check_library.sh LIB ARCH [ENTRY...]
set -euo pipefail
lib=$1
arch=$2
shift 2
[ $# -gt 0 ] || set -- VSTPluginMain
entry=$(printf '%s\n' "$@" | sort -u)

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
    libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | libgcc_s.so.1 | ld-linux*.so.*) ;;
    *) fail "needs $n" ;;
  esac
done
echo "$lib: $machine, exports $(echo $entry) only, needs: $(echo $needed)"
