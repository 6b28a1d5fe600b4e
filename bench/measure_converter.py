#!/usr/bin/env python3
"""Whole-process CPU time of tessellor-cli on a 255 x 255 map, against Tiled,
and of from-png on the picture of a 1024 x 1024 map, against png.

Makes a working folder with the demo tile sheet, a 255 x 255 map of random
tiles and a copy of it with 100 cells changed, then runs, RUNS times each and
in turn (so that all see the same load), in a new random order each round:
  to-tmx      tessellor-cli to-tmx big.map -o big.tmx --tiles tiles/tiles.bmp
  from-tmx    tessellor-cli from-tmx big.tmx -o back.map
  tiled       tiled --export-map csv big.tmx big.csv   (offscreen), the reference
  export      tessellor-cli export big.map -o big.z80
  export-c    tessellor-cli export big.map --format c -o big.c, against export
  export-bin  tessellor-cli export big.map --format bin -o big.bin, against export
  diff        tessellor-cli diff big.map changed.map, against cmp of the same
              files plus --version: the comparison itself must cost next to
              nothing beyond starting the converter
  --version   tessellor-cli --version, against /bin/true
then, BIG_RUNS times each in a new random order each round (png at level 9
takes half a minute of CPU on a 1024 x 1024 map of random tiles), on a
1024 x 1024 map of random tiles of the demo sheet:
  png-1024       tessellor-cli png huge.map -o huge.png, the reference
  from-png-1024  tessellor-cli from-png huge.png -o back-huge.map --name huge,
                 which must give back huge.map byte for byte
and prints the median user + system CPU time of each process (start-up,
reading, converting and writing included) and each one's ratio to its
reference (to the sum of the references' medians where there are several). The order changes because a process can be charged for what the
one before it left behind: on a virtual machine that hands freed memory back
to its host, the process that follows Tiled (which frees some 100 MB at its
exit) pays for getting that memory back, 2 to 3 ms in a trial. Exits 1 when a
ratio is above its target (the conversions 0.5 and the export 0.1 of Tiled's
time, the C and binary exports 1.2 times the export, diff 1.2 times cmp and
--version together, --version 2 times /bin/true, from-png 1.0 times png) or a
run fails.

Usage: bench/measure_converter.py [BUILD_DIR] [RUNS] [BIG_RUNS]
       (default: build-bench, 15, 3)
"""
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

TILED = "tiled --export-map csv"
CMP = "cmp"
# Measured process: (reference processes, whose medians add up, largest ratio).
TARGETS = {
    "to-tmx": ((TILED,), 0.5),
    "from-tmx": ((TILED,), 0.5),
    "export": ((TILED,), 0.1),
    "export-c": (("export",), 1.2),
    "export-bin": (("export",), 1.2),
    "diff": ((CMP, "--version"), 1.2),
    "--version": (("/bin/true",), 2.0),
    "from-png-1024": (("png-1024",), 1.0),
}
# Exit statuses other than 0 that a process ends with by design: diff and cmp
# of two maps that differ.
EXPECTED_STATUS = {"diff": 1, CMP: 1}


def cpu_seconds(arguments, cwd, expected_status=0):
    """Runs one process to its end; returns its user + system CPU time."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    process = subprocess.Popen(arguments, cwd=cwd, env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != expected_status:
        sys.exit("failed: " + " ".join(arguments))
    return usage.ru_utime + usage.ru_stime


def write_map(path, name, side, chance):
    """A side x side map of random tiles of the demo sheet (0 to 74)."""
    cells = b"".join(struct.pack("<i", chance.randrange(75)) for _ in range(side * side))
    with open(path, "wb") as out:
        out.write(name + b"\r\n" + struct.pack("<ii", side, side) + cells)
    return cells


def run_rounds(commands, runs, work, chance, times):
    """Runs each command `runs` times, in a new random order each round."""
    order = list(commands)
    for _ in range(runs):
        chance.shuffle(order)
        for name in order:
            times[name].append(
                cpu_seconds(commands[name], work, EXPECTED_STATUS.get(name, 0)))


def same_files(work, a, b):
    with open(os.path.join(work, a), "rb") as first, open(os.path.join(work, b), "rb") as second:
        return first.read() == second.read()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench"))
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    big_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    cli = os.path.join(build, "cli", "tessellor-cli")
    work = tempfile.mkdtemp()
    try:
        os.mkdir(os.path.join(work, "tiles"))
        shutil.copy(os.path.join(root, "demo", "tiles", "tiles.bmp"), os.path.join(work, "tiles"))
        chance = random.Random(255)
        cells = write_map(os.path.join(work, "big.map"), b"big", 255, chance)
        changed = bytearray(cells)
        for cell in chance.sample(range(255 * 255), 100):
            struct.pack_into("<i", changed, 4 * cell, 75 + chance.randrange(100))
        with open(os.path.join(work, "changed.map"), "wb") as out:
            out.write(b"big\r\n" + struct.pack("<ii", 255, 255) + bytes(changed))

        commands = {
            "to-tmx": [cli, "to-tmx", "big.map", "-o", "big.tmx", "--tiles", "tiles/tiles.bmp"],
            "from-tmx": [cli, "from-tmx", "big.tmx", "-o", "back.map"],
            TILED: ["tiled", "--export-map", "csv", "big.tmx", "big.csv"],
            "export": [cli, "export", "big.map", "-o", "big.z80"],
            "export-c": [cli, "export", "big.map", "--format", "c", "-o", "big.c"],
            "export-bin": [cli, "export", "big.map", "--format", "bin", "-o", "big.bin"],
            "diff": [cli, "diff", "big.map", "changed.map"],
            CMP: ["cmp", "big.map", "changed.map"],
            "--version": [cli, "--version"],
            "/bin/true": ["/bin/true"],
        }
        times = {name: [] for name in commands}
        cpu_seconds(commands["to-tmx"], work)
        run_rounds(commands, runs, work, chance, times)
        if not same_files(work, "big.map", "back.map"):
            sys.exit("from-tmx did not give back the map")

        write_map(os.path.join(work, "huge.map"), b"huge", 1024, chance)
        big_commands = {
            "png-1024": [cli, "png", "huge.map", "-o", "huge.png"],
            "from-png-1024": [cli, "from-png", "huge.png", "-o", "back-huge.map", "--name", "huge"],
        }
        times.update({name: [] for name in big_commands})
        cpu_seconds(big_commands["png-1024"], work)
        run_rounds(big_commands, big_runs, work, chance, times)
        if not same_files(work, "huge.map", "back-huge.map"):
            sys.exit("from-png did not give back the map")
    finally:
        shutil.rmtree(work)

    medians = {name: statistics.median(samples) for name, samples in times.items()}
    missed = False
    print("median whole-process CPU (user + system) of %d runs, 255 x 255 cells"
          " (%d runs, 1024 x 1024 cells, for png-1024 and from-png-1024):" % (runs, big_runs))
    for name, median in medians.items():
        line = "  %-24s %8.1f ms" % (name, median * 1000)
        if name in TARGETS:
            references, bound = TARGETS[name]
            ratio = median / sum(medians[reference] for reference in references)
            met = ratio <= bound
            missed = missed or not met
            line += "   %.3f x %s   target <= %.1f: %s" % (ratio, " + ".join(references), bound,
                                                         "met" if met else "MISSED")
        print(line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
