#!/usr/bin/env python3
"""Paired whole-process runs of a Tavrel command and the tool it is compared with.

Run by bench/find_vs_grep.sh and bench/cli_all_vs_cp.sh. Each side is one or
more commands run one after the other, straight from here (no shell), with
their output going to a file: a run to /dev/null would let grep stop at its
first hit. Globs in a command are expanded here, as a shell would. Before
every run the --prepare shell command puts the files back as they were; after
every Tavrel run the --check shell command must succeed (it proves that the
run did its work). Which side goes first changes from pair to pair; the first
pair only warms the caches and is not counted.

Reports the median time of each side, the median of the paired ratios (and
the lowest and highest of them) and the load average before and after.

usage: paired_runs.py PAIRS --prepare CMD --check CMD --out FILE \\
           --tavrel NAME CMD... --reference NAME CMD...
"""
import argparse
import glob
import os
import shlex
import statistics
import subprocess
import sys
import time


def expand(command):
    argv = []
    for word in shlex.split(command):
        matches = sorted(glob.glob(word)) if any(c in word for c in "*?[") else []
        argv.extend(matches or [word])
    return argv


def timed(commands, out):
    """Nanoseconds that the commands took, one after the other (each one's
    globs are expanded when the one before has finished, outside the time)."""
    total = 0
    with open(out, "wb") as sink:
        for command in commands:
            argv = expand(command)
            start = time.monotonic_ns()
            status = subprocess.run(argv, stdout=sink).returncode
            total += time.monotonic_ns() - start
            if status != 0:
                sys.exit(f"{argv[0]} exited with {status}")
    return total


def shell(command):
    if command and subprocess.run(command, shell=True).returncode != 0:
        sys.exit(f"failed: {command}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pairs", type=int)
    parser.add_argument("--prepare", default="")
    parser.add_argument("--check", default="")
    parser.add_argument("--out", required=True)
    parser.add_argument("--tavrel", nargs="+", required=True)
    parser.add_argument("--reference", nargs="+", required=True)
    args = parser.parse_args()

    def tavrel():
        shell(args.prepare)
        ns = timed(args.tavrel[1:], args.out)
        shell(args.check)
        return ns

    def reference():
        shell(args.prepare)
        return timed(args.reference[1:], args.out)

    load_before = os.getloadavg()[0]
    pairs = []
    for i in range(args.pairs + 1):
        if i % 2:
            ref = reference()
            tav = tavrel()
        else:
            tav = tavrel()
            ref = reference()
        if i > 0:
            pairs.append((tav, ref))
    load_after = os.getloadavg()[0]

    ratios = sorted(tav / ref for tav, ref in pairs)
    tav_ms = statistics.median(tav for tav, _ in pairs) / 1e6
    ref_ms = statistics.median(ref for _, ref in pairs) / 1e6
    print(f"{args.pairs} pairs, load average {load_before:.2f} before, {load_after:.2f} after")
    print(f"{args.tavrel[0]:<24} median {tav_ms:9.1f} ms")
    print(f"{args.reference[0]:<24} median {ref_ms:9.1f} ms")
    print(f"ratio (median of pairs)  {statistics.median(ratios):9.2f}x "
          f"(lowest {ratios[0]:.2f}x, highest {ratios[-1]:.2f}x)")


main()
