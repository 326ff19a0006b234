#!/usr/bin/env bash
# Checks the Debian package as a user's system would take it: its fields and
# worked-out dependencies, lintian, the files it installs (menu entry, icons
# at every size, software-centre metadata, man page, copyright), apt's view
# of installing it here, and the program unpacked from it: --version, then a
# few frames in an offscreen window with a temporary home.
#   test_deb.sh DEB VERSION
set -euo pipefail
deb=$(realpath "$1")
version=$2
work=$(mktemp -d)
installed=""
cleanup() {
  [[ -n $installed ]] && DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vorlamix >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in dpkg-deb lintian desktop-file-validate appstreamcli identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test installs it)"
done

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == vorlamix ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libsdl2-2.0-0 libcurl4 libfreetype6 libpng16-16 libvorbisfile3; do
  [[ ", $depends" == *", $library "* ]] || fail "Depends does not name $library"
done
[[ $depends == *libjpeg* ]] || fail "Depends does not name a libjpeg"

# Errors fail the test; warnings are printed for the reader.
root_flag=()
(($(id -u) == 0)) && root_flag=(--allow-root)
lintian "${root_flag[@]}" --fail-on error --display-level '>=info' "$deb" || fail "lintian reports errors"

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
[[ -x $root/usr/bin/vorlamix ]] || fail "no usr/bin/vorlamix"
desktop-file-validate "$share/applications/vorlamix.desktop" || fail "the menu entry does not validate"
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/vorlamix.png
  [[ $(identify -format '%wx%h' "$icon") == "${size}x${size}" ]] || fail "$icon is not $size px"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/vorlamix.svg" || fail "no scalable icon"
metainfo=("$share"/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || fail "no AppStream metadata"
appstreamcli validate --no-net --pedantic "${metainfo[0]}" || fail "the AppStream metadata does not validate"
grep -q "<release version=\"$version\"" "${metainfo[0]}" || fail "the metadata's newest release is not $version"
grep -q '<launchable type="desktop-id">vorlamix.desktop</launchable>' "${metainfo[0]}" || fail "no launchable"
man=$(zcat "$share/man/man1/vorlamix.1.gz") # whole first: grep -q would end zcat early (SIGPIPE)
grep -q -- 'steam\\-path' <<<"$man" || fail "the man page does not list --steam-path"
grep -q '^License: OFL-1.1' "$share/doc/vorlamix/copyright" || fail "the copyright file lacks the font licence"

# apt would install it here: every dependency can be met.
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt"; fail "apt cannot install it"; }
grep -q '^Inst vorlamix ' "$work/apt.txt" || { cat "$work/apt.txt"; fail "apt would not install vorlamix"; }

said=$("$root/usr/bin/vorlamix" --version)
[[ $said == "Vorlamix $version" ]] || fail "the packaged program says '$said' to --version"
mkdir -p "$work/home" "$work/Steam/steamapps"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache TMPDIR=$work \
  SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  timeout 60 "$root/usr/bin/vorlamix" --steam-path "$work/Steam" --offline --frames 5 --screenshot "$work/shot.png" \
  >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; fail "the packaged program did not run 5 frames"; }
[[ $(identify -format '%wx%h' "$work/shot.png") == 800x600 ]] || fail "the packaged program drew no 800 x 600 frame"
# In CI (a throw-away machine, as root) the package is installed for real,
# run from /usr/bin and purged again.
if [[ ${CI:-} == true ]] && (($(id -u) == 0)); then
  if dpkg-query -W -f='${Status}' vorlamix 2>/dev/null | grep -q 'ok installed'; then
    fail "a vorlamix package is installed already: this test would replace it"
  fi
  installed=yes
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.txt" 2>&1 ||
    { cat "$work/apt.txt"; fail "apt-get install failed"; }
  said=$(/usr/bin/vorlamix --version)
  dpkg -L vorlamix | grep -q '^/usr/share/icons/hicolor/48x48/apps/vorlamix.png$' || fail "dpkg does not list the 48 px icon"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vorlamix >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt"; fail "apt-get purge failed"; }
  installed=""
  [[ $said == "Vorlamix $version" ]] || fail "the installed program says '$said' to --version"
  [[ ! -e /usr/bin/vorlamix && ! -e /usr/share/doc/vorlamix ]] || fail "the purge left files behind"
  echo "installed with apt-get, ran /usr/bin/vorlamix --version, purged"
fi
echo "PASS: $(basename "$deb"): $(stat -c %s "$deb") bytes, lintian without errors, installed files valid, runs"
