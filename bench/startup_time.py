#!/usr/bin/env python3
"""Paired start-up runs of the editor and a bare Qt dialog of the same size.

Run by bench/startup.sh, which builds the programs and provides a display.
For each row (no file, the demo file) it alternates editor and reference runs
(which goes first changes from pair to pair) and reports medians of:
  - time to first paint: from just before exec to the probe's stamp;
  - whole process: from just before exec to the process's exit, which the
    probe brings about right after the first paint.

usage: startup_time.py EDITOR REFERENCE DEMO_FILE RUNS
"""
import os
import statistics
import subprocess
import sys
import time


def run(argv):
    """One start: (ns to first paint, ns to exit, window size)."""
    env = dict(os.environ, TAVREL_STARTUP_PROBE="1")
    start = time.monotonic_ns()
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    out, _ = process.communicate(timeout=60)
    end = time.monotonic_ns()
    fields = out.decode().split()
    if process.returncode != 0 or len(fields) != 3 or fields[0] != "first-paint":
        sys.exit(f"{argv[0]} gave no first-paint stamp: {out!r} (exit {process.returncode})")
    return int(fields[1]) - start, end - start, fields[2]


def row(name, editor, reference, runs):
    ed_paint, ed_whole, ref_paint, ref_whole, paint_ratio, whole_ratio = ([] for _ in range(6))
    for i in range(runs + 2):
        if i % 2:
            ref = run(reference)
            ed = run(editor)
        else:
            ed = run(editor)
            ref = run(reference)
        if i < 2:
            continue  # warm-up: page cache, font cache
        ed_paint.append(ed[0])
        ed_whole.append(ed[1])
        ref_paint.append(ref[0])
        ref_whole.append(ref[1])
        paint_ratio.append(ed[0] / ref[0])
        whole_ratio.append(ed[1] / ref[1])
    ms = lambda values: statistics.median(values) / 1e6
    print(f"| {name} | {ms(ed_paint):.1f} ms | {ms(ref_paint):.1f} ms | "
          f"{statistics.median(paint_ratio):.2f}x | {ms(ed_whole):.1f} ms | "
          f"{ms(ref_whole):.1f} ms | {statistics.median(whole_ratio):.2f}x |")


def main():
    editor, reference, demo, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    size = run([editor])[2]
    width, height = size.split("x")
    bare = [reference, width, height]
    platform = os.environ.get("QT_QPA_PLATFORM") or "xcb on " + os.environ.get("DISPLAY", "?")
    print(f"{runs} paired runs each, {platform}, window {size}; medians, ratio = median of the "
          "paired ratios")
    print()
    print("| start-up | editor, first paint | bare dialog | ratio | editor, whole process "
          "| bare dialog | ratio |")
    print("|---|---|---|---|---|---|---|")
    row("no file", [editor], bare, runs)
    row("demo file", [editor, demo], bare, runs)


main()
