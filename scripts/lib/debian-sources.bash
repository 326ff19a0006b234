# Sourced by the scripts that build libraries from Debian's own source
# packages, Debian's patches applied (scripts/windows-deps,
# scripts/portable-deps), into a prefix that a machine builds once per set
# of versions and later runs reuse.
#
# debian_sources CACHE PACKAGE...
#   takes CACHE for the builds alone (a second run waits until the first is
#   done), fetches the newest source of each package that the mirror really
#   serves into CACHE/sources, and sets
#     versions   PACKAGE=VERSION for each
#     key        16 hex digits naming that set and the calling script
# unpack PACKAGE   unpacks it into CACHE/work; prints the folder
debian_sources() {
  cache=$1
  shift
  local apt_dir=$cache/apt
  mkdir -p "$apt_dir/lists/partial" "$cache/sources"
  # One build at a time in the cache: a second run (a re-run of scripts/test
  # while an earlier one's build still goes on) waits here instead of
  # removing the folders the first one is writing.
  exec 9>"$cache/.lock"
  if ! flock -n 9; then
    echo "$(basename "$0"): waiting for another build in $cache" >&2
    flock 9
  fi
  cat >"$apt_dir/sources.list" <<'LIST'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
LIST
  local apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
                  -o "Dir::State::Lists=$apt_dir/lists" -o Debug::NoDropPrivs=1)
  apt-get "${apt_opts[@]}" -q update >/dev/null 2>&1
  versions=()
  local p v got candidates
  for p in "$@"; do
    mapfile -t candidates < <(apt-cache "${apt_opts[@]}" showsrc "$p" | awk '/^Version:/ { print $2 }' |
                              sort -u | sort -r -V)
    got=""
    for v in "${candidates[@]}"; do
      if [[ -n $(find "$cache/sources" -maxdepth 1 -name "${p}_${v#*:}.dsc" -print -quit) ]] ||
         (cd "$cache/sources" && apt-get "${apt_opts[@]}" -q source --download-only "$p=$v" >/dev/null 2>&1); then
        got=$v
        break
      fi
    done
    [[ -n $got ]] || { echo "$(basename "$0"): no source of $p could be fetched" >&2; exit 1; }
    versions+=("$p=$got")
  done
  key=$(printf '%s\n' "${versions[@]}" "$(sha256sum "$0" | cut -c1-16)" | sha256sum | cut -c1-16)
}

unpack() {
  local dsc
  dsc=$(ls "$cache/sources/${1}_"*.dsc | sort -V | tail -n1)
  (cd "$cache/work" && dpkg-source --no-check -x "$dsc" "$1" >/dev/null)
  echo "$cache/work/$1"
}
