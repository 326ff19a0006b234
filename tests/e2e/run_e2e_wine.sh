#!/usr/bin/env bash
# End to end on Windows, as the Linux run does it: the real vorlamix.exe under
# Wine in a real X server (Xvfb), Steam's folder read from the registry
# through the Windows back end, a library in today's libraryfolders.vdf form
# on a Wine drive, a store on 127.0.0.1, a registered steam:// handler that
# records what it is given, and xdotool clicking Start.
#   run_e2e_wine.sh VORLAMIX_EXE RECORDER_EXE
set -euo pipefail
exe=$1
recorder=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Each run writes its own file, so nothing a run before it left running can
# write into it; cat -v shows any byte that would hide.
out=$work/out1.txt
fail() { echo "FAIL: $*"; echo "--- vorlamix output ($out):"; cat -v "$out" 2>/dev/null || true; exit 1; }
for tool in Xvfb xdotool import convert wine python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test installs it)"
done

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 -u "$displayfd" number || fail "Xvfb did not start"
export DISPLAY=:$number WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
# A real window: the unit tests' offscreen settings are not for this run.
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
timeout 180 wineboot -i >/dev/null 2>&1 </dev/null || fail "Wine did not prepare its prefix within 180 s"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Steam in one folder, the game in a library elsewhere.
steam=$work/Steam
library=$work/Library
mkdir -p "$steam/steamapps" "$library/steamapps" "$work/pictures"
printf '"libraryfolders"\r\n{\r\n\t"0"\r\n\t{\r\n\t\t"path"\t\t"%s"\r\n\t}\r\n\t"1"\r\n\t{\r\n\t\t"path"\t\t"%s"\r\n\t\t"apps"\r\n\t\t{\r\n\t\t\t"620"\t\t"1000"\r\n\t\t}\r\n\t}\r\n}\r\n' \
  "$(winpath "$steam" | sed 's/\\/\\\\/g')" "$(winpath "$library" | sed 's/\\/\\\\/g')" >"$steam/steamapps/libraryfolders.vdf"
printf '"AppState"\r\n{\r\n\t"appid"\t\t"620"\r\n\t"name"\t\t"Portal 2"\r\n\t"StateFlags"\t\t"4"\r\n}\r\n' \
  >"$library/steamapps/appmanifest_620.acf"
convert -size 460x215 xc:'#c03020' "$work/pictures/620.png"
python3 "$here/fake_store.py" "$work/pictures" >"$work/port.txt" &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/port.txt ]] && break; sleep 0.1; done
port=$(head -n1 "$work/port.txt")

# The registry: Steam's folder, and a steam:// handler that records.
cp "$recorder" "$work/recorder.exe"
reg() { timeout 60 wine reg add "$@" /f >/dev/null 2>&1 </dev/null || fail "reg add $1 did not finish within 60 s"; }
reg 'HKCU\Software\Valve\Steam' /v SteamPath /t REG_SZ /d "$(winpath "$steam")"
reg 'HKCR\steam' /v 'URL Protocol' /t REG_SZ /d ''
reg 'HKCR\steam\shell\open\command' /ve /t REG_SZ /d "\"$(winpath "$work/recorder.exe")\" \"%1\""
export VX_RECORD_FILE=$(winpath "$work/opened.txt")

wine "$exe" --store "http://127.0.0.1:$port" >"$out" 2>&1 &
vpid=$!
pids+=("$vpid")
for _ in $(seq 300); do grep -q "^Bild wurde erfolgreich runtergeladen" "$out" && break; sleep 0.1; done
# The library's folder is printed as Steam stores it, backslashes doubled.
grep -qF "Read Steam Games Folder: $(winpath "$library" | sed 's/\\/\\\\/g')" "$out" ||
  fail "the library from libraryfolders.vdf was not scanned"
grep -q "^Bild wurde erfolgreich runtergeladen" "$out" || fail "the picture did not arrive"
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vorlamix Version [0-9]+\.[0-9]+(\.[0-9]+)?$" | tail -n1) || fail "no window"
for _ in $(seq 100); do
  import -window "$wid" "$work/strip.png" 2>/dev/null || true
  red=$(convert "$work/strip.png" -crop 100x50+10+110 +repage -fuzz 10% -fill black +opaque '#c03020' \
        -format "%[fx:mean]" info: 2>/dev/null || echo 0)
  awk -v r="$red" 'BEGIN { exit !(r > 0.1) }' && break
  sleep 0.1
done
awk -v r="$red" 'BEGIN { exit !(r > 0.1) }' || fail "the banner is not in the strip ($red)"

# The program's window, once drawn in (the background picture is never
# black all over).
drawn_window() {
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vorlamix Version [0-9]+\.[0-9]+(\.[0-9]+)?$" | tail -n1) || fail "no window"
  for _ in $(seq 100); do
    import -window "$wid" "$work/probe.png" 2>/dev/null &&
      [[ $(convert "$work/probe.png" -format "%[fx:mean > 0.01]" info: 2>/dev/null) == 1 ]] && return 0
    sleep 0.1
  done
}

# start_and_check ADDRESS: a click on Start ends the program with exit code 0
# after it printed the address and handed it through ExecFile.bat to the
# registered steam:// handler.
start_and_check() {
  rm -f "$work/opened.txt"
  xdotool mousemove --window "$wid" 120 215 click 1
  for _ in $(seq 300); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$vpid" 2>/dev/null && fail "vorlamix did not end"
  set +e
  wait "$vpid"
  local code=$?
  set -e
  [[ $code -eq 0 ]] || fail "exit code $code"
  grep -q "^$1"$'\r'"$" "$out" || fail "no address line $1"
  batch=$(find "$WINEPREFIX/drive_c/users" -name ExecFile.bat | head -n1)
  [[ -n $batch ]] || fail "no ExecFile.bat in %temp%"
  [[ $(cat "$batch") == "@ECHO off"$'\r\n'"set temp_path=\"$1\""$'\r\n''start "" %temp_path%'$'\r' ]] ||
    fail "ExecFile.bat holds: $(od -c "$batch" | head)"
  for _ in $(seq 100); do [[ -s $work/opened.txt ]] && break; sleep 0.1; done
  [[ $(tr -d '\r' <"$work/opened.txt") == "$1" ]] ||
    fail "the steam handler got: $(cat "$work/opened.txt" 2>/dev/null)"
}

start_and_check steam://rungameid/620
grep -q "^Start Game: Portal 2(620)"$'\r'"$" "$out" || fail "no Start Game line"
echo "Windows run: the banner in the strip, Start launched steam://rungameid/620 through ExecFile.bat"

# A second run: the player's one game is a non-Steam game without a picture
# anywhere. It joins with a title card, and Start hands Steam its 64-bit
# game id (3985023816 << 32 | 0x02000000), 20 digits, through the batch file.
deck=$work/Deck
account=$deck/userdata/39734272/config
mkdir -p "$deck/steamapps" "$deck/config" "$account"
printf '"users"\r\n{\r\n\t"76561198000000000"\r\n\t{\r\n\t\t"MostRecent"\t\t"1"\r\n\t}\r\n}\r\n' >"$deck/config/loginusers.vdf"
python3 "$here/steam_files.py" shortcuts "$account/shortcuts.vdf" '3985023816:RetroArch:C:\RetroArch\retroarch.exe'
out=$work/out2.txt
wine "$exe" --steam-path "$(winpath "$deck")" --offline >"$out" 2>&1 &
vpid=$!
pids+=("$vpid")
for _ in $(seq 300); do grep -q "^Title card for 3985023816" "$out" && break; sleep 0.1; done
grep -q "^Title card for 3985023816 (no picture found)"$'\r'"$" "$out" || fail "no title card for the non-Steam game"
drawn_window
start_and_check steam://rungameid/17115546963534675968
grep -q "^Start Game: RetroArch(3985023816)"$'\r'"$" "$out" || fail "no Start Game line for RetroArch"
echo "Windows run 2: the non-Steam game's title card; Start launched its 64-bit id through ExecFile.bat"

# A third run: --not-installed, no game installed and one in the library
# that Steam's picture cache and appinfo know: Start hands Steam its install
# address through the batch file.
shelf=$work/Shelf
mkdir -p "$shelf/steamapps" "$shelf/appcache/librarycache/1000"
convert -size 460x215 xc:'#c03020' "$shelf/appcache/librarycache/1000/header.jpg"
python3 "$here/steam_files.py" appinfo "$shelf/appcache/appinfo.vdf" "1000:game:Not Yet Installed"
find "$WINEPREFIX/drive_c/users" -name ExecFile.bat -delete
out=$work/out3.txt
wine "$exe" --steam-path "$(winpath "$shelf")" --offline --not-installed >"$out" 2>&1 &
vpid=$!
pids+=("$vpid")
summary="^Listed 1 game: 0 non-Steam games; 0 without a picture; 1 not installed"$'\r'"$"
for _ in $(seq 300); do grep -q "$summary" "$out" && break; sleep 0.1; done
grep -q "$summary" "$out" || fail "no summary of the game not installed"
drawn_window
start_and_check steam://install/1000
grep -q "^Not installed: asking Steam to install it"$'\r'"$" "$out" || fail "no line saying it is not installed"
echo "Windows run 3: Start on a game not installed handed steam://install/1000 through ExecFile.bat"

echo "1 passed, 0 failed"
