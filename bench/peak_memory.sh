#!/usr/bin/env bash
# Peak resident memory against the size of a 512 MiB snap save: loading it
# (tavrel_load_image), and "tavrel-cli set" changing one field and writing it
# back. The file is the demo save state followed by random bytes, so that set
# locates its roster from the offset table.
#
#   bench/peak_memory.sh BUILD_DIR
#
# The file goes in $TMPDIR (/tmp when unset). Needs tavrel_load_image,
# tavrel-cli and tavrel-make-demo in BUILD_DIR/bin.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
bin=$(realpath "$build/bin")
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-peak.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The copy set keeps of the file before writing it stays in the work folder.
export XDG_DATA_HOME="$work/data"

size_mib=512
file="$work/big.gs0"
"$bin/tavrel-make-demo" "$work/demo.gs0" >/dev/null
cp "$work/demo.gs0" "$file"
head -c "$(((size_mib << 20) - $(stat -c %s "$file")))" /dev/urandom >>"$file"

peak() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
}
report() {
    awk -v what="$1" -v peak="$2" -v size="$size_mib" 'BEGIN {
        printf "%-32s file %d MiB, peak RSS %.1f MiB, ratio %.3f\n", what, size, peak / 1024,
               peak / 1024 / size
    }'
}
report "load" "$(peak "$bin/tavrel_load_image" "$file")"
report "tavrel-cli set 0 level=20" "$(peak "$bin/tavrel-cli" set "$file" 0 level=20)"
cmp -s "$work/demo.gs0" <(head -c "$(stat -c %s "$work/demo.gs0")" "$file") &&
    { echo "set changed nothing" >&2; exit 1; }
exit 0
