#!/usr/bin/env bash
# Renders the SVG sources to the PNGs the program and the desktop use. Run after
# editing a picture; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
# Icon 167 inside the program, and the desktop's icon sizes.
rsvg-convert -w 256 -h 256 icon_167.svg -o ../images/167.png
for size in 16 32 48 64 128 256; do
    mkdir -p "../icons/${size}x$size"
    rsvg-convert -w "$size" -h "$size" icon_167.svg -o "../icons/${size}x$size/tavrel.png"
done
# Pictures at twice their size: the dialogs scale them to their frames, and on
# a screen with twice the pixels they stay sharp.
for id in 163 171 173; do
    rsvg-convert -z 2 "picture_$id.svg" -o "../images/$id.png"
done
