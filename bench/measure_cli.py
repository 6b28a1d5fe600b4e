#!/usr/bin/env python3
"""Whole-process CPU time of tessellor-cli against its references.

Usage: bench/measure_cli.py TESSELLOR-CLI [RUNS]

Writes a 255 x 255 map of random tiles as ".map" and as a TMX of the same
size (CSV layer data, the demo tile sheet), then runs, interleaved RUNS times
(default 9) under /usr/bin/time:

  tessellor-cli export MAP -o OUT.z80
  tiled --export-map csv MAP.tmx OUT.csv        (Debian's tiled, offscreen)
  tessellor-cli --version
  /bin/true

and prints the median user + system CPU time of each and the two ratios the
targets name: export against Tiled's export (at most 0.1) and --version
against /bin/true (at most 2). The times are the child's rusage, which is
what /usr/bin/time prints, read at microsecond resolution: /usr/bin/time
rounds to 10 ms, more than the whole of the short runs.
"""
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

SIDE = 255
TILES = 40
DEMO_SHEET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "tiles", "tiles.bmp")


def write_maps(folder):
    random.seed(12)
    cells = [random.randrange(TILES) for _ in range(SIDE * SIDE)]
    with open(os.path.join(folder, "big.map"), "wb") as out:
        out.write(b"big\r\n" + struct.pack("<ii", SIDE, SIDE))
        out.write(b"".join(struct.pack("<i", cell) for cell in cells))
    rows = (",".join(str(cell + 1) for cell in cells[y * SIDE:(y + 1) * SIDE]) for y in range(SIDE))
    with open(os.path.join(folder, "big.tmx"), "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" '
                  'height="%d" tilewidth="8" tileheight="8" infinite="0" nextlayerid="2" nextobjectid="1">\n'
                  ' <tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8" tilecount="%d" columns="1">\n'
                  '  <image source="tiles.bmp" width="8" height="%d"/>\n'
                  ' </tileset>\n'
                  ' <layer id="1" name="big" width="%d" height="%d">\n'
                  '  <data encoding="csv">\n%s\n</data>\n'
                  ' </layer>\n</map>\n' % (SIDE, SIDE, TILES, TILES * 8, SIDE, SIDE, ",\n".join(rows)))
    shutil.copy(DEMO_SHEET, os.path.join(folder, "tiles.bmp"))


def cpu_seconds(command, folder, environment):
    """User + system seconds of one run, from the rusage that wait4 returns:
    what /usr/bin/time reports, at microsecond resolution instead of 10 ms."""
    child = subprocess.Popen(command, cwd=folder, env=environment, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("%s failed with status %d" % (" ".join(command), child.returncode))
    return usage.ru_utime + usage.ru_stime


def main(arguments):
    if len(arguments) not in (1, 2):
        sys.exit(__doc__)
    cli = os.path.abspath(arguments[0])
    runs = int(arguments[1]) if len(arguments) == 2 else 9
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    commands = {
        "tessellor-cli export": [cli, "export", "big.map", "-o", "big.z80"],
        "tiled --export-map csv": ["tiled", "--export-map", "csv", "big.tmx", "big.csv"],
        "tessellor-cli --version": [cli, "--version"],
        "/bin/true": ["/bin/true"],
    }
    with tempfile.TemporaryDirectory() as folder:
        write_maps(folder)
        times = {name: [] for name in commands}
        for _ in range(runs):
            for name, command in commands.items():
                times[name].append(cpu_seconds(command, folder, environment))
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, median in medians.items():
        print("%-24s median %8.2f ms CPU  (runs: %s)" % (name, median * 1e3, " ".join("%.2f" % (t * 1e3) for t in times[name])))

    def ratio(a, b):
        return medians[a] / medians[b] if medians[b] > 0 else float("inf")

    print("export / Tiled's export:  %.3f (target <= 0.1)" % ratio("tessellor-cli export", "tiled --export-map csv"))
    print("--version / /bin/true:    %.3f (target <= 2)" % ratio("tessellor-cli --version", "/bin/true"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
