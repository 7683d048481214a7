#!/usr/bin/env bash
# Runs a command in an empty /dev/shm of its own and fails when the command
# fails or leaves anything there (a shared-memory region, say). The private
# mount needs root; without it the check is skipped (exit 77).
#   check_shm_untouched.sh COMMAND [ARG...]
set -uo pipefail
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "SKIP: a private /dev/shm needs root and unshare"
  exit 77
fi
unshare -m --propagation private sh -c '
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm || exit 77
  "$@" >/dev/null || { echo "FAIL: the command failed: $*"; exit 1; }
  left=$(ls -A /dev/shm)
  if [ -n "$left" ]; then echo "FAIL: left in /dev/shm: $left"; exit 1; fi
  echo "OK: /dev/shm is as empty as before"' sh "$@"
