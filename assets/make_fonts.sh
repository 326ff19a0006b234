#!/usr/bin/env bash
# Copies the two text fonts from Debian's packages (both SIL OFL 1.1, bytes
# unmodified, new file names) and draws the icon font.
#   "Capture it.ttf" <- fonts-cabinsketch:  CabinSketch-Bold.ttf
#   "Arial.ttf"      <- fonts-liberation2: LiberationSans-Regular.ttf
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cp /usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf "$here/files/Capture it.ttf"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "$here/files/Arial.ttf"
cp /usr/share/doc/fonts-cabinsketch/copyright "$here/licenses/CabinSketch-OFL.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$here/licenses/LiberationSans-OFL.txt"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1765756800} /usr/bin/python3 "$here/make_icon_font.py" "$here/files/LL_RECOR.ttf"
