#!/usr/bin/env bash
# Runs a command with an empty /dev/shm of its own, so that the plug-in's
# region neither disturbs a running vocoder nor stays behind: as root in a
# private mount namespace, as another user in a user namespace where the
# system allows one, else in the machine's /dev/shm.
#   private-shm.sh COMMAND [ARG...]
set -u
if [ "$(id -u)" -eq 0 ]; then flags=(-m); else flags=(-r -m); fi
mount_shm='mount -t tmpfs -o mode=1777 tmpfs /dev/shm'
if command -v unshare >/dev/null &&
   unshare "${flags[@]}" --propagation private sh -c "$mount_shm" 2>/dev/null; then
  exec unshare "${flags[@]}" --propagation private sh -c "$mount_shm"' && exec "$@"' sh "$@"
fi
exec "$@"
