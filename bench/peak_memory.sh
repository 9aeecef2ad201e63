#!/usr/bin/env bash
# Peak resident memory of loading a 512 MiB snap save, against the file's size.
# Usage: bench/peak_memory.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
loader=$(find "$build" -name tavrel_load_image -type f -perm -u+x | head -n 1)
[ -n "$loader" ] || { echo "tavrel_load_image not built in $build" >&2; exit 1; }
file=$(mktemp "${TMPDIR:-/tmp}/tavrel-peak-XXXXXX.gs0")
trap 'rm -f "$file"' EXIT

size_mib=512
head -c "$((size_mib << 20))" /dev/urandom >"$file"
peak_kib=$(/usr/bin/time -v "$loader" "$file" 2>&1 >/dev/null |
           awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
awk -v peak="$peak_kib" -v size="$size_mib" 'BEGIN {
    printf "file %d MiB, peak RSS %.1f MiB, ratio %.3f\n", size, peak / 1024, peak / 1024 / size
}'
