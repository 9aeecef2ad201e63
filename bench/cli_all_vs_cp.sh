#!/usr/bin/env bash
# "tavrel-cli all" over COUNT copies of the 140 KB demo save state against the
# shell's own way to replace the same files whole: cp of them into another
# folder, then mv of the copies over the originals, and, on a disk (any
# folder that is not a tmpfs), one "sync -f" of that file system, since
# tavrel-cli puts its files on the disk before it returns. Paired runs
# (bench/paired_runs.py); every run starts from unrepaired copies put on the
# disk first, and every tavrel-cli run must have changed the files.
#
#   bench/cli_all_vs_cp.sh [BUILD_DIR] [COUNT] [PAIRS]
#
# Defaults: build, 1000 files, 10 pairs. The files go in $TMPDIR (/tmp when
# unset): TMPDIR=/dev/shm for a tmpfs. Needs tavrel-cli and tavrel-make-demo
# in BUILD_DIR/bin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
count=${2:-1000}
pairs=${3:-10}
cli=$(realpath "$build/bin/tavrel-cli")
make_demo=$(realpath "$build/bin/tavrel-make-demo")

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-cli-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Like cp and mv, the measured run keeps no copies of the files (--no-backup);
# the copies of any other run stay in the work folder.
export XDG_DATA_HOME="$work/data"
cd "$work"
"$make_demo" demo.gs0
mkdir pristine
for i in $(seq -w 1 "$count"); do
    cp demo.gs0 "pristine/slot$i.gs0"
done
first=$(printf '%0*d' "${#count}" 1) # as seq -w numbers it

fs=$(df -T "$work" | awk 'NR == 2 { print $2 }')
reference=("cp states/*.gs0 copies/" "mv copies/*.gs0 states/")
name="cp + mv over"
if [ "$fs" != tmpfs ]; then
    reference+=("sync -f states")
    name="cp + mv over + sync"
fi

echo "tavrel-cli all vs $name: $count files of $(stat -c %s demo.gs0) bytes," \
    "folder $work ($fs, $(findmnt -no OPTIONS -T "$work" | head -n 1))"
python3 "$root/bench/paired_runs.py" "$pairs" --out out.txt \
    --prepare "rm -rf states copies && cp -r pristine states && mkdir copies && sync -f states" \
    --check "! cmp -s pristine/slot$first.gs0 states/slot$first.gs0" \
    --tavrel "tavrel-cli all" "$cli all --no-backup states/*.gs0" \
    --reference "$name" "${reference[@]}"
