#!/usr/bin/env bash
# Times "tavrel-cli all" over COUNT copies of a 140 KB demo save state against
# "cp" of the same files into another folder, in one run on the same disk.
# Every round starts from unrepaired copies, so every file is really written.
# For context it also times the shell's own way to replace files whole: cp to
# new names, then mv over the originals. tavrel-cli replaces each file the same
# way (a new file renamed over the old one), so a file system that is slow to
# free the replaced files' blocks slows both alike, but not the plain cp.
#
#   bench/cli_all_vs_cp.sh [BUILD_DIR] [COUNT] [ROUNDS]
#
# Needs tavrel-cli and tavrel-make-demo in BUILD_DIR/bin (default: build).
# Uses hyperfine when it is installed, plain date +%s%N timing otherwise.
set -euo pipefail

build=${1:-build}
count=${2:-1000}
rounds=${3:-5}
cli=$(realpath "$build/bin/tavrel-cli")
make_demo=$(realpath "$build/bin/tavrel-make-demo")

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$make_demo" demo.gs0
mkdir pristine
for i in $(seq -w 1 "$count"); do
    cp demo.gs0 "pristine/slot$i.gs0"
done

reset() {
    rm -rf states copies
    cp -r pristine states
    mkdir copies
    sync
}

echo "tavrel-cli all vs cp: $count files of $(stat -c %s demo.gs0) bytes, $rounds rounds"
echo "folder: $work ($(df -T "$work" | awk 'NR == 2 { print $2 }'))"

if command -v hyperfine > /dev/null; then
    hyperfine --runs "$rounds" --prepare "$(declare -f reset); reset" \
        "$cli all states/*.gs0 > /dev/null" "cp states/*.gs0 copies/" \
        "cp states/*.gs0 copies/ && mv copies/*.gs0 states/"
    exit 0
fi

# Nanoseconds that one command took.
elapsed() {
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    echo $((end - start))
}

repair_all() {
    "$cli" all states/*.gs0 > /dev/null
}

copy_all() {
    cp states/*.gs0 copies/
}

copy_and_replace_all() {
    cp states/*.gs0 copies/
    mv copies/*.gs0 states/
}

# A round counts only when the files were really rewritten.
check_repaired() {
    local first
    first=$(printf '%0*d' "${#count}" 1) # as seq -w numbers it
    if cmp -s "pristine/slot$first.gs0" "states/slot$first.gs0"; then
        echo "tavrel-cli changed nothing" >&2
        exit 1
    fi
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

cli_times=()
cp_times=()
replace_times=()
for _ in $(seq "$rounds"); do
    reset
    cli_times+=("$(elapsed repair_all)")
    check_repaired
    cp_times+=("$(elapsed copy_all)")
    reset
    replace_times+=("$(elapsed copy_and_replace_all)")
done
cli_ns=$(printf '%s\n' "${cli_times[@]}" | median)
cp_ns=$(printf '%s\n' "${cp_times[@]}" | median)
replace_ns=$(printf '%s\n' "${replace_times[@]}" | median)
awk -v a="$cli_ns" -v c="$cp_ns" -v r="$replace_ns" 'BEGIN {
    printf "tavrel-cli all  median %8.1f ms\n", a / 1e6
    printf "cp              median %8.1f ms\n", c / 1e6
    printf "cp + mv over    median %8.1f ms\n", r / 1e6
    printf "ratio to cp           %6.2fx (goal <= 1.5x)\n", a / c
    printf "ratio to cp + mv over %6.2fx\n", a / r
}'
