#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need (as root it runs
# apt-get; otherwise it prints the one line to run and fails), then makes the
# old-C-library sysroots the builds link against (scripts/sysroot.sh).
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config python3
  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
  binutils-aarch64-linux-gnu binutils-arm-linux-gnueabihf
  qemu-user googletest
  dpf-plugins-vst
  libsndfile1-dev debian-archive-keyring
  lv2-dev sordi lilv-utils liblilv-dev
  lintian
)
# Extra packages a caller needs (for example: scripts/setup.sh clang valgrind).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exec "$(dirname "$0")/sysroot.sh"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
exec "$(dirname "$0")/sysroot.sh"
