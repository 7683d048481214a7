#!/usr/bin/env bash
# Makes the old-C-library sysroots the three builds link against: Debian 11
# ("bullseye", glibc 2.31) packages of each architecture, extracted into
# build/sysroot/<arch>. apt runs on a private configuration under
# build/sysroot/apt/ (own sources, lists, cache and an empty status), with the
# bullseye archive keys; the machine's apt setup stays as it is. A sysroot
# that is complete for the current package list is left alone.
#
#   scripts/sysroot.sh [ARCH...]     ARCH: x86_64 aarch64 armhf (default: all)
#
# ZQL_ROOT_SUITE, ZQL_ROOT_PACKAGES (separated by spaces) and ZQL_ROOT_DIR
# (below the repository) make other roots the same way, for example the
# benchmark's peers (bench/fetch-peers.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

suite=${ZQL_ROOT_SUITE:-bullseye}
# The C library and what the builds and tests load: the unwinder (libgcc_s),
# and libsndfile with its codecs for the tools' WAV tests.
packages=(
  libc6 libc6-dev linux-libc-dev libcrypt1 libcrypt-dev libgcc-s1
  libsndfile1 libflac8 libogg0 libopus0 libvorbis0a libvorbisenc2
)
[ -z "${ZQL_ROOT_PACKAGES:-}" ] || read -ra packages <<<"$ZQL_ROOT_PACKAGES"
keyrings=(/usr/share/keyrings/debian-archive-$suite-automatic.gpg
          /usr/share/keyrings/debian-archive-$suite-stable.gpg)

dir=${ZQL_ROOT_DIR:-build/sysroot}
top=$PWD/$dir
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(x86_64 aarch64 armhf)

debian_arch() {
  case $1 in
    x86_64) echo amd64 ;; aarch64) echo arm64 ;; armhf) echo armhf ;;
    *) echo "sysroot: unknown architecture $1" >&2; return 1 ;;
  esac
}

# The Debian archive this machine's apt uses (not its security archive).
archive_uri() {
  local uri
  uri=$({ grep -hs -A3 '^Types:.*\bdeb\b' /etc/apt/sources.list.d/*.sources |
            awk '/^URIs:/ {for (i = 2; i <= NF; i++) print $i}';
          awk '$1 == "deb" {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; break}}' \
            /etc/apt/sources.list 2>/dev/null; } |
        grep -E '/debian/?$' | head -n 1)
  [ -n "$uri" ] || { echo "sysroot: no Debian archive in this machine's apt sources" >&2; return 1; }
  echo "${uri%/}"
}

# Absolute links inside the sysroot point into the sysroot, not at this machine.
relink_absolute() {
  local root=$1 link target
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    case $target in
      /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$target")" "$link" ;;
    esac
  done < <(find "$root" -type l -print0)
}

want="$suite ${packages[*]}"
todo=()
for arch in "${arches[@]}"; do
  debian_arch "$arch" >/dev/null
  stamp=$top/$arch/.complete
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] || todo+=("$arch")
done
[ ${#todo[@]} -eq 0 ] && exit 0

for keyring in "${keyrings[@]}"; do
  [ -f "$keyring" ] || { echo "sysroot: missing $keyring (package debian-archive-keyring)" >&2; exit 1; }
done
uri=$(archive_uri)

for arch in "${todo[@]}"; do
  debarch=$(debian_arch "$arch")
  apt_dir=$top/apt/$debarch
  root=$top/$arch
  rm -rf "$apt_dir" "$root"
  mkdir -p "$apt_dir"/{lists/partial,archives/partial,sources.d,prefs.d,debs} "$root"
  : >"$apt_dir/status"
  echo "deb [arch=$debarch signed-by=$(IFS=,; echo "${keyrings[*]}")] $uri $suite main" >"$apt_dir/sources.list"
  apt=(apt-get -q
    -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.d"
    -o "Dir::Etc::Preferences=$apt_dir/preferences" -o "Dir::Etc::PreferencesParts=$apt_dir/prefs.d"
    -o "Dir::State=$apt_dir" -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::State::status=$apt_dir/status"
    -o "Dir::Cache=$apt_dir" -o "Dir::Cache::archives=$apt_dir/archives"
    -o APT::Sandbox::User=root)
  echo "sysroot: Debian $suite packages for $debarch into $dir/$arch"
  log=$apt_dir/apt.log
  if ! "${apt[@]}" update >"$log" 2>&1 ||
     ! (cd "$apt_dir/debs" && "${apt[@]}" download "${packages[@]}") >>"$log" 2>&1; then
    cat "$log" >&2
    echo "sysroot: cannot fetch the $debarch packages" >&2
    exit 1
  fi
  for deb in "$apt_dir"/debs/*.deb; do
    dpkg -x "$deb" "$root"
  done
  relink_absolute "$root"
  rm -rf "$apt_dir/debs" "$apt_dir/archives" "$apt_dir/lists" "$apt_dir"/*.bin
  echo "$want" >"$root/.complete"
done
