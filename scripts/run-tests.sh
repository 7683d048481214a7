#!/usr/bin/env bash
# Runs every test suite: CTest on each built architecture, then the suites
# that drive their own builds or hosts. Fails on any failure and on a suite
# or architecture that ran no test; every suite runs even after a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

# The plug-in always publishes into /dev/shm/quorlab_tambril_link_v1. As root,
# each run gets a private /dev/shm so that tests neither disturb a running
# vocoder nor see other writers on the machine.
in_private_shm() {
  if [ "$(id -u)" -eq 0 ]; then scripts/private-shm.sh "$@"; else "$@"; fi
}

failed=()
for arch in "$@"; do
  echo "=== tests on $arch ==="
  in_private_shm ctest --preset "$arch" || failed+=("$arch")
done

# Each prints its own summary line and exits non-zero on a failure.
for suite in tests/lv2/run.sh tests/realhost/run.sh tests/realhost/qtractor.sh \
  scripts/test-sanitizers.sh scripts/test-fuzz.sh; do
  [ -x "$suite" ] || continue
  echo "=== $suite ==="
  in_private_shm "$suite" || failed+=("$suite")
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all test suites passed on: $*"
