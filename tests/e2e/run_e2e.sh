#!/usr/bin/env bash
# End to end, as a user would: the real vorlamix in a real X server (Xvfb),
# a fixture Steam library, a local store, a stand-in xdg-open that records
# what it is given, and xdotool moving the mouse and clicking.
#   run_e2e.sh VORLAMIX FAKE_STORE
set -euo pipefail
vorlamix=$1
# The window's caption carries the version --version gives.
version=$("$vorlamix" --version | awk '{ print $2 }')
fake_store=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
closed_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
fail() { echo "FAIL: $*"; echo "--- vorlamix output:"; cat "$work"/out*.txt 2>/dev/null || true; exit 1; }
# A step that fails unchecked still says which one it was.
set -E
trap 'fail "line $LINENO: $BASH_COMMAND"' ERR

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test installs it)"
done

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 -u "$displayfd" number || fail "Xvfb did not start"
export DISPLAY=:$number
xdotool getmouselocation >/dev/null 2>&1 || fail "no X server on $DISPLAY"

# The library: two games in the installation folder.
steam=$work/Steam
mkdir -p "$steam/steamapps"
manifest() {
  printf '"AppState"\n{\n\t"appid"\t\t"%s"\n\t"name"\t\t"%s"\n\t"StateFlags"\t\t"4"\n}\n' "$1" "$2"
}
manifest 620 "Portal 2" >"$steam/steamapps/appmanifest_620.acf"
manifest 440 "Team Fortress 2" >"$steam/steamapps/appmanifest_440.acf"

"$fake_store" 620:460 440:460 >"$work/port.txt" &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/port.txt ]] && break; sleep 0.1; done
port=$(head -n1 "$work/port.txt")

mkdir -p "$work/bin" "$work/tmp"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

mkdir -p "$work/home" "$work/cache"
export PATH=$work/bin:$PATH temp=$work/tmp SDL_AUDIODRIVER=dummy HOME=$work/home XDG_CACHE_HOME=$work/cache
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

start_vorlamix() { # $1: output file, then more options
  local out=$1
  shift
  # A background job starts with Ctrl+C ignored; a terminal's program does not.
  env --default-signal=INT "$vorlamix" --steam-path "$steam" "$@" >"$out" 2>&1 &
  vpid=$!
  pids+=("$vpid")
  # The scan's last line names two pictures found, from wherever they came.
  for _ in $(seq 200); do
    [[ $(grep -c "^Bild wurde erfolgreich runtergeladen\|^Header image from" "$out") -ge 2 ]] && break
    sleep 0.05
  done
  [[ $(grep -c "^Bild wurde erfolgreich runtergeladen\|^Header image from" "$out") -ge 2 ]] || fail "the scan found no two pictures"
  current_window
}

# SDL may replace its first window while it sets up: the window is looked up
# again before each use, the newest one of the process.
current_window() {
  for _ in $(seq 100); do
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$vpid" --name "^Vorlamix Version $version\$" | tail -n1) ||
      fail "no window appeared"
    # Drawn in: the background picture is never black all over.
    if import -window "$wid" "$work/probe.png" 2>/dev/null &&
      [[ $(convert "$work/probe.png" -format "%[fx:mean > 0.01]" info:) == 1 ]]; then
      return 0
    fi
    sleep 0.1
  done
  fail "the window never showed a frame"
}

# The window's picture into $1. A window SDL replaced meanwhile (under load
# it may, after its first frames) is looked up again, once.
grab() {
  import -window "$wid" "$1" 2>/dev/null || { current_window; import -window "$wid" "$1"; }
}

# A real key press (XTEST) into the window under the pointer.
press() {
  xdotool mousemove --window "$wid" 400 590 key "$1" || fail "the key press $1 did not reach the window"
}

# The program ends within $1 seconds with exit code 0 ($2 names the cause).
expect_exit() {
  set +e
  wait_exit "$1"
  local code=$?
  set -e
  [[ $code -eq 0 ]] || fail "$2: exit code $code"
}

wait_exit() { # $1: seconds
  for _ in $(seq $(($1 * 10))); do kill -0 "$vpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$vpid" 2>/dev/null && fail "vorlamix did not end"
  wait "$vpid"
}

store=(--store "http://127.0.0.1:$port")

# Run 1: a click on Start launches a game and ends the program 5 s later.
start_vorlamix "$work/out1.txt" "${store[@]}"
xdotool mousemove --window "$wid" 120 215 click 1
clicked=$(date +%s.%N)
expect_exit 20 "Start"
ended=$(date +%s.%N)
line=$(grep "^Start Game: " "$work/out1.txt" | tr -d '\r') || fail "no Start Game line"
[[ $line =~ ^Start\ Game:\ (Portal\ 2\(620\)|Team\ Fortress\ 2\(440\))$ ]] || fail "unexpected: $line"
id=${line##*(}
id=${id%)}
grep -q "^steam://rungameid/$id"$'\r'"$" "$work/out1.txt" || fail "no launch address line"
[[ $(cat "$work/opened.txt") == "steam://rungameid/$id" ]] || fail "the opener got: $(cat "$work/opened.txt")"
[[ -f $work/tmp/ExecFile.bat ]] || fail "no batch file"
took=$(awk -v a="$clicked" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
awk -v t="$took" 'BEGIN { exit !(t >= 5.0) }' || fail "ended $took s after the click, before the 5 s pause was over"
echo "run 1: launched $id, ended $took s after the click"

# Run 2: the Games List screen shows both names (white, the highlighted one
# gold).
start_vorlamix "$work/out2.txt" "${store[@]}"
xdotool mousemove --window "$wid" 170 315 click 1
# The list shows once the click's frame has been drawn: look until it does.
for _ in $(seq 50); do
  grab "$work/list.png"
  white=$(convert "$work/list.png" -crop 300x40+10+110 +repage -fill white -opaque '#ffc83c' -fill black +opaque white -format "%[fx:mean]" info:)
  awk -v w="$white" 'BEGIN { exit !(w > 0.004) }' && break
  sleep 0.1
done
if [[ -n ${E2E_SCREENSHOT:-} ]]; then cp "$work/list.png" "$E2E_SCREENSHOT"; fi
awk -v w="$white" 'BEGIN { exit !(w > 0.004) }' || fail "no names drawn in the list (white share $white)"
below=$(convert "$work/list.png" -crop 300x40+10+160 +repage -fill white -opaque '#ffc83c' -fill black +opaque white -format "%[fx:mean]" info:)
awk -v w="$below" 'BEGIN { exit !(w == 0) }' || fail "something drawn below the two names ($below)"
# Real key presses: Backspace goes back to the menu (the names go), L opens
# the list again (they come back).
list_white() {
  grab "$work/keys.png"
  convert "$work/keys.png" -crop 300x40+10+110 +repage -fill white -opaque '#ffc83c' -fill black +opaque white -format "%[fx:mean]" info:
}
wait_list() { # $1: "shown" or "gone"
  for _ in $(seq 50); do
    w=$(list_white)
    if [[ $1 == shown ]]; then awk -v w="$w" 'BEGIN { exit !(w > 0.0015) }' && return 0
    else awk -v w="$w" 'BEGIN { exit !(w < 0.001) }' && return 0; fi
    sleep 0.1
  done
  return 1
}
current_window
press BackSpace
wait_list gone || fail "Backspace did not leave the list"
press l
wait_list shown || fail "L did not open the list"
# A double click on Back, 400 ms apart (GNOME's own double-click time): the
# first goes back to the menu; the second, where Exit now stands, belongs to
# the list it began on and does nothing.
xdotool mousemove --window "$wid" 660 530 click --repeat 2 --delay 400 1
wait_list gone || fail "Back did not leave the list"
sleep 0.5
kill -0 "$vpid" 2>/dev/null || fail "the double click's second click ended the program from the menu"
press l
wait_list shown || fail "L did not open the list again"
# Escape goes back one screen in the list, and ends the program on the menu.
press Escape
wait_list gone || fail "Escape did not leave the list"
kill -0 "$vpid" 2>/dev/null || fail "Escape in the list ended the program"
press Escape
expect_exit 10 "Escape"
echo "run 2: names drawn; Backspace, L, a double click on Back and Escape (back, then end) did their work"

# Run 2b: a double click read late, as on a busy machine. The program is
# stopped once the first click on Back has taken it to the menu; the second
# click comes soon after (within the double-click time by the window
# system's clock) but is read only after more than the double-click time
# has passed since the first was read, when SDL's own count calls it a new
# click on Exit. The window system's times keep it the list's. The
# double-click time is stretched to 3 s so that however slowly this
# machine draws, the second click stays within it by the X clock.
SDL_MOUSE_DOUBLE_CLICK_TIME=3000 start_vorlamix "$work/out2b.txt" "${store[@]}"
late_double_click() {
  local begun took
  press l
  wait_list shown || fail "L did not open the list"
  begun=$(date +%s%N)
  xdotool mousemove --window "$wid" 660 530 click 1
  wait_list gone || fail "Back did not leave the list"
  took=$((($(date +%s%N) - begun) / 1000000))
  kill -STOP "$vpid"
  if ((took > 2500)); then
    kill -CONT "$vpid"
    return 1
  fi
  sleep 0.1
  xdotool click 1
  sleep 3.2
  kill -CONT "$vpid"
  sleep 0.5
  kill -0 "$vpid" 2>/dev/null || fail "the second click of a double click read late ended the program from the menu"
  echo "run 2b: a double click read late: the second click some $((took + 100)) ms after the first, read 3.2 s after that"
}
late_done=0
for _ in 1 2 3 4 5; do late_double_click && late_done=1 && break; done
((late_done)) || fail "the first click's frame came too late five times over: the late double click was never tried"
press Escape
expect_exit 10 "Escape"

# Runs 3 and 4: Ctrl+C and kill end the program at once with exit code 0.
for signal in INT TERM; do
  start_vorlamix "$work/out-$signal.txt" "${store[@]}"
  kill -s "$signal" "$vpid"
  expect_exit 5 "SIG$signal"
done
echo "runs 3 and 4: SIGINT and SIGTERM ended the program with exit code 0"

# Run 5: no store at all, every picture in Steam's own cache and none in ours:
# the strip fills and Start launches.
rm -rf "$work/cache" "$work/opened.txt"
mkdir -p "$steam/appcache/librarycache/620" "$steam/appcache/librarycache/440/0a1b2c"
convert -size 460x215 xc:'#c03020' "$steam/appcache/librarycache/620/header.jpg"
convert -size 460x215 xc:'#3060c0' "$steam/appcache/librarycache/440/0a1b2c/header.jpg"
start_vorlamix "$work/out5.txt" --store "http://127.0.0.1:$(closed_port)"
grab "$work/strip.png"
# The game found first (the folder decides which) stands at the strip's start.
red=$(convert "$work/strip.png" -crop 100x50+10+110 +repage -fuzz 10% -fill black +opaque '#c03020' -format "%[fx:mean]" info:)
blue=$(convert "$work/strip.png" -crop 100x50+10+110 +repage -fuzz 10% -fill black +opaque '#3060c0' -format "%[fx:mean]" info:)
awk -v r="$red" -v b="$blue" 'BEGIN { exit !(r > 0.1 || b > 0.1) }' || fail "no banner at the strip's start ($red, $blue)"
grep -q "^Bild wird runtergeladen" "$work/out5.txt" && fail "the store was asked for a picture Steam had"
xdotool mousemove --window "$wid" 120 215 click 1
expect_exit 20 "offline start"
[[ $(cat "$work/opened.txt") =~ ^steam://rungameid/(620|440)$ ]] || fail "offline start: the opener got $(cat "$work/opened.txt")"
echo "run 5: pictures from Steam's cache without a store, Start launched"

# Run 6: the player hid Team Fortress 2 in Steam: it is neither in the strip
# nor in the list, and the scan says so.
mkdir -p "$steam/config" "$steam/userdata/39734272/config/cloudstorage"
printf '"users"\n{\n\t"76561198000000000"\n\t{\n\t\t"MostRecent"\t\t"1"\n\t}\n}\n' >"$steam/config/loginusers.vdf"
printf '[["user-collections.hidden",{"key":"user-collections.hidden","value":"{\\"id\\":\\"hidden\\",\\"added\\":[440]}"}]]' \
  >"$steam/userdata/39734272/config/cloudstorage/cloud-storage-namespace-1.json"
env --default-signal=INT "$vorlamix" --steam-path "$steam" --offline >"$work/out6.txt" 2>&1 &
vpid=$!
pids+=("$vpid")
for _ in $(seq 200); do grep -q "^Left out" "$work/out6.txt" && break; sleep 0.05; done
grep -q "^Left out 1 of 2 installed apps: 1 hidden in Steam"$'\r'"$" "$work/out6.txt" || fail "no summary of the hidden game"
grep -q "(440)" "$work/out6.txt" && fail "the hidden game was looked at"
current_window
press l
wait_list shown || fail "L did not open the list"
grab "$work/hidden.png"
second=$(convert "$work/hidden.png" -crop 300x20+10+130 +repage -fill white -opaque '#ffc83c' -fill black +opaque white -format "%[fx:mean]" info:)
awk -v w="$second" 'BEGIN { exit !(w == 0) }' || fail "a second name is in the list ($second)"
press Escape # back to the menu
wait_list gone || fail "Escape did not leave the list"
press Escape
expect_exit 10 "run 6"
echo "run 6: the hidden game is neither in the strip nor in the list"

# Run 7: half the games have no picture anywhere (offline, nothing cached)
# and the player added two games to Steam, one with a grid picture of its
# own: all six are in the list, and a click on a non-Steam game's name hands
# its 64-bit game id to Steam through the batch file.
lib=$work/Mixed
account=$lib/userdata/39734272/config
mkdir -p "$lib/steamapps" "$lib/appcache/librarycache/620" "$lib/appcache/librarycache/440" "$lib/config" "$account/grid"
for game in "620:Portal 2" "440:Team Fortress 2" "570:Dota 2" "730:Counter-Strike 2"; do
  manifest "${game%%:*}" "${game#*:}" >"$lib/steamapps/appmanifest_${game%%:*}.acf"
done
convert -size 460x215 xc:'#c03020' "$lib/appcache/librarycache/620/header.jpg"
convert -size 460x215 xc:'#3060c0' "$lib/appcache/librarycache/440/header.jpg"
steam_files=$(dirname "$0")/steam_files.py
python3 "$steam_files" appinfo "$lib/appcache/appinfo.vdf" "620:game:Portal 2" "440:game:Team Fortress 2" \
  "570:game:Dota 2" "730:game:Counter-Strike 2"
cp "$steam/config/loginusers.vdf" "$lib/config/"
python3 "$steam_files" shortcuts "$account/shortcuts.vdf" "2147483650:Emulated Classic:/usr/bin/emu" \
  "3985023816:RetroArch:/usr/bin/retroarch"
convert -size 460x215 xc:'#20a040' "$account/grid/2147483650.png"
rm -f "$work/opened.txt" "$work/tmp/ExecFile.bat"
env --default-signal=INT "$vorlamix" --steam-path "$lib" --offline >"$work/out7.txt" 2>&1 &
vpid=$!
pids+=("$vpid")
for _ in $(seq 200); do grep -q "^Listed" "$work/out7.txt" && break; sleep 0.05; done
grep -q "^Listed 6 games: 2 non-Steam games; 3 without a picture"$'\r'"$" "$work/out7.txt" || fail "no summary of six games"
for id in 570 730 3985023816; do
  grep -q "^Title card for $id (no picture found)"$'\r'"$" "$work/out7.txt" || fail "no title card for $id"
done
current_window
press l
wait_list shown || fail "L did not open the list"
grab "$work/mixed.png"
# Six names, one a line from y 110: white in each of the six lines, none below.
for row in 0 1 2 3 4 5; do
  w=$(convert "$work/mixed.png" -crop 300x20+10+$((110 + 20 * row)) +repage -fill white -opaque '#ffc83c' -fill black +opaque white -format "%[fx:mean]" info:)
  awk -v w="$w" 'BEGIN { exit !(w > 0.002) }' || fail "no name in line $row of the list ($w)"
done
w=$(convert "$work/mixed.png" -crop 300x20+10+230 +repage -fill white -opaque '#ffc83c' -fill black +opaque white -format "%[fx:mean]" info:)
awk -v w="$w" 'BEGIN { exit !(w == 0) }' || fail "a seventh name in the list ($w)"
# The newest name stands first: RetroArch, the last shortcut found.
xdotool mousemove --window "$wid" 30 118 click 1
expect_exit 20 "a non-Steam game's start"
grep -q "^Start Game: RetroArch(3985023816)"$'\r'"$" "$work/out7.txt" || fail "RetroArch was not started"
gameid=17115546963534675968 # 3985023816 << 32 | 0x02000000
[[ $(cat "$work/opened.txt") == "steam://rungameid/$gameid" ]] || fail "the opener got: $(cat "$work/opened.txt")"
grep -q "^set temp_path=\"steam://rungameid/$gameid\""$'\r'"$" "$work/tmp/ExecFile.bat" ||
  fail "the batch file does not hold the 64-bit id: $(cat "$work/tmp/ExecFile.bat")"
echo "run 7: six games listed, three by title cards; RetroArch started as $gameid"

# Run 8: --not-installed, with no game installed and one in the library that
# Steam's picture cache and appinfo know: it is listed, and Start asks Steam
# to install it through the batch file and the opener.
lib=$work/Uninstalled
mkdir -p "$lib/steamapps" "$lib/appcache/librarycache/1000"
convert -size 460x215 xc:'#c03020' "$lib/appcache/librarycache/1000/header.jpg"
python3 "$steam_files" appinfo "$lib/appcache/appinfo.vdf" "1000:game:Not Yet Installed" "1001:dlc:A DLC"
mkdir -p "$lib/appcache/librarycache/1001"
rm -f "$work/opened.txt" "$work/tmp/ExecFile.bat"
start_one() { # $1: output file, then more options; waits for the scan's summary
  env --default-signal=INT "$vorlamix" --steam-path "$lib" --offline "${@:2}" >"$1" 2>&1 &
  vpid=$!
  pids+=("$vpid")
  for _ in $(seq 200); do grep -q "^Listed" "$1" && break; sleep 0.05; done
}
start_one "$work/out8.txt" --not-installed
grep -q "^Listed 1 game: 0 non-Steam games; 0 without a picture; 1 not installed"$'\r'"$" "$work/out8.txt" ||
  fail "no summary of the game not installed"
current_window
xdotool mousemove --window "$wid" 120 215 click 1
expect_exit 20 "Start on a game not installed"
grep -q "^Not installed: asking Steam to install it"$'\r'"$" "$work/out8.txt" || fail "no line saying it is not installed"
[[ $(cat "$work/opened.txt") == "steam://install/1000" ]] || fail "the opener got: $(cat "$work/opened.txt")"
grep -q "^set temp_path=\"steam://install/1000\""$'\r'"$" "$work/tmp/ExecFile.bat" ||
  fail "the batch file does not hold the install address: $(cat "$work/tmp/ExecFile.bat")"
echo "run 8: the game not installed was listed and Start asked Steam to install it"
echo "1 passed, 0 failed"
