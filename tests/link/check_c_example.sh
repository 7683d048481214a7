#!/usr/bin/env bash
# Builds the example of the -dev package the way a vocoder developer does,
# against the packages of a build tree unpacked into a private root (shared
# and static library), and runs it on blocks the plug-in published through
# tambril-host render, in a /dev/shm of its own:
# check_c_example.sh BUILD_DIR DEB_ARCH VERSION TRIPLET TAMBRIL_HOST PLUGIN
# For another architecture, ZQL_EXAMPLE_CC is its cross compiler and
# ZQL_EXAMPLE_RUN runs its programs (qemu-user on that compiler's libraries);
# ZQL_TARGET_RUN runs the build's own tambril-host (the build's emulator).
set -euo pipefail
build=$1 arch=$2 version=$3 triplet=$4 host=$5 plugin=$6
cc=${ZQL_EXAMPLE_CC:-cc}
read -r -a run <<<"${ZQL_EXAMPLE_RUN:-}"
read -r -a target_run <<<"${ZQL_TARGET_RUN:-}"

# The render publishes into /dev/shm: as root, into a private one.
if [ -z "${ZQL_EXAMPLE_PRIVATE_SHM:-}" ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
  export ZQL_EXAMPLE_PRIVATE_SHM=1
  exec unshare -m --propagation private sh -c \
    'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' sh "$0" "$@"
fi

work=$(mktemp -d /tmp/zql-example-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
root=$work/root
for package in libtambril-link2 libtambril-link2-dev; do
  dpkg-deb -x "$work/out/${package}_${version}_${arch}.deb" "$root"
done
libdir=$root/usr/lib/$triplet
example=$root/usr/share/doc/libtambril-link2-dev/examples/tambril-link-example.c

export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$libdir/pkgconfig
# shellcheck disable=SC2046  # pkg-config's words are separate arguments
"$cc" -Wall -Wextra -Werror -o "$work/example" "$example" $(pkg-config --cflags --libs tambril-link2) ||
  fail "cc with pkg-config"
readelf -d "$work/example" | grep -q 'Shared library: \[libtambril-link.so.2\]' ||
  fail "the example does not load libtambril-link.so.2"
# shellcheck disable=SC2046
"$cc" -Wall -Wextra -Werror -o "$work/example-static" "$example" \
  $(pkg-config --cflags tambril-link2) "$libdir/libtambril-link2.a" || fail "cc with the static library"
! readelf -d "$work/example-static" | grep -q libtambril-link || fail "the static example loads the library"

# One second of a stereo sine at half scale, 48 kHz: 94 blocks of 512 frames,
# the last of 384.
python3 - "$work/in.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2); out.setsampwidth(2); out.setframerate(48000)
    frames = (int(16383 * math.sin(2 * math.pi * 220 * i / 48000)) for i in range(48000))
    out.writeframes(b"".join(struct.pack("<hh", s, s) for s in frames))
EOF
"${target_run[@]}" "$host" render "$plugin" "$work/in.wav" "$work/out.wav" --set bus="Bus 3" >"$work/render.log" 2>&1 ||
  { cat "$work/render.log" >&2; fail "render"; }

for program in example example-static; do
  output=$(LD_LIBRARY_PATH=$libdir "${run[@]}" "$work/$program" 3 2) || fail "$program: $output"
  lines=$(grep -c '^bus 3: write 94, 384 frames, peak 0\.[0-9]*[1-9][0-9]*, .*, lost 0$' <<<"$output" || true)
  [ "$lines" = 2 ] || fail "$program printed:"$'\n'"$output"
  output=$(LD_LIBRARY_PATH=$libdir "${run[@]}" "$work/$program" 1 1)
  [ "$output" = "bus 1: nothing published" ] || fail "$program on an empty bus: $output"
done
status=0
output=$(LD_LIBRARY_PATH=$libdir "${run[@]}" "$work/example" 1 1 "$work/in.wav" 2>&1) || status=$?
[ "$status" = 1 ] && [ "$output" = "cannot read the region: too-small" ] ||
  fail "the example on a WAV file: $status $output"
echo "ok: the example of libtambril-link2-dev, shared and static:"
LD_LIBRARY_PATH=$libdir "${run[@]}" "$work/example" 3 1 | sed 's/^/  /'
