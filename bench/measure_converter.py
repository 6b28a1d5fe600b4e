#!/usr/bin/env python3
"""Whole-process CPU time of tessellor-cli's TMX conversions on a 255 x 255 map.

Makes a working folder with the demo tile sheet and a 255 x 255 map of random
tiles, then runs, RUNS times each and in turn (so that all see the same load):
  to-tmx    tessellor-cli to-tmx big.map -o big.tmx --tiles tiles/tiles.bmp
  from-tmx  tessellor-cli from-tmx big.tmx -o back.map
  tiled     tiled --export-map csv big.tmx big.csv   (offscreen), the reference
and prints the median user + system CPU time of each process (start-up,
reading, converting and writing included) and each conversion's ratio to the
reference. Exits 1 when a ratio is above the target (0.5) or a run fails.

Usage: bench/measure_converter.py [BUILD_DIR] [RUNS]   (default: build-bench, 15)
"""
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

TARGET = 0.5


def cpu_seconds(arguments, cwd):
    """Runs one process to its end; returns its user + system CPU time."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    process = subprocess.Popen(arguments, cwd=cwd, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(arguments))
    return usage.ru_utime + usage.ru_stime


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    cli = os.path.join(build, "cli", "tessellor-cli")
    work = tempfile.mkdtemp()
    try:
        os.mkdir(os.path.join(work, "tiles"))
        shutil.copy(os.path.join(root, "demo", "tiles", "tiles.bmp"), os.path.join(work, "tiles"))
        chance = random.Random(255)
        cells = b"".join(struct.pack("<i", chance.randrange(75)) for _ in range(255 * 255))
        with open(os.path.join(work, "big.map"), "wb") as out:
            out.write(b"big\r\n" + struct.pack("<ii", 255, 255) + cells)

        commands = {
            "to-tmx": [cli, "to-tmx", "big.map", "-o", "big.tmx", "--tiles", "tiles/tiles.bmp"],
            "from-tmx": [cli, "from-tmx", "big.tmx", "-o", "back.map"],
            "tiled --export-map csv": ["tiled", "--export-map", "csv", "big.tmx", "big.csv"],
        }
        times = {name: [] for name in commands}
        cpu_seconds(commands["to-tmx"], work)
        for _ in range(runs):
            for name, arguments in commands.items():
                times[name].append(cpu_seconds(arguments, work))
        with open(os.path.join(work, "big.map"), "rb") as a, open(os.path.join(work, "back.map"), "rb") as b:
            if a.read() != b.read():
                sys.exit("from-tmx did not give back the map")
    finally:
        shutil.rmtree(work)

    reference = statistics.median(times["tiled --export-map csv"])
    missed = False
    print("median whole-process CPU (user + system) of %d runs, 255 x 255 cells:" % runs)
    for name, samples in times.items():
        median = statistics.median(samples)
        line = "  %-24s %8.1f ms" % (name, median * 1000)
        if name != "tiled --export-map csv":
            ratio = median / reference
            met = ratio <= TARGET
            missed = missed or not met
            line += "   %.3f x tiled   target <= %.1f: %s" % (ratio, TARGET, "met" if met else "MISSED")
        print(line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
