#!/usr/bin/env bash
# The portable folder as a player meets it, on a bare Debian 12 made by
# debootstrap --variant=minbase (none of SDL, FreeType, HarfBuzz, fontconfig,
# libpng, libjpeg, vorbis or curl there): unpacked into a home folder and run
# as that user (chroot), it finds every library in its own lib/, scans a
# Steam folder and draws the strip from Steam's picture cache (offscreen
# video driver), and asks a local HTTPS store with a test CA placed where
# Debian/SteamOS and then Fedora keep their bundle. A CA that did not sign the
# store gets no answer from it, and with no CA at all the store is left out
# and the window says so. Every run has LD_LIBRARY_PATH pointing at broken
# copies of the libraries the folder carries: they must not be taken.
# The bare system is made once per machine and kept as a tar in the cache.
# Needs root (debootstrap, chroot): asks sudo when not run as root.
#   tests/package/test_portable.sh ARCHIVE VERSION
#   tests/package/test_portable.sh --prepare     (only makes the bare system)
set -euo pipefail
[[ $(id -u) -eq 0 ]] || exec sudo -- "$0" "$@"
cd "$(dirname "$0")/../.."
here=$PWD

cache=${VORLAMIX_BARE_DEBIAN:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlamix-bare-debian12}
base=$cache/minbase.tar
if [[ ! -f $base ]]; then
  mkdir -p "$cache"
  rm -rf "$cache/build"
  debootstrap --variant=minbase bookworm "$cache/build" http://deb.debian.org/debian >"$cache/debootstrap.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap.log"; exit 1; }
  tar -C "$cache/build" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$cache/build"
fi
[[ $1 == --prepare ]] && exit 0
archive=$(realpath "$1")
version=$2

work=$(mktemp -d)
store_pid=""
cleanup() {
  [[ -n $store_pid ]] && kill "$store_pid" 2>/dev/null || true
  umount "$work/root/proc" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
mkdir "$root"
tar -C "$root" -xf "$base"
chroot "$root" useradd -m -u 4242 player
home=$root/home/player
tar -C "$home" -xzf "$archive"
chown -R 4242:4242 "$home"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What the folder holds and what the bare system lacks.
[[ -x $home/vorlamix/vorlamix && -s $home/vorlamix/README && -s $home/vorlamix/licenses/libraries.txt ]] ||
  fail "the folder lacks the program, its README or its list of libraries"
grep -q "Vorlamix $version" "$home/vorlamix/README" || fail "the README names another version"
carried=$(cd "$home/vorlamix/lib" && ls)
for soname in $carried; do
  grep -q "^$soname " "$home/vorlamix/licenses/libraries.txt" || fail "$soname is not in libraries.txt"
done
for lib in libSDL2-2.0.so.0 libcurl.so.4 libfreetype.so.6 libharfbuzz.so.0 libpng16.so.16 libjpeg.so.62 \
           libvorbisfile.so.3 libfontconfig.so.1 libfribidi.so.0 libthai.so.0 libdatrie.so.1 libutf8proc.so.2 libssl.so.3; do
  [[ -f $home/vorlamix/lib/$lib ]] || fail "$lib is not carried"
  [[ -z $(find "$root" -path "$home" -prune -o -name "$lib" -print -quit) ]] ||
    fail "the bare system has $lib: it proves nothing"
done
# Only glibc, libstdc++ and libgcc come from the system.
chroot "$root" ldd /home/player/vorlamix/vorlamix >"$work/ldd.txt"
if grep -v -E '=> /home/player/vorlamix/lib/|linux-vdso|ld-linux|lib(c|m|stdc\+\+|gcc_s)\.so' "$work/ldd.txt"; then
  fail "a library is missing or comes from the system"
fi
echo "bare system: $(wc -l <"$work/ldd.txt") libraries loaded, $(grep -c '/home/player/vorlamix/lib/' "$work/ldd.txt") of them the folder's"

# As on every running system: the loader finds $ORIGIN through /proc/self/exe.
mount -t proc proc "$root/proc"

# Broken stand-ins for every carried library, where LD_LIBRARY_PATH points.
mkdir -p "$root/decoys"
for soname in $carried; do printf 'not a library\n' >"$root/decoys/$soname"; done

# A Steam folder: two games with their headers in Steam's picture cache
# (grounds of pure colours the strip must show), one the store alone has.
steam=$home/.steam/steam
mkdir -p "$steam/steamapps" "$work/pictures"
for entry in "620:Portal 2:#ff0000" "440:Team Fortress 2:#0000ff" "570:Dota 2:"; do
  IFS=: read -r id name colour <<<"$entry"
  printf '"AppState"\n{\n\t"appid"\t\t"%s"\n\t"name"\t\t"%s"\n\t"StateFlags"\t\t"4"\n}\n' "$id" "$name" \
    >"$steam/steamapps/appmanifest_$id.acf"
  if [[ -n $colour ]]; then
    mkdir -p "$steam/appcache/librarycache/$id"
    convert -size 460x215 "xc:$colour" "$steam/appcache/librarycache/$id/header.jpg"
  fi
done
convert -size 460x215 xc:#00ff00 "$work/pictures/570.png"
chown -R 4242:4242 "$home"

# A test CA, the store's certificate for 127.0.0.1 signed by it, and a second
# CA that signed nothing here.
tls=$work/tls
mkdir "$tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vorlamix test CA" -keyout "$tls/ca.key" \
  -out "$tls/ca.crt" 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Another CA" -keyout "$tls/other.key" \
  -out "$tls/other.crt" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$tls/store.key" -out "$tls/store.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >"$tls/san.ext"
openssl x509 -req -in "$tls/store.csr" -CA "$tls/ca.crt" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
  -extfile "$tls/san.ext" -out "$tls/store.crt" 2>/dev/null
python3 "$here/tests/e2e/fake_store.py" "$work/pictures" "$tls/store.crt" "$tls/store.key" >"$work/store.log" &
store_pid=$!
for _ in $(seq 50); do [[ -s $work/store.log ]] && break; sleep 0.1; done
port=$(head -n1 "$work/store.log")
[[ -n $port ]] || fail "the store did not start"

# run NAME CA_PLACE CA_FILE: the program for 5 s as the player, with the CA
# file (none when empty) at CA_PLACE; its output in $work/NAME.out and the
# last frame in $work/NAME.png. The store's log starts afresh and the
# picture cache is emptied.
run() {
  rm -f "$root/etc/ssl/certs/ca-certificates.crt" "$root/etc/pki/tls/certs/ca-bundle.crt"
  if [[ -n $3 ]]; then
    mkdir -p "$root/$(dirname "$2")"
    cp "$3" "$root/$2"
  fi
  rm -rf "$home/.cache/vorlamix"
  head -n1 "$work/store.log" >"$work/store.tmp" && cat "$work/store.tmp" >"$work/store.log"
  local rc=0
  timeout 60 chroot --userspec=4242:4242 "$root" /usr/bin/env -i HOME=/home/player PATH=/usr/bin:/bin \
    LD_LIBRARY_PATH=/decoys SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    /home/player/vorlamix/vorlamix --steam-path /home/player/.steam/steam --store "https://127.0.0.1:$port" \
    --frames 300 --screenshot "/home/player/$1.png" >"$work/$1.out" 2>&1 || rc=$?
  [[ $rc -eq 0 ]] || { cat "$work/$1.out"; fail "$1: the program ended with $rc"; }
  cp "$home/$1.png" "$work/$1.png"
}
# pixels FILE COLOUR: how many pixels of the frame are near the colour.
pixels() {
  convert "$1" -fuzz 12% -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}
asked_store() { grep -c -E '^/(api/appdetails\?appids=570|img/570\.png)' "$work/store.log" || true; }

for layout in "debian:etc/ssl/certs/ca-certificates.crt" "fedora:etc/pki/tls/certs/ca-bundle.crt"; do
  name=${layout%%:*}
  run "$name" "${layout#*:}" "$tls/ca.crt"
  [[ $(grep -c -E "^Header image from Steam's picture cache \((620|440)\)" "$work/$name.out") -eq 2 ]] ||
    { cat "$work/$name.out"; fail "$name: the two headers in Steam's picture cache were not taken"; }
  red=$(pixels "$work/$name.png" '#ff0000')
  blue=$(pixels "$work/$name.png" '#0000ff')
  ((red > 2000 && blue > 2000)) || fail "$name: the strip does not show the cached headers (red $red, blue $blue px)"
  [[ $(asked_store) -eq 2 ]] || { cat "$work/store.log"; fail "$name: the store was not asked for 570 and its picture"; }
  [[ -n $(find "$home/.cache/vorlamix" -type f -name '*570*' -print -quit 2>/dev/null) ]] ||
    fail "$name: the store's picture was not kept"
  ! grep -q "No CA certificates" "$work/$name.out" || fail "$name: the CA bundle was not found"
  echo "$name layout (/${layout#*:}): 3 games, 2 headers from Steam's cache, strip drawn (red $red, blue $blue px), the store asked over HTTPS"
done

run other-ca etc/ssl/certs/ca-certificates.crt "$tls/other.crt"
[[ $(asked_store) -eq 0 ]] || fail "a store whose certificate no trusted CA signed was answered"
[[ -z $(find "$home/.cache/vorlamix" -type f -name '*570*' -print -quit 2>/dev/null) ]] ||
  fail "a picture came from a store that could not be trusted"
echo "a CA that did not sign the store: no request made"

run no-ca "" ""
grep -q "No CA certificates found (SSL_CERT_FILE, /etc/ssl/certs/ca-certificates.crt, /etc/pki/tls/certs/ca-bundle.crt" \
  "$work/no-ca.out" || { cat "$work/no-ca.out"; fail "no CA: it was not said"; }
[[ $(wc -l <"$work/store.log") -eq 1 ]] || fail "no CA: the store was asked all the same"
red=$(pixels "$work/no-ca.png" '#ff0000')
((red > 2000)) || fail "no CA: the cached headers are not drawn"
echo "no CA: the store left out and said so; the strip still drawn from Steam's cache"
echo "test_portable: all passed"
