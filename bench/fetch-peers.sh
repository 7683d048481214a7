#!/usr/bin/env bash
# The peers the instruction counts compare with, as Debian 12 ships them for
# each architecture, and the C and C++ runtime they run on: downloaded with
# a private apt configuration (as scripts/sysroot.sh) and unpacked into
# build/bench-peers/<arch>/root, never installed. Every run counts in that
# root, ours included, so that all plug-ins go through the same loader.
#
#   bench/fetch-peers.sh [ARCH...]     ARCH: x86_64 aarch64 armhf (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

suite=bookworm
packages=(libc6 libgcc-s1 libstdc++6 dpf-plugins-lv2 x42-plugins mda-lv2)
keyrings=(/usr/share/keyrings/debian-archive-$suite-automatic.gpg
          /usr/share/keyrings/debian-archive-$suite-stable.gpg)
top=$PWD/build/bench-peers
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(x86_64 aarch64 armhf)

uri=$({ grep -hs -A3 '^Types:.*\bdeb\b' /etc/apt/sources.list.d/*.sources |
          awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}';
        awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; break}}' \
          /etc/apt/sources.list 2>/dev/null; } | grep -E '/debian/?$' | head -n 1 || true)
[ -n "$uri" ] || { echo "peers: no Debian archive in this machine's apt sources" >&2; exit 1; }
uri=${uri%/}

want="$suite ${packages[*]}"
for arch in "${arches[@]}"; do
  case $arch in
    x86_64) debarch=amd64 ;; aarch64) debarch=arm64 ;; armhf) debarch=armhf ;;
    *) echo "peers: unknown architecture $arch" >&2; exit 1 ;;
  esac
  root=$top/$arch/root
  [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$want" ] && continue
  apt_dir=$top/$arch/apt
  rm -rf "$apt_dir" "$root"
  mkdir -p "$apt_dir"/{lists/partial,archives/partial,sources.d,prefs.d,debs} "$root"
  : >"$apt_dir/status"
  echo "deb [arch=$debarch signed-by=$(IFS=,; echo "${keyrings[*]}")] $uri $suite main" \
    >"$apt_dir/sources.list"
  apt=(apt-get -q
    -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.d"
    -o "Dir::Etc::Preferences=$apt_dir/preferences" -o "Dir::Etc::PreferencesParts=$apt_dir/prefs.d"
    -o "Dir::State=$apt_dir" -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::State::status=$apt_dir/status"
    -o "Dir::Cache=$apt_dir" -o "Dir::Cache::archives=$apt_dir/archives"
    -o APT::Sandbox::User=root)
  echo "peers: Debian 12 packages for $debarch into build/bench-peers/$arch/root"
  if ! "${apt[@]}" update >"$apt_dir/apt.log" 2>&1 ||
     ! (cd "$apt_dir/debs" && "${apt[@]}" download "${packages[@]}") >>"$apt_dir/apt.log" 2>&1; then
    cat "$apt_dir/apt.log" >&2
    echo "peers: cannot fetch the $debarch packages" >&2
    exit 1
  fi
  for deb in "$apt_dir"/debs/*.deb; do dpkg -x "$deb" "$root"; done
  # Absolute links point into the root, not at this machine.
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    case $target in
      /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link" ;;
    esac
  done < <(find "$root" -type l -print0)
  rm -rf "$apt_dir"
  echo "$want" >"$root/.complete"
done
