# Sourced by the real-host runners.
#
# fetch_debian_root PACKAGE DEBARCH DIR [LIBRARY...]
# Debian's PACKAGE for another architecture, the version installed here, with
# its whole dependency closure, extracted into DIR/root; given LIBRARY
# packages, PACKAGE alone with their closure instead (for one program of a
# package that needs less than the package). apt reads the
# machine's own sources but keeps its state (lists, cache, an empty dpkg
# status) in DIR: nothing is installed and the machine's architectures stay
# as they are. Once complete, DIR/root is reused until the version changes.
fetch_debian_root() {
  local name=$1 debarch=$2 dir=$3
  shift 3
  local libraries=("$@") root=$dir/root start=$SECONDS package stamp
  package="$name=$(dpkg-query -W -f='${Version}' "$name")"
  stamp="$package with its dependencies"
  [ ${#libraries[@]} -eq 0 ] || stamp="$package with ${libraries[*]}"
  [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$stamp" ] && return 0
  rm -rf "$dir"
  mkdir -p "$dir/state/lists/partial" "$dir/archives/partial" "$root/etc"
  : >"$dir/state/status"
  local apt=(apt-get -q -y -o "APT::Architecture=$debarch" -o "APT::Architectures::=$debarch"
    -o "Dir::State=$dir/state" -o "Dir::State::Lists=$dir/state/lists"
    -o "Dir::State::status=$dir/state/status" -o "Dir::Cache=$dir"
    -o "Dir::Cache::archives=$dir/archives" -o APT::Sandbox::User=root)
  echo "fetching Debian's $debarch $name ($stamp)"
  "${apt[@]}" update >"$dir/apt.log" 2>&1 || { tail -20 "$dir/apt.log" >&2; return 1; }
  if [ ${#libraries[@]} -eq 0 ]; then
    "${apt[@]}" install --download-only --no-install-recommends "$package" >>"$dir/apt.log" 2>&1
  else
    "${apt[@]}" install --download-only --no-install-recommends "${libraries[@]}" \
      >>"$dir/apt.log" 2>&1 &&
      (cd "$dir/archives" && "${apt[@]}" download "$package") >>"$dir/apt.log" 2>&1
  fi || { tail -20 "$dir/apt.log" >&2; return 1; }
  local debs=("$dir"/archives/*.deb) deb bytes
  bytes=$(du -cb "${debs[@]}" | tail -n 1 | cut -f1)
  for deb in "${debs[@]}"; do dpkg -x "$deb" "$root" || return 1; done
  # Under qemu -L the loader reads this one, not the machine's cache.
  : >"$root/etc/ld.so.cache"
  rm -rf "$dir/state" "$dir/archives" "$dir"/*.bin
  echo "$debarch $name: ${#debs[@]} packages, $((bytes / 1000000)) MB downloaded," \
    "$(du -sm "$root" | cut -f1) MB extracted, set up in $((SECONDS - start)) s"
  echo "$stamp" >"$root/.complete"
}

# in_private_namespace COMMAND...
# Runs COMMAND in a mount namespace with its own /dev/shm, so that the region
# file of the run is seen by nothing else on the machine. Prints a failed
# summary line for SUITE (set by the caller) when it cannot.
in_private_namespace() {
  local namespace=(unshare -m --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)
  if ! "${namespace[@]}" true 2>/dev/null; then
    echo "FAIL $suite: cannot make a mount namespace (${namespace[*]})" >&2
    echo "$suite: 0 passed, 1 failed"
    return 1
  fi
  exec "${namespace[@]}" env REALHOST_SUITE="$suite" sh -c '
    mount -t tmpfs -o mode=1777 tmpfs /dev/shm || {
      echo "FAIL $REALHOST_SUITE: cannot mount a private /dev/shm"
      echo "$REALHOST_SUITE: 0 passed, 1 failed"
      exit 1
    }
    exec "$@"' "$suite" "$@"
}
