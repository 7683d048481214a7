#!/usr/bin/env bash
# The LV2 bundles with Debian's LV2 tools, on this machine:
#   1. lv2_validate on each architecture's bundle (the schemas of lv2-dev);
#   2. the lilv black-box test (lilvhost/, its own CMake project, built with
#      this machine's compiler and libraries) on the x86_64 bundle;
#   3. lv2info and lv2apply on the x86_64 bundle: a WAV file rendered through
#      it, the output and the region checked.
#
#   tests/lv2/run.sh     after the three builds (make build)
#
# Overrides: LV2_DIST (folder with {x86_64,aarch64,armhf}/), LV2_BUILD (the
# lilv test's build folder). Prints "lv2: N passed, N failed".
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
dist=${LV2_DIST:-$repo/dist}
build=${LV2_BUILD:-$repo/build/lv2-lilvhost}
jobs=${LV2_JOBS:-6}

"$repo/scripts/setup.sh" || { echo "lv2: 0 passed, 1 failed"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok   $1"; }
fail() {
  failed=$((failed + 1))
  echo "FAIL $1"
  [ -f "$2" ] && tail -n 25 "$2" | sed 's/^/     | /'
}

# 1. The documents of every bundle against the LV2 schemas of lv2-dev.
for arch in x86_64 aarch64 armhf; do
  bundle=$dist/$arch/tambril-send.lv2
  log=$work/validate-$arch.log
  if [ ! -f "$bundle/manifest.ttl" ]; then
    fail "lv2_validate $arch: no bundle at $bundle" /dev/null
    continue
  fi
  lv2_validate "$bundle"/*.ttl >"$log" 2>&1
  rc=$?
  warnings=$(grep -c '^warning' "$log")
  if [ $rc -eq 0 ] && grep -q '^Found 0 errors' "$log" && [ "$warnings" -eq 0 ]; then
    pass "lv2_validate $arch: $(grep -o 'Found 0 errors.*' "$log")"
  else
    fail "lv2_validate $arch: exit $rc, $warnings warnings" "$log"
  fi
done

# The x86_64 bundle alone on LV2_PATH, with the LV2 vocabularies of lv2-dev beside it.
mkdir -p "$work/lv2"
ln -s "$dist/x86_64/tambril-send.lv2" "$work/lv2/"
export LV2_PATH=$work/lv2:/usr/lib/lv2

# 2. lilv, as LV2 hosts use it.
log=$work/lilvhost.log
if cmake -S "$here/lilvhost" -B "$build" -G Ninja -DZQL_WERROR="${ZQL_WERROR:-OFF}" >"$log" 2>&1 &&
  cmake --build "$build" -j "$jobs" >>"$log" 2>&1; then
  if "$build/lilv_host_tests" "$dist/x86_64/carrier_send.so" >"$log" 2>&1; then
    pass "lilv black-box test: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$log")"
  else
    fail "lilv black-box test" "$log"
  fi
else
  fail "lilv black-box test: build" "$log"
fi

# 3. Debian's command-line hosts.
log=$work/lv2tools.log
if python3 "$here/lv2tools.py" --work "$work" >"$log" 2>&1; then
  cat "$log"
  pass "lv2info and lv2apply"
else
  fail "lv2info and lv2apply" "$log"
fi

echo "lv2: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
