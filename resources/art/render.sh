#!/usr/bin/env bash
# Renders the SVG sources to the PNGs the program loads. Run after editing a
# picture; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 256 -h 256 icon_167.svg -o ../images/167.png
for id in 163 171 173; do
    rsvg-convert "picture_$id.svg" -o "../images/$id.png"
done
