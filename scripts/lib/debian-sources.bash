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
      if fetched_whole "$p" "${v#*:}" ||
         (cd "$cache/sources" && apt-get "${apt_opts[@]}" -q source --download-only "$p=$v" >/dev/null 2>&1) ||
         upstream_part_only "$p" "${v#*:}"; then
        got=$v
        break
      fi
    done
    [[ -n $got ]] || { echo "$(basename "$0"): no source of $p could be fetched" >&2; exit 1; }
    versions+=("$p=$got")
  done
  key=$(printf '%s\n' "${versions[@]}" "$(sha256sum "$0" | cut -c1-16)" | sha256sum | cut -c1-16)
}

# fetched_whole PACKAGE VERSION: whether an earlier run fetched that source's
# .dsc and every file it names.
fetched_whole() {
  local dsc=$cache/sources/${1}_$2.dsc file
  [[ -f $dsc ]] || return 1
  for file in $(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dsc"); do
    [[ -f $cache/sources/$file ]] || return 1
  done
}

# upstream_part_only PACKAGE VERSION: whether the mirror served that source's
# .dsc and its upstream tarball, whose SHA-256 the .dsc names, but not its
# Debian part (the mirror lacks some of those: libthai 0.1.29-1's); unpack
# then takes the upstream source as it is, without Debian's patches.
upstream_part_only() {
  local dsc=$cache/sources/${1}_$2.dsc orig sum
  [[ -f $dsc ]] || return 1
  orig=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && $3 ~ /\.orig\.tar\./ { print $3 }' "$dsc")
  sum=$(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && $3 ~ /\.orig\.tar\./ { print $1 }' "$dsc")
  [[ -n $orig && -f $cache/sources/$orig ]] || return 1
  [[ $(sha256sum "$cache/sources/$orig" | cut -d' ' -f1) == "$sum" ]] || return 1
  echo "$(basename "$0"): $1 $2: the mirror serves its upstream source alone, taken without Debian's patches" >&2
}

unpack() {
  local dsc orig
  dsc=$(ls "$cache/sources/${1}_"*.dsc | sort -V | tail -n1)
  if ! (cd "$cache/work" && dpkg-source --no-check -x "$dsc" "$1" >/dev/null 2>&1); then
    orig=$(ls "$cache/sources/${1}_"*.orig.tar.* | sort -V | tail -n1)
    rm -rf "${cache:?}/work/$1"
    mkdir -p "$cache/work/$1"
    tar -xf "$orig" -C "$cache/work/$1" --strip-components=1
  fi
  echo "$cache/work/$1"
}
