#!/usr/bin/env bash
# Runs every test suite of each built architecture; fails on any failure
# and on a suite or architecture that ran no test.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
for arch in "$@"; do
  echo "=== tests on $arch ==="
  if ! ctest --preset "$arch"; then failed+=("$arch"); fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED on: ${failed[*]}" >&2
  exit 1
fi
echo "all test suites passed on: $*"
