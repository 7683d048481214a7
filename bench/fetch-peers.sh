#!/usr/bin/env bash
# The peers the instruction counts compare with, as Debian 12 ships them for
# each architecture, and the C and C++ runtime they run on: downloaded and
# unpacked into build/bench-peers/<arch> as the sysroots are, never
# installed. Every count runs in that root, ours included, so that all
# plug-ins go through the same loader.
#
#   bench/fetch-peers.sh [ARCH...]     ARCH: x86_64 aarch64 armhf (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
ZQL_ROOT_SUITE=bookworm ZQL_ROOT_DIR=build/bench-peers \
  ZQL_ROOT_PACKAGES="libc6 libgcc-s1 libstdc++6 dpf-plugins-lv2 x42-plugins mda-lv2" \
  exec scripts/sysroot.sh "$@"
