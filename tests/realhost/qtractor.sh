#!/usr/bin/env bash
# Real-host test in Qtractor: its plug-in scanner on each architecture's
# builds in dist/ (Debian's arm64 and armhf scanners under qemu-user), then
# sessions with the x86_64 VST 2.4, LV2 and CLAP editions on a private JACK
# server on the dummy driver, with Qt drawing off screen.
#
#   tests/realhost/qtractor.sh   after the three builds and the x86_64 one of
#                                realhost-linkread and realhost-alsa-seq
#                                (make build does all of it)
#
# Installs Qtractor and JACK through scripts/setup.sh. The ARM Qtractors and
# the libraries they need are extracted into build/realhost/ (not installed
# for the machine) once per Qtractor version. Qtractor will not start its
# engine without the ALSA sequencer: where the machine has none (no
# /dev/snd/seq), the stand-in is preloaded. Outside CI, a machine that cannot
# get a Qtractor skips what needs it; under CI=true that fails the run.
#
# Overrides: REALHOST_DIST, REALHOST_LINKREAD, REALHOST_CACHE as for run.sh;
# REALHOST_ALSA_SEQ (the stand-in library).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dist=${REALHOST_DIST:-$repo/dist}
linkread=${REALHOST_LINKREAD:-$repo/build/x86_64/tests/realhost/realhost-linkread}
stand_in=${REALHOST_ALSA_SEQ:-$repo/build/x86_64/tests/realhost/librealhost-alsa-seq.so}
cache=${REALHOST_CACHE:-$repo/build/realhost}
suite=qtractor

unavailable() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAIL $suite: $1" >&2
    echo "$suite: 0 passed, 1 failed"
    exit 1
  fi
  echo "$suite: SKIPPED: $1"
  exit 0
}

fail() {
  echo "FAIL $suite: $1" >&2
  echo "$suite: 0 passed, 1 failed"
  exit 1
}

"$repo/scripts/setup.sh" qtractor jackd2 ||
  unavailable "Qtractor and JACK (Debian packages qtractor, jackd2) cannot be installed"
for program in qtractor jackd jack_lsp jack_transport jack_rec; do
  command -v "$program" >/dev/null || unavailable "no $program after installing qtractor and jackd2"
done
[ -x "$linkread" ] || fail "no region reader at $linkread (cmake --build --preset x86_64 --target realhost-linkread)"
[ -e /dev/snd/seq ] && stand_in=
[ -z "$stand_in" ] || [ -f "$stand_in" ] ||
  fail "no ALSA sequencer stand-in at $stand_in (cmake --build --preset x86_64 --target realhost-alsa-seq)"

# shellcheck source=debian-root.sh
. "$here/debian-root.sh"

scanner_args=()
for arm in "aarch64 arm64 qemu-aarch64" "armhf armhf qemu-arm"; do
  read -r arch debarch qemu <<<"$arm"
  if ! command -v "$qemu" >/dev/null; then
    scanner_args+=(--unavailable "$arch" "no $qemu (Debian package qemu-user)")
  # The scanner needs only the C++ runtime and Qt's core library.
  elif fetch_debian_root qtractor "$debarch" "$cache/qtractor-$debarch" libqt6core6; then
    scanner_args+=(--scanner "$arch" "$cache/qtractor-$debarch/root")
  else
    scanner_args+=(--unavailable "$arch" "Debian's $debarch Qtractor cannot be downloaded")
  fi
done

in_private_namespace python3 -B "$here/qtractor.py" --dist "$dist" --linkread "$linkread" \
  --stand-in "$stand_in" --private-shm --tmpfs /dev/shm "${scanner_args[@]}" "$@"
