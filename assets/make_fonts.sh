#!/usr/bin/env bash
# Copies the text fonts from Debian's packages (bytes unmodified) and draws
# the icon font.
#   "Capture it.ttf"            <- fonts-cabinsketch:   CabinSketch-Bold.ttf (OFL 1.1)
#   "Arial.ttf"                 <- fonts-liberation2:   LiberationSans-Regular.ttf (OFL 1.1)
#   DroidSansFallback.ttf   <- fonts-droid-fallback (Apache 2.0): Chinese, Japanese, Korean
#   DejaVuSans.ttf              <- fonts-dejavu-core (Bitstream Vera): Arabic
#   NotoSansThai-Regular.ttf    <- fonts-noto-core (OFL 1.1): Thai
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cp /usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf "$here/files/Capture it.ttf"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "$here/files/Arial.ttf"
cp /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf "$here/files/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$here/files/"
cp /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf "$here/files/"
cp /usr/share/doc/fonts-droid-fallback/copyright "$here/licenses/DroidSansFallback-Apache.txt"
cp /usr/share/common-licenses/Apache-2.0 "$here/licenses/Apache-2.0.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$here/licenses/DejaVu.txt"
cp /usr/share/doc/fonts-noto-core/copyright "$here/licenses/NotoSansThai-OFL.txt"
cp /usr/share/doc/fonts-cabinsketch/copyright "$here/licenses/CabinSketch-OFL.txt"
cp /usr/share/doc/fonts-liberation2/copyright "$here/licenses/LiberationSans-OFL.txt"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1765756800} /usr/bin/python3 "$here/make_icon_font.py" "$here/files/LL_RECOR.ttf"
