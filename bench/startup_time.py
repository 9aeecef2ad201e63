#!/usr/bin/env python3
"""Paired start-up runs of the editor and a bare Qt dialog of the same size.

Run by bench/startup.sh, which builds the programs and provides a display.
For each row (no file, the demo file) it alternates editor and reference runs
(which goes first changes from pair to pair) and reports medians of:
  - time to first paint: from just before exec to the probe's stamp;
  - whole process: from just before exec to the process's exit, which the
    probe brings about right after the first paint;
  - the CPU time (user and system) of the whole process.

usage: startup_time.py EDITOR REFERENCE DEMO_FILE RUNS
"""
import os
import statistics
import subprocess
import sys
import time


def run(argv):
    """One start: (ns to first paint, ns to exit, CPU seconds, window size)."""
    env = dict(os.environ, TAVREL_STARTUP_PROBE="1")
    start = time.monotonic_ns()
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    end = time.monotonic_ns()
    fields = out.decode().split()
    if status != 0 or len(fields) != 3 or fields[0] != "first-paint":
        sys.exit(f"{argv[0]} gave no first-paint stamp: {out!r} (status {status})")
    return int(fields[1]) - start, end - start, usage.ru_utime + usage.ru_stime, fields[2]


def row(name, editor, reference, runs):
    pairs = []
    for i in range(runs + 2):
        if i % 2:
            ref = run(reference)
            ed = run(editor)
        else:
            ed = run(editor)
            ref = run(reference)
        if i >= 2:  # the first two warm the page and font caches
            pairs.append((ed, ref))
    ms = lambda k, side: statistics.median(pair[side][k] for pair in pairs) / 1e6
    ratio = lambda k: statistics.median(ed[k] / ref[k] for ed, ref in pairs)
    print(f"| {name} | {ms(0, 0):.1f} ms | {ms(0, 1):.1f} ms | {ratio(0):.2f}x | "
          f"{ms(1, 0):.1f} ms | {ms(1, 1):.1f} ms | {ratio(1):.2f}x | {ratio(2):.2f}x |")


def main():
    editor, reference, demo, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    size = run([editor])[3]
    width, height = size.split("x")
    bare = [reference, width, height]
    platform = os.environ.get("QT_QPA_PLATFORM") or "xcb on " + os.environ.get("DISPLAY", "?")
    bus = "a session bus" if os.environ.get("DBUS_SESSION_BUS_ADDRESS") else "no session bus"
    print(f"{runs} paired runs each, {platform}, {bus}, window {size}; medians, ratio = median "
          "of the paired ratios")
    print()
    print("| start-up | editor, first paint | bare dialog | ratio | editor, whole process "
          "| bare dialog | ratio | CPU time ratio |")
    print("|---|---|---|---|---|---|---|---|")
    row("no file", [editor], bare, runs)
    row("demo file", [editor, demo], bare, runs)


main()
