#!/usr/bin/env bash
# The emulator check must catch a bad edit, not only load a good one. Each
# case runs scripts/check-edits-in-emulators on one real file with a
# tavrel-cli that wraps the real one, and expects the check to pass or to
# fail for the reason it names.
#
# Usage: tests/scripts/check_edits_test.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build}")
data=$root/tests/data/emulators
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wrapper NAME BODY: a build folder whose bin/tavrel-cli runs BODY, with
# $real the real program and $mark a file that does not exist at first.
wrapper() {
    local dir=$work/$1
    mkdir -p "$dir/bin"
    cat >"$dir/bin/tavrel-cli" <<SCRIPT
#!/usr/bin/env bash
real=$(printf %q "$build/bin/tavrel-cli")
mark=$(printf %q "$dir/mark")
$2
SCRIPT
    chmod +x "$dir/bin/tavrel-cli"
    echo "$dir"
}

# The first set writes its edit but reports a failure; the later ones
# succeed, so the edited values are all in place.
failing=$(wrapper failing '"$real" "$@" || exit
if [ "$1" = set ] && [ ! -e "$mark" ]; then touch "$mark"; exit 1; fi')
# level= becomes exp=: the right value in the wrong field.
misplaced=$(wrapper misplaced 'exec "$real" "${@/#level=/exp=}"')
# After the last command one byte of the last Shining Force slot changes
# behind the program's back, so that slot's checksum no longer holds.
stale=$(wrapper stale '"$real" "$@" || exit
[ "$1" != prepare ] || python3 -c "import sys; f = open(sys.argv[1], \"r+b\"); f.seek(0x1810); b = f.read(1); f.seek(0x1810); f.write(bytes([b[0] ^ 1]))" "$2"')

# name | build | file | expected exit status | what the output must say
cases=(
    "a right edit passes|$build|blastem-sf2.gs0|0|every edit is where the game reads it"
    "a failed set fails the check|$failing|blastem-sf2.gs0|1|FAILED: blastem-sf2.gs0"
    "a value in the wrong field fails it|$misplaced|mednafen-sf1.mc0|1|record 0 level = 77 (was 5): WRONG"
    "a stale slot checksum fails it|$stale|blastem-sf1.sram|1|slot 3 is in use but its checksum is not the sum"
)

failed=0
for case in "${cases[@]}"; do
    IFS='|' read -r name dir file want says <<<"$case"
    log=$work/log
    status=0
    "$root/scripts/check-edits-in-emulators" "$dir" "$data/$file" >"$log" 2>&1 || status=$?
    if [ "$status" = "$want" ] && grep -qF -- "$says" "$log"; then
        echo "ok: $name"
    else
        echo "FAILED: $name (exit status $status, expected $want; output:)"
        sed 's/^/    /' "$log"
        failed=1
    fi
done
exit $failed
