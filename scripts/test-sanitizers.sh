#!/usr/bin/env bash
# Builds and tests the sanitizer presets on x86_64: asan (AddressSanitizer
# and UndefinedBehaviorSanitizer, leak checking on) over every native suite,
# tsan (ThreadSanitizer) over the concurrency tests. Fails on any failed test
# and on any sanitizer report in the tests' output; prints the faults the
# fault suites tried and what the stress test did.
set -uo pipefail
cd "$(dirname "$0")/.."

# GCC's sanitizer runtimes come with g++, one of the base packages.
scripts/setup.sh || exit 1

presets=(asan tsan)
report_pattern='^==[0-9]+==ERROR: |^WARNING: ThreadSanitizer|^SUMMARY: [A-Za-z]+Sanitizer|runtime error: '

failed=()
summary=()
for preset in "${presets[@]}"; do
  echo "=== $preset: build ==="
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
    failed+=("$preset (build)")
    continue
  fi
  echo "=== $preset: tests ==="
  log="build/$preset/Testing/Temporary/LastTest.log"
  rm -f "$log"
  if ! ctest --preset "$preset"; then failed+=("$preset (tests)"); fi
  if [ ! -s "$log" ]; then
    failed+=("$preset (no test log)")
    continue
  fi
  # A report fails the run even where the test that caused it did not.
  if grep -E "$report_pattern" "$log" >/dev/null; then
    echo "--- sanitizer reports ($preset) ---"
    grep -E "$report_pattern" "$log" | sort | uniq -c
    failed+=("$preset (sanitizer reports)")
  fi
  faults=$(grep -E '^faults tried: [0-9]+, skipped: [0-9]+' "$log" |
    awk '{tried += $3; skipped += $5} END {printf "%d tried, %d skipped", tried, skipped}')
  summary+=("$preset: faults $faults")
  while IFS= read -r line; do summary+=("$preset: $line"); done < <(grep -E '^stress: ' "$log")
  while IFS= read -r line; do summary+=("$preset: $line"); done < <(grep -E '^skipped: ' "$log")
done

echo "=== sanitizer summary ==="
for line in "${summary[@]}"; do echo "$line"; done
if [ ${#failed[@]} -ne 0 ]; then
  echo "sanitizer runs FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "sanitizer runs passed: ${presets[*]}, no reports"
