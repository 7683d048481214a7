#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan (the fuzz preset)
# and runs each for FUZZ_SECONDS (default 60), FUZZ_JOBS at a time (default
# half the cores, at least 2), each on a copy of its committed seed corpus.
# Prints the executions of every target; fails on any finding (a crash, a
# sanitizer report, a broken invariant, a leak, a time-out or running out of
# memory), whose input is kept under the build tree's findings/ folder.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$((cores / 2 > 2 ? cores / 2 : 2))}
build=build/fuzz  # the fuzz preset's tree
targets=(fuzz_chunk fuzz_parameter_text fuzz_set_values fuzz_events fuzz_mpe fuzz_dispatcher
  fuzz_lv2_transport fuzz_vst3_state fuzz_clap)

scripts/setup.sh clang libclang-rt-14-dev || exit 1
cmake --preset fuzz >/dev/null || exit 1
if ! cmake --build --preset fuzz >"$build/fuzz-build.log" 2>&1; then
  cat "$build/fuzz-build.log" >&2
  echo "fuzz: the targets did not build" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/findings"

# One target: its corpus copy, its own TMPDIR (the carrier's region file goes
# in a private folder there), a log.
run_target() {
  local t=$1 dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"
  TMPDIR="$dir/tmp" UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/artifacts/" "$dir/corpus" \
    >"$dir/log" 2>&1
  echo $? >"$dir/rc"
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for t in "${targets[@]}"; do
  dir="$work/$t"
  rc=$(cat "$dir/rc" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  artifacts=$(find "$dir/artifacts" -type f | wc -l)
  if [ "$rc" -eq 0 ] && [ "$artifacts" -eq 0 ] && [ -n "$runs" ]; then
    echo "fuzz: $t: ${runs} executions, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz: $t: FINDING (exit $rc, ${runs:-?} executions)" >&2
    grep -E -m 20 -A 12 'ERROR|invariant broken|runtime error' "$dir/log" >&2 || tail -n 30 "$dir/log" >&2
    mkdir -p "$findings/$t"
    cp "$dir"/artifacts/* "$findings/$t/" 2>/dev/null && echo "fuzz: input kept in $findings/$t" >&2
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
