#!/usr/bin/env bash
# Start to first frame, the portable folder beside the installed program:
# the portable folder unpacked on the bare Debian 12 of
# tests/package/test_portable.sh (every library from its lib/, no fonts
# for fontconfig to find), the same folder on this machine (its fonts
# found), and the package build's program on this machine with Debian's
# libraries, each
# run with --frames 1 (open the window, load the fonts and the music, scan
# a Steam folder of three games, present one frame, end), offscreen video,
# no sound device, offline. hyperfine: 3 warm-up runs, 30 timed. Also the
# archive's size and its folder's, unpacked. Needs root (chroot); asks sudo.
#   bench/portable_start.sh ARCHIVE [INSTALLED_PROGRAM]   (default build/package/vorlamix)
set -euo pipefail
[[ $(id -u) -eq 0 ]] || exec sudo -- "$0" "$@"
archive=$(realpath "$1")
cd "$(dirname "$0")/.."
installed=$(realpath "${2:-build/package/vorlamix}")
command -v hyperfine >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q hyperfine >/dev/null
tests/package/test_portable.sh --prepare
base=${VORLAMIX_BARE_DEBIAN:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlamix-bare-debian12}/minbase.tar
work=$(mktemp -d)
trap 'umount "$work/root/proc" 2>/dev/null || true; rm -rf "$work"' EXIT
root=$work/root
mkdir "$root"
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mkdir -p "$root/home/player"
tar -C "$root/home/player" -xzf "$archive"
steam=$root/home/player/steam
mkdir -p "$steam/steamapps"
for id in 620 440 570; do
  printf '"AppState"\n{\n\t"appid"\t\t"%s"\n\t"name"\t\t"Game %s"\n\t"StateFlags"\t\t"4"\n}\n' "$id" "$id" \
    >"$steam/steamapps/appmanifest_$id.acf"
done
common=(env -i HOME=/home/player PATH=/usr/bin:/bin SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
args=(--steam-path /home/player/steam --offline --frames 1)
echo "archive: $(stat -c %s "$archive") bytes; unpacked: $(du -sb "$root/home/player/vorlamix" | cut -f1) bytes" \
  "($(du -sb "$root/home/player/vorlamix/lib" | cut -f1) in lib/)"
hyperfine -N --warmup 3 --runs 30 \
  -n "portable, bare Debian 12" "chroot $root ${common[*]} /home/player/vorlamix/vorlamix ${args[*]}" \
  -n "portable, this machine" "${common[*]} HOME=$root/home/player $root/home/player/vorlamix/vorlamix --steam-path $steam --offline --frames 1" \
  -n "installed, this machine (Debian's libraries)" "${common[*]} HOME=$root/home/player $installed --steam-path $steam --offline --frames 1"
