#!/usr/bin/env python3
"""Compares two captures of the editor's window (raw RGB, 8 bits a channel)
in the parts of the window that a test step is about.

Usage: compare_window.py EXPECTED ACTUAL WIDTH HEIGHT PARTS [KEEP_DIR]

PARTS is a comma-separated list of "toolbar" (the menu bar and the toolbar),
"palette", "map" and "status". Exits 0 when those parts are equal. Otherwise
exits 1 and, with KEEP_DIR, says on standard output where the pictures
differ: how many pixels, the bounding box of the differing pixels in window
coordinates, and which parts it lies in; it then keeps both pictures there as
PNG, so that a failure on another machine can be looked at.
"""
import os
import struct
import sys
import zlib

# The editor's window: the menu bar (24 pixels) and the toolbar (28) on top,
# the palette area left of x = 46, the map area right of it, and below both
# areas, which end 44 pixels above the window's bottom, the status bar.
MENU_AND_TOOLBAR = 24 + 28
PALETTE_RIGHT = 46
STATUS_HEIGHT = 44
SHOWN_NAMES = {"toolbar": "menu bar and toolbar", "palette": "palette area", "map": "map area",
               "status": "status bar"}


def part_boxes(width, height):
    """Each part's box, left, top, right and bottom inclusive."""
    areas_bottom = height - STATUS_HEIGHT - 1
    return {
        "toolbar": (0, 0, width - 1, MENU_AND_TOOLBAR - 1),
        "palette": (0, MENU_AND_TOOLBAR, PALETTE_RIGHT - 1, areas_bottom),
        "map": (PALETTE_RIGHT, MENU_AND_TOOLBAR, width - 1, areas_bottom),
        "status": (0, areas_bottom + 1, width - 1, height - 1),
    }


def overlaps(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def part_of(x, y, boxes):
    return next(name for name, box in boxes.items() if overlaps(box, (x, y, x, y)))


def write_png(path, rgb, width, height):
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        out.write(chunk(b"IEND", b""))


def main():
    expected_path, actual_path = sys.argv[1], sys.argv[2]
    width, height = int(sys.argv[3]), int(sys.argv[4])
    parts = set(sys.argv[5].split(","))
    keep = sys.argv[6] if len(sys.argv) > 6 else None
    with open(expected_path, "rb") as f:
        expected = f.read()
    with open(actual_path, "rb") as f:
        actual = f.read()
    size = width * height * 3
    if len(expected) != size or len(actual) != size:
        if keep:
            print("the captures are %d and %d bytes, not %d x %d pixels (%d bytes): the window changed size"
                  % (len(expected), len(actual), width, height, size))
        return 1
    if expected == actual:
        return 0
    boxes = part_boxes(width, height)
    box = None
    count = 0
    seen_parts = set()
    row_bytes = width * 3
    for y in range(height):
        row = slice(y * row_bytes, (y + 1) * row_bytes)
        if expected[row] == actual[row]:
            continue
        for x in range(width):
            i = y * row_bytes + x * 3
            if expected[i:i + 3] == actual[i:i + 3]:
                continue
            part = part_of(x, y, boxes)
            seen_parts.add(part)
            if part not in parts:
                continue
            count += 1
            box = (x, y, x, y) if box is None else (
                min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    if box is None:
        return 0
    if keep:
        os.makedirs(keep, exist_ok=True)
        name = os.path.splitext(os.path.basename(expected_path))[0]
        write_png(os.path.join(keep, name + "-expected.png"), expected, width, height)
        write_png(os.path.join(keep, name + "-actual.png"), actual, width, height)
        in_box = [SHOWN_NAMES[name] for name, part in boxes.items() if overlaps(part, box)]
        print("%d pixels differ within (%d, %d)-(%d, %d) of the window, in the %s; differing parts: %s; "
              "both pictures are in %s"
              % (count, box[0], box[1], box[2], box[3], " and ".join(in_box),
                 ", ".join(SHOWN_NAMES[name] for name in boxes if name in seen_parts), keep))
    return 1


if __name__ == "__main__":
    sys.exit(main())
