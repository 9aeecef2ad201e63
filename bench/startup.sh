#!/usr/bin/env bash
# Start-up of the editor against a bare Qt 6 dialog of the same size, with no
# file and with the demo file: paired runs, medians of the time to first
# paint and of the whole process (the programs quit right after their first
# paint when TAVREL_STARTUP_PROBE is set). Run by hand; never part of the tests.
#
#   bench/startup.sh [RUNS]            on a virtual X display (Xvfb)
#   bench/startup.sh --offscreen [RUNS] on Qt's offscreen platform
#
# Like a desktop session, the runs get a D-Bus session bus (dbus-run-session,
# when installed): without one, Qt spends tens of milliseconds of every start
# trying to launch a bus, which hides the programs' own differences.
#
# Builds a release build in build-bench/ (TAVREL_BENCH_BUILD names another).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

offscreen=0
if [ "${1:-}" = --offscreen ]; then
    offscreen=1
    shift
fi
runs=${1:-100}

build=${TAVREL_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_BENCH=ON \
    -DTAVREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tavrel tavrel_bare_dialog tavrel-make-demo >/dev/null

# The editor reads and writes its settings beside itself: run a copy from a
# scratch folder, with settings that find the demo's party as the screenshot does.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$build/bin/tavrel" "$scratch/"
printf 'AUTOSEARCH\r\n\r\n' >"$scratch/tavrel.cvn"
"$build/bin/tavrel-make-demo" "$scratch/demo.gme"

timing=("$root/bench/startup_time.py" "$scratch/tavrel" "$build/bin/tavrel_bare_dialog"
    "$scratch/demo.gme" "$runs")
bus=()
command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
if [ "$offscreen" = 1 ]; then
    QT_QPA_PLATFORM=offscreen "${bus[@]}" python3 "${timing[@]}"
else
    command -v xvfb-run >/dev/null || { echo "needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 1; }
    "${bus[@]}" xvfb-run -a -s '-screen 0 1280x800x24' python3 "${timing[@]}"
fi
