#!/usr/bin/env python3
"""Prints the performance targets of tessellor-bench with their measured ratios.

Reads the JSON that tessellor-bench writes with --benchmark_out=FILE
--benchmark_out_format=json; with repetitions it takes the medians, otherwise
the single runs. Prints every benchmark's time, then one line per target with
its ratio in wall-clock time and in CPU time (or the counter's value, for a
bound on a counter) and whether it is met.

Usage: bench/targets.py RESULTS.json
"""
import json
import re
import operator
import sys

# (what, measured benchmark, reference benchmark, comparison, bound); the
# ratio of wall-clock times and of CPU times, both of which must meet the bound.
TARGETS = [
    ("pen step, 255x255 x3 vs 12x8 x1", "PenStep/255/255/3", "PenStep/12/8/1", "<=", 2),
    ("pick, 255x255 x3 vs 12x8 x1", "Pick/255/255/3", "Pick/12/8/1", "<=", 2),
    ("zoom change to x3 vs memcpy of the whole x3 view", "ZoomChange/255/255/3", "Memcpy/255/255/3",
     "<=", 0.1),
    ("wheel notch at x3, 255x255 vs pen step on 12x8 x1", "ScrollStep/255/255/3", "PenStep/12/8/1",
     "<=", 2),
    ("undo of a whole-map fill vs the fill, 255x255 x3", "UndoFill/255/255/3", "Fill/255/255/3",
     "<=", 1.0),
    ("undo of a one-cell stroke, 255x255 x3, vs pen step 12x8 x1", "UndoPen/255/255/3",
     "PenStep/12/8/1", "<=", 2),
    ("the event loop's part of a recovery copy, 1024x1024, vs memcpy of its cells", "RecoveryCopy/1024/1024",
     "MemcpyCells/1024/1024", "<=", 1.0),
    ("16x16 stamp laid vs 16x16 square step, 255x255 x3", "StampStep/255/255/3/16",
     "SquareStep/255/255/3/16", "<=", 1.2),
    ("replace-all of half the cells vs whole-map fill, 255x255 x3", "ReplaceAll/255/255/3",
     "Fill/255/255/3", "<=", 1.0),
    ("whole-map fill vs memcpy of the whole x3 view, 255x255", "Fill/255/255/3", "Memcpy/255/255/3",
     "<=", 0.5),
]

# Targets on the wall-clock time against a reference scaled to other bytes:
# (what, measured, reference, scale, comparison, bound). The CPU time of the
# measured benchmark is that of all its threads, so only its wall time counts.
OPEN_1024 = "Open/1024/1024/process_time/real_time"
# The bytes of the 1024 x 1024 map image against those Memcpy/255/255/3 copies.
MAP_IMAGE_1024_BYTES = 8192 * 8192 * 3
VIEW_255_X3_BYTES = 6120 * 6120 * 3
SCALED_TARGETS = [
    ("open 1024x1024 vs memcpy of its map image's bytes, wall", OPEN_1024, "Memcpy/255/255/3",
     MAP_IMAGE_1024_BYTES / VIEW_255_X3_BYTES, "<=", 2.0),
]

# Targets on the wall-clock time alone, or on a counter of each benchmark:
# (what, measured, reference, field of measured, field of reference, comparison, bound).
# The screenshot's threads make its CPU time the sum over the process.
SCREENSHOT = "ScreenshotVaried/255/255/process_time/real_time"
SERIAL = "Deflate9Serial/255/255/process_time/real_time"
FIELD_TARGETS = [
    ("screenshot of random tiles vs serial level 9, wall", SCREENSHOT, SERIAL, "real_time", "real_time",
     "<=", 0.6),
    ("its PNG file vs the serial level-9 stream, bytes", SCREENSHOT, SERIAL, "png_bytes", "zlib_bytes",
     "<=", 1.01),
]

# Targets on a counter of one benchmark against a fixed bound:
# (what, benchmark, field, comparison, bound).
BOUND_TARGETS = [
    ("history of 1,000 one-cell strokes, bytes", "UndoPen/255/255/3", "history_bytes", "<", 64 * 1024),
    ("history of a whole-map fill on 255x255, bytes", "UndoFill/255/255/3", "history_bytes", "<",
     1024 * 1024),
]

COMPARE = {"<=": operator.le, "<": operator.lt, ">=": operator.ge}
TO_NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_times(path):
    """Maps each benchmark name to its (wall, cpu) time in nanoseconds."""
    with open(path, encoding="utf-8") as results:
        benchmarks = json.load(results)["benchmarks"]
    medians = [b for b in benchmarks if b.get("aggregate_name") == "median"]
    chosen = medians if medians else [b for b in benchmarks if b.get("run_type") == "iteration"]
    # In the order of registration, whatever order interleaved runs took.
    chosen.sort(key=lambda b: (b.get("family_index", 0), b.get("per_family_instance_index", 0)))
    times = {}
    fields = {}
    for bench in chosen:
        scale = TO_NANOSECONDS[bench.get("time_unit", "ns")]
        # A fixed iteration count is no part of the name the targets use.
        name = re.sub(r"/iterations:\d+", "", bench["run_name"])
        times[name] = (bench["real_time"] * scale, bench["cpu_time"] * scale)
        fields[name] = dict(bench, real_time=bench["real_time"] * scale)
    return times, fields, bool(medians)


def show(nanoseconds):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if nanoseconds >= size:
            return "%.3g %s" % (nanoseconds / size, unit)
    return "%.3g ns" % nanoseconds


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    times, fields, from_medians = read_times(sys.argv[1])
    label = "Median " if from_medians else ""
    print("| Benchmark | %swall time | %sCPU time |" % (label, label))
    print("|---|---|---|")
    for name, (wall, cpu) in times.items():
        print("| `%s` | %s | %s |" % (name, show(wall), show(cpu)))
    print()
    print("| Target | Ratio (wall) | Ratio (CPU) | Bound | Met |")
    print("|---|---|---|---|---|")
    all_met = True
    for what, measured, reference, comparison, bound in TARGETS:
        if measured not in times or reference not in times:
            print("| %s | missing | missing | %s %g | no |" % (what, comparison, bound))
            all_met = False
            continue
        wall = times[measured][0] / times[reference][0]
        cpu = times[measured][1] / times[reference][1]
        met = COMPARE[comparison](wall, bound) and COMPARE[comparison](cpu, bound)
        all_met = all_met and met
        print("| %s | %.3g | %.3g | %s %g | %s |" % (what, wall, cpu, comparison, bound,
                                                     "yes" if met else "no"))
    # Counters: a ratio of two benchmarks' fields, or one field against a bound.
    def field(name, key):
        return fields.get(name, {}).get(key)

    checks = []
    for what, measured, reference, key, reference_key, comparison, bound in FIELD_TARGETS:
        value, divisor = field(measured, key), field(reference, reference_key)
        checks.append((what, None if value is None or not divisor else value / divisor, comparison, bound))
    for what, measured, key, comparison, bound in BOUND_TARGETS:
        checks.append((what, field(measured, key), comparison, bound))
    for what, measured, reference, scale, comparison, bound in SCALED_TARGETS:
        value, divisor = field(measured, "real_time"), field(reference, "real_time")
        checks.append((what, None if value is None or not divisor else value / (divisor * scale), comparison,
                       bound))
    for what, value, comparison, bound in checks:
        if value is None:
            print("| %s | missing | - | %s %g | no |" % (what, comparison, bound))
            all_met = False
            continue
        met = COMPARE[comparison](value, bound)
        all_met = all_met and met
        print("| %s | %.6g | - | %s %g | %s |" % (what, value, comparison, bound, "yes" if met else "no"))
    sys.exit(0 if all_met else 1)


if __name__ == "__main__":
    main()
