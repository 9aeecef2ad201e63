#!/usr/bin/env bash
# Renders the SVG sources to the PNGs the program and the desktop use. Run after
# editing a picture; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
# Icon 167: the desktop's icon sizes, which are also the window icon's.
for size in 16 32 48 64 128 256; do
    mkdir -p "../icons/${size}x$size"
    rsvg-convert -w "$size" -h "$size" icon_167.svg -o "../icons/${size}x$size/tavrel.png"
done
# Each picture at the size its frame has in pixels with the default dialog
# font (8 points, dialog units of 7 by 13 pixels), and at twice that for
# screens with two device pixels per pixel. The program decodes the smaller
# one that covers the frame, so it never decodes more pixels than it shows.
picture() {
    local id=$1 width=$2 height=$3
    rsvg-convert -w "$width" -h "$height" "picture_$id.svg" -o "../images/$id.png"
    rsvg-convert -w $((2 * width)) -h $((2 * height)) "picture_$id.svg" -o "../images/$id@2x.png"
}
picture 163 75 62   # emblem, 43 x 38 dialog units
picture 171 205 365 # main window, 118 x 226 dialog units inside a one-pixel border
picture 173 145 124 # map, 83 x 76 dialog units
# Unfiltered rows decode in half the time, and these files come out smaller.
python3 unfilter_png.py ../images/*.png ../icons/*/tavrel.png
