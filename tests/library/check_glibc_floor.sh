#!/usr/bin/env bash
# Fails unless every given ELF file needs C library symbol versions up to
# FLOOR only (default 2.31, Debian 11), so that it loads on that C library
# and every newer one.
#
#   check_glibc_floor.sh [--floor X.Y] FILE...
set -euo pipefail
floor=2.31
if [ "${1:-}" = "--floor" ]; then floor=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: check_glibc_floor.sh [--floor X.Y] FILE..." >&2; exit 2; }

status=0
for file in "$@"; do
  versions=$(readelf -V -W "$file" | sed -n 's/.*Name: GLIBC_\([0-9.]*\) .*/\1/p' | sort -Vu)
  [ -n "$versions" ] || { echo "FAIL: $file: no C library versions found" >&2; status=1; continue; }
  newest=$(printf '%s\n' $versions | tail -n 1)
  if [ "$(printf '%s\n%s\n' "$floor" "$newest" | sort -V | tail -n 1)" != "$floor" ]; then
    echo "FAIL: $file needs GLIBC_$newest, newer than $floor:" \
      "$(printf '%s\n' $versions | awk -v f="$floor" 'BEGIN {split(f, b, ".")}
          {split($0, a, "."); if (a[1] > b[1] || (a[1] == b[1] && a[2] + 0 > b[2] + 0)) printf "GLIBC_%s ", $0}')" >&2
    status=1
  else
    echo "$file: newest C library version GLIBC_$newest (floor $floor)"
  fi
done
exit $status
