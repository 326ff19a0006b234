#!/usr/bin/env bash
# Installs the Windows installer silently under Wine as a new user would
# (a fresh Wine prefix and home in a temporary folder), checks the Start-menu
# shortcut, the entry in the list of installed programs and that the
# installed program runs, then uninstalls silently and checks that the
# program is gone and the user's settings are not.
#   test_installer_wine.sh SETUP_EXE VERSION
set -euo pipefail
setup=$(realpath "$1")
version=$2
work=$(mktemp -d)
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in wine wineserver; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps --test installs it)"
done
# No display: the installer and the program's --version need none. No menu
# entries in the (temporary) home: winemenubuilder stays off.
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY
mkdir -p "$HOME"
timeout 180 wineboot -i >/dev/null 2>&1 </dev/null || fail "Wine did not prepare its prefix within 180 s"
run() { timeout 120 wine "$@" 2>/dev/null </dev/null; }

user=$(run cmd /c 'echo %USERNAME%' | tr -d '\r')
[[ -n $user ]] || fail "Wine gave no user name"
profile=$WINEPREFIX/drive_c/users/$user
programs=$profile/AppData/Local/Programs/Vorlamix
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vorlamix.lnk"
settings=$profile/AppData/Roaming/Vorlamix
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlamix'

run "$setup" /S || fail "the silent install failed"
wineserver -w
for file in vorlamix.exe libfribidi-0.dll libthai-0.dll thbrk.tri uninstall.exe README.txt CabinSketch-OFL.txt \
            LiberationSans-OFL.txt FriBidi-LGPL-2.1.txt libthai-LGPL-2.1.txt vorlamix-installed.txt vorlamix-de.mo \
            vorlamix-zh_CN.mo vorlamix-ar.mo vorlamix-th.mo; do
  [[ -f $programs/$file ]] || fail "$file is not in $programs"
done
[[ -f $shortcut ]] || fail "no Start-menu shortcut at $shortcut"
grep -aq 'vorlamix.exe' "$shortcut" || fail "the shortcut does not point at vorlamix.exe"

entry=$(run reg query "$key" | tr -d '\r')
echo "$entry"
value() { awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' <<<"$entry"; }
[[ $(value DisplayName) == Vorlamix ]] || fail "DisplayName is '$(value DisplayName)'"
[[ $(value DisplayVersion) == "$version" ]] || fail "DisplayVersion is '$(value DisplayVersion)', not $version"
[[ $(value Publisher) == "The Vorlamix developers" ]] || fail "Publisher is '$(value Publisher)'"
[[ $(value DisplayIcon) == *'\Programs\Vorlamix\vorlamix.exe,0' ]] || fail "DisplayIcon is '$(value DisplayIcon)'"
uninstall=$(value QuietUninstallString)
[[ $uninstall == '"'*'\Programs\Vorlamix\uninstall.exe" /S' ]] || fail "QuietUninstallString is '$uninstall'"
[[ $(value EstimatedSize) =~ ^0x[0-9a-f]+$ ]] && (($(value EstimatedSize) > 1000)) ||
  fail "EstimatedSize is '$(value EstimatedSize)' (KiB)"

said=$(run "$programs/vorlamix.exe" --version | tr -d '\r')
[[ $said == "Vorlamix $version" ]] || fail "the installed program says '$said' to --version"
# The catalogs beside it are found: an unknown language is answered with them.
languages=$(timeout 120 wine "$programs/vorlamix.exe" --language xx 2>&1 </dev/null | tr -d '\r' || true)
# Every language Steam speaks, each as it must be written.
for code in ar bg cs da de el es es_419 fi fr hu id it ja ko nb nl pl pt pt_BR ro ru sv th tr uk vi zh_CN zh_TW; do
  [[ $languages == *"'$code'"* ]] || fail "the installed program does not find its catalog $code: '$languages'"
done

# The user's settings, made before the uninstall, outlive it.
mkdir -p "$settings"
echo 'prefer = unplayed' >"$settings/vorlamix.conf"
run "$programs/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller copies itself away and runs from there: wait for it.
wineserver -w
[[ ! -e $programs ]] || fail "$programs is still there: $(ls "$programs")"
[[ ! -e $shortcut ]] || fail "the Start-menu shortcut is still there"
if run reg query "$key" >/dev/null; then fail "the uninstall entry is still in the registry"; fi
[[ $(cat "$settings/vorlamix.conf") == 'prefer = unplayed' ]] || fail "the settings were touched"

# A folder chosen that holds the user's files, another program's
# uninstall.exe and a portable vorlamix.exe from the zip: not ours (no
# marker, not the registry's), so nothing there is written over or removed;
# the program goes into a Vorlamix folder inside it and its uninstall leaves
# the rest alone.
shared=$WINEPREFIX/drive_c/Shared
mkdir -p "$shared"
echo mine >"$shared/README.txt"
echo other >"$shared/uninstall.exe"
echo portable >"$shared/vorlamix.exe"
run "$setup" /S '/D=C:\Shared' || fail "the silent install into a shared folder failed"
wineserver -w
[[ $(cat "$shared/README.txt") == mine && $(cat "$shared/uninstall.exe") == other &&
   $(cat "$shared/vorlamix.exe") == portable ]] || fail "the install wrote over files in the shared folder"
[[ -f $shared/Vorlamix/vorlamix.exe ]] || fail "the program is not in a Vorlamix folder of the shared folder"
location=$(run reg query "$key" /v InstallLocation | tr -d '\r' | awk '$1 == "InstallLocation" { print $3 }')
[[ $location == 'C:\Shared\Vorlamix' ]] || fail "InstallLocation is '$location'"
run "$shared/Vorlamix/uninstall.exe" /S || fail "the uninstall from the shared folder failed"
wineserver -w
[[ ! -e $shared/Vorlamix ]] || fail "$shared/Vorlamix is still there"
[[ $(cat "$shared/README.txt") == mine && $(cat "$shared/uninstall.exe") == other &&
   $(cat "$shared/vorlamix.exe") == portable ]] || fail "the uninstall touched the shared folder's other files"

# The uninstaller removes what the marker lists and nothing else: a file of
# the user's beside the program stays, and so does the folder; a line in the
# marker naming a path outside the folder is passed over.
run "$setup" /S '/D=C:\Mine' || fail "the install into C:\Mine failed"
wineserver -w
mine=$WINEPREFIX/drive_c/Mine
echo notes >"$mine/notes.txt"
echo keep >"$WINEPREFIX/drive_c/keep.txt"
printf '..\\keep.txt\r\n*\r\n?\r\nnotes.tx?\r\n*.txt\r\n.\r\n' >>"$mine/vorlamix-installed.txt"
run "$mine/uninstall.exe" /S || fail "the uninstall from C:\Mine failed"
wineserver -w
[[ $(ls "$mine") == notes.txt ]] || fail "after the uninstall C:\Mine holds: $(ls "$mine")"
[[ -f $WINEPREFIX/drive_c/keep.txt ]] || fail "the uninstall followed a path out of its folder"
rm -rf "$mine"

# An update: what the earlier version's marker lists and this one's does not
# (a library since dropped) goes; the player's files, and names that are
# patterns or paths in the old marker, stay.
run "$setup" /S '/D=C:\Mine' || fail "the first install into C:\Mine failed"
wineserver -w
echo old >"$mine/libold-1.dll"
echo notes >"$mine/notes.txt"
printf 'libold-1.dll\r\n*\r\nnotes.tx?\r\n..\\keep.txt\r\n' >>"$mine/vorlamix-installed.txt"
run "$setup" /S '/D=C:\Mine' || fail "the update of C:\Mine failed"
wineserver -w
[[ ! -e $mine/libold-1.dll ]] || fail "the update left the file the earlier version listed and this one does not"
[[ -f $mine/notes.txt && -f $mine/vorlamix.exe && -f $WINEPREFIX/drive_c/keep.txt ]] ||
  fail "the update removed more: C:\Mine holds $(ls "$mine")"
grep -aq 'libold-1.dll' "$mine/vorlamix-installed.txt" && fail "the new marker still lists the dropped file"
[[ ! -e $mine/vorlamix-installed.txt.old ]] || fail "the earlier marker was left beside the new one"
run "$mine/uninstall.exe" /S || fail "the uninstall after the update failed"
wineserver -w
[[ $(ls "$mine") == notes.txt ]] || fail "after the update's uninstall C:\Mine holds: $(ls "$mine")"

# Two copies: the default folder, then another. Uninstalling the first
# leaves the second's entry and shortcut; the second's uninstall takes them.
run "$setup" /S || fail "the first of two installs failed"
wineserver -w
run "$setup" /S '/D=C:\Other' || fail "the second of two installs failed"
wineserver -w
run "$programs/uninstall.exe" /S || fail "the first copy's uninstall failed"
wineserver -w
[[ ! -e $programs ]] || fail "the first copy is still there"
run reg query "$key" >/dev/null || fail "the first copy's uninstall removed the second copy's entry"
[[ -f $shortcut ]] || fail "the first copy's uninstall removed the second copy's shortcut"
run "$WINEPREFIX/drive_c/Other/uninstall.exe" /S || fail "the second copy's uninstall failed"
wineserver -w
if run reg query "$key" >/dev/null; then fail "the second copy's entry outlived its uninstall"; fi
[[ ! -e $shortcut ]] || fail "the second copy's shortcut outlived its uninstall"
echo "PASS: installed, ran --version, uninstalled; the settings kept; a shared folder and a second copy left whole"
