#!/usr/bin/env bash
# "tavrel-cli find FILE NAME" against "grep -c -F -a NAME FILE" on one large
# file of real bytes: the demo save state repeated to SIZE MiB, which holds the
# demo party's name once every 140 KB, so both go through the whole file.
# Paired runs (bench/paired_runs.py), for each size in turn.
#
#   bench/find_vs_grep.sh [BUILD_DIR] [PAIRS] [SIZE_MIB...]
#
# Defaults: build, 20 pairs, 256 and 1024 MiB. The file is made in $TMPDIR,
# /dev/shm when unset: a tmpfs, so both programs read the same bytes from
# memory (on a disk folder it is read once first, to be in the page cache for
# both). Needs tavrel-cli and tavrel-make-demo in BUILD_DIR/bin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
pairs=${2:-20}
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024)
cli=$(realpath "$build/bin/tavrel-cli")
make_demo=$(realpath "$build/bin/tavrel-make-demo")

work=$(mktemp -d "${TMPDIR:-/dev/shm}/tavrel-find-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$make_demo" "$work/demo.gs0"
name=BOWIE

for size in "${sizes[@]}"; do
    file="$work/big.bin"
    python3 -c 'import sys
demo = open(sys.argv[1], "rb").read()
size = int(sys.argv[3]) << 20
with open(sys.argv[2], "wb") as out:
    for _ in range(size // len(demo)):
        out.write(demo)
    out.write(demo[: size % len(demo)])' "$work/demo.gs0" "$file" "$size"
    cat "$file" >/dev/null
    hits=$("$cli" find "$file" "$name" | wc -l)
    echo "find vs grep: $size MiB file, $hits hits of $name," \
        "folder $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"
    python3 "$root/bench/paired_runs.py" "$pairs" --out "$work/out.txt" \
        --tavrel "tavrel-cli find" "$cli find $file $name" \
        --reference "grep -c -F -a" "grep -c -F -a $name $file"
    rm -f "$file"
    echo
done
