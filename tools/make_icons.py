#!/usr/bin/env python3
"""Turns the text icon grids of tools/icons/ into indexed-colour PNG files.

Each tools/icons/NAME.txt is a square grid, one character per pixel, with
the colours of tools/icons/legend.txt ('.' is the fully transparent
background). Lines starting with '#' are comments. A file holding only
"from OTHER scale N" is OTHER enlarged N times by pixel repetition.

    make_icons.py                 writes resources/icons/NAME.png
    make_icons.py --sheet OUT.png [--only NAME...]
                                  also writes an 8x contact sheet for review
"""

import argparse
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "tools" / "icons"
TARGET = ROOT / "resources" / "icons"
TRANSPARENT = "."


def read_legend(path):
    """Maps each legend character to its (r, g, b), in file order."""
    legend = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        if len(fields) < 2 or len(fields[0]) != 1 or len(fields[1]) != 6:
            sys.exit(f"{path}:{number}: expected 'C RRGGBB description'")
        legend[fields[0]] = tuple(int(fields[1][i:i + 2], 16) for i in (0, 2, 4))
    if TRANSPARENT in legend:
        sys.exit(f"{path}: '{TRANSPARENT}' is reserved for the background")
    return legend


def grid_lines(path):
    lines = [line.rstrip() for line in path.read_text().splitlines()]
    return [line for line in lines if line and not line.startswith("#")]


def is_scaled(path):
    lines = grid_lines(path)
    return len(lines) == 1 and lines[0].startswith("from ")


def read_grid(path, legend, grids):
    lines = grid_lines(path)
    if len(lines) == 1 and lines[0].startswith("from "):
        _, other, _, factor = lines[0].split()
        factor = int(factor)
        base = grids[other]
        return [''.join(c * factor for c in row) for row in base for _ in range(factor)]
    size = len(lines)
    for number, row in enumerate(lines, 1):
        if len(row) != size:
            sys.exit(f"{path}: row {number} has {len(row)} pixels, expected {size}")
        for c in row:
            if c != TRANSPARENT and c not in legend:
                sys.exit(f"{path}: row {number}: '{c}' is not in the legend")
    return lines


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def indexed_png(grid, legend):
    """PNG colour type 3, 8 bits: entry 0 is the transparent background, then
    the colours the grid uses in legend order."""
    used = [c for c in legend if any(c in row for row in grid)]
    index = {TRANSPARENT: 0}
    index.update({c: i + 1 for i, c in enumerate(used)})
    palette = b"\0\0\0" + b"".join(bytes(legend[c]) for c in used)
    raw = b"".join(b"\0" + bytes(index[c] for c in row) for row in grid)
    size = len(grid)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette)
            + chunk(b"tRNS", b"\0")
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def rgb_png(width, height, pixels):
    raw = b"".join(b"\0" + bytes(v for p in pixels[y * width:(y + 1) * width] for v in p)
                   for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def contact_sheet(grids, legend, scale=8, gap=8):
    """All icons side by side, scaled, once on a light menu grey and once on
    white, so low-contrast parts show."""
    names = list(grids)
    backgrounds = [(0xEF, 0xEF, 0xEF), (0xFF, 0xFF, 0xFF), (0x30, 0x30, 0x30)]
    width = sum(len(grids[n]) * scale + gap for n in names) + gap
    row_height = max(len(g) for g in grids.values()) * scale + gap
    height = row_height * len(backgrounds) + gap
    pixels = [(0x80, 0x80, 0xA0)] * (width * height)
    for band, background in enumerate(backgrounds):
        left = gap
        top = gap + band * row_height
        for name in names:
            grid = grids[name]
            for y, row in enumerate(grid):
                for x, c in enumerate(row):
                    colour = background if c == TRANSPARENT else legend[c]
                    for dy in range(scale):
                        start = (top + y * scale + dy) * width + left + x * scale
                        pixels[start:start + scale] = [colour] * scale
            left += len(grid) * scale + gap
    return rgb_png(width, height, pixels)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sheet", type=pathlib.Path, help="write a contact sheet here")
    parser.add_argument("--only", nargs="+", metavar="NAME", help="icons on the sheet")
    args = parser.parse_args()

    legend = read_legend(SOURCE / "legend.txt")
    grids = {}
    # Scaled icons refer to others, so those come last.
    paths = sorted(p for p in SOURCE.glob("*.txt") if p.name != "legend.txt")
    paths.sort(key=is_scaled)
    for path in paths:
        grids[path.stem] = read_grid(path, legend, grids)

    TARGET.mkdir(parents=True, exist_ok=True)
    for name, grid in grids.items():
        (TARGET / f"{name}.png").write_bytes(indexed_png(grid, legend))
    if args.sheet:
        shown = {n: g for n, g in grids.items() if not args.only or n in args.only}
        args.sheet.write_bytes(contact_sheet(shown, legend))


if __name__ == "__main__":
    main()
