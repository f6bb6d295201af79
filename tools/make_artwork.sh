#!/usr/bin/env bash
# Draws the program's artwork with ImageMagick: the window's 1280 x 720
# background (only its top left 616 x 417 pixels show), the part of it the
# window shows and the icon.
# The results are committed in shell/assets; run this again after a change.
set -euo pipefail
cd "$(dirname "$0")/.."
out=shell/assets
font=/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
command -v convert >/dev/null || { echo "needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }
command -v jpegtran >/dev/null || { echo "needs jpegtran (apt-get install libjpeg-turbo-progs)" >&2; exit 1; }
[ -f "$font" ] || { echo "needs fonts-quicksand" >&2; exit 1; }

# A cheerful sky, a sun, clouds, rolling hills and the name.
convert -size 1280x720 gradient:'#3aa8f0'-'#bfeaff' \
  -fill '#ffe24a' -stroke '#f5a300' -strokewidth 6 -draw 'circle 560,70 610,70' \
  -stroke none -fill 'rgba(255,255,255,0.92)' \
  -draw 'ellipse 120,250 70,24 0,360' -draw 'ellipse 170,236 52,30 0,360' -draw 'ellipse 225,252 60,20 0,360' \
  -draw 'ellipse 430,300 60,20 0,360' -draw 'ellipse 470,288 44,26 0,360' \
  -draw 'ellipse 900,120 90,28 0,360' -draw 'ellipse 960,100 60,34 0,360' \
  -fill '#6cc24a' -draw 'ellipse 150,470 360,120 0,360' \
  -fill '#4fa83a' -draw 'ellipse 560,500 420,140 0,360' \
  -fill '#3f8f2e' -draw 'ellipse 1100,520 420,160 0,360' \
  -fill '#7a4a1e' -draw 'rectangle 0,400 1280,720' \
  -fill '#8c5a2a' -draw 'ellipse 300,410 500,30 0,360' -draw 'ellipse 1000,415 500,30 0,360' \
  -font "$font" -pointsize 44 -fill '#ff8000' -stroke '#5a2a00' -strokewidth 2 \
  -annotate +22+292 'Brimwell' \
  -quality 90 "$out/background.jpg"
# The window's resource: the top left 640 x 432 pixels, cut out losslessly
# (jpegtran copies the 8 x 8 blocks, so the pixels stay exactly the same) and
# a third of the work to decode at start-up.
jpegtran -copy none -crop 640x432+0+0 -outfile "$out/window_background.jpg" "$out/background.jpg"

# The icon: a red top hat with a yellow band.
convert -size 256x256 xc:none \
  -fill '#c8102e' -stroke '#4a0010' -strokewidth 8 \
  -draw 'roundrectangle 70,30 186,190 14,14' -draw 'ellipse 128,196 118,30 0,360' \
  -stroke none -fill '#ffd400' -draw 'rectangle 74,150 182,176' \
  -define icon:auto-resize=48,32,16 "$out/brimwell.ico"
echo "wrote $out/background.jpg, $out/window_background.jpg and $out/brimwell.ico"

# The setup's pictures: the wizard's side picture (155 x 310) and header
# (150 x 57, the size of the wizard's header picture, so nothing is squeezed;
# white like the header around it, which may be wider) as 32-bit bitmaps,
# and the package's logo.
wizard_bmp() { # PNG, BMP, expected size in bytes
  local size; size=$(identify -format '%w %h' "$1")
  # A plain 32-bit bottom-up bitmap, its pixel data padded by two bytes as
  # common paint programs write it: the sizes the wizard pictures have.
  convert "$1" -flip -alpha set -depth 8 BGRA:- | python3 -c '
import struct, sys
w, h, total = (int(v) for v in sys.argv[1:4])
pixels = sys.stdin.buffer.read()
assert len(pixels) == w * h * 4
header = struct.pack("<2sIHHI", b"BM", total, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, len(pixels) + 2, 2835, 2835, 0, 0)
sys.stdout.buffer.write(header + pixels + bytes(total - 54 - len(pixels)))
' $size "$3" > "$2"
  [ "$(stat -c %s "$2")" -eq "$3" ]
}
convert -size 155x310 gradient:'#3aa8f0'-'#bfeaff' \
  -fill '#6cc24a' -draw 'ellipse 60,300 140,60 0,360' -fill '#7a4a1e' -draw 'rectangle 0,290 155,310' \
  -fill '#c8102e' -stroke '#4a0010' -strokewidth 3 -draw 'roundrectangle 52,90 103,170 8,8' \
  -draw 'ellipse 77,172 56,13 0,360' -stroke none -fill '#ffd400' -draw 'rectangle 54,150 101,161' \
  -font "$font" -pointsize 26 -fill '#ff8000' -stroke '#5a2a00' -strokewidth 1 -gravity north -annotate +0+24 'Brimwell' \
  /tmp/brimwell-wizard.png
wizard_bmp /tmp/brimwell-wizard.png package/assets/Wizard.bmp 192256
convert -size 150x57 xc:white \
  -fill '#c8102e' -stroke '#4a0010' -strokewidth 2 -draw 'roundrectangle 55,8 95,42 6,4' \
  -draw 'ellipse 75,43 34,6 0,360' -stroke none -fill '#ffd400' -draw 'rectangle 57,33 93,38' \
  /tmp/brimwell-header.png
wizard_bmp /tmp/brimwell-header.png package/assets/Header.bmp 34256
convert -size 400x120 xc:'#bfeaff' \
  -fill '#c8102e' -stroke '#4a0010' -strokewidth 3 -draw 'roundrectangle 24,22 70,84 6,6' \
  -draw 'ellipse 47,86 40,10 0,360' -stroke none -fill '#ffd400' -draw 'rectangle 26,70 68,78' \
  -font "$font" -pointsize 54 -fill '#ff8000' -stroke '#5a2a00' -strokewidth 2 -annotate +100+82 'Brimwell' \
  -quality 90 package/assets/logo.jpg
echo "wrote package/assets"
