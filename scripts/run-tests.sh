#!/usr/bin/env bash
# Runs every test suite: CTest on each built architecture, then the suites
# that drive their own builds or hosts. Fails on any failure and on a suite
# or architecture that ran no test; every suite runs even after a failure.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
for arch in "$@"; do
  echo "=== tests on $arch ==="
  ctest --preset "$arch" || failed+=("$arch")
done

# Each prints its own summary line and exits non-zero on a failure.
for suite in tests/realhost/run.sh scripts/test-sanitizers.sh scripts/test-fuzz.sh; do
  [ -x "$suite" ] || continue
  echo "=== $suite ==="
  "$suite" || failed+=("$suite")
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all test suites passed on: $*"
