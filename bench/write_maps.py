#!/usr/bin/env python3
"""Writes the maps that the memory measurement opens, in FOLDER/map/:

  big.map    255 x 255 cells, the largest map the new-map dialog makes
  huge.map   1024 x 1024 cells, a map only a file brings
  big.tmx    big.map for Tiled, written by `tessellor-cli to-tmx` with the
             tile sheet FOLDER/tiles/tiles.bmp

Neighbouring cells hold different tiles of the demo sheet's 75.

Usage: bench/write_maps.py FOLDER TESSELLOR_CLI
"""
import os
import struct
import subprocess
import sys

TILES = 75


def write_map(path, name, side):
    with open(path, "wb") as out:
        out.write(name.encode("ascii") + b"\r\n" + struct.pack("<ii", side, side))
        for y in range(side):
            shift = (y * 3) % TILES
            out.write(b"".join(struct.pack("<i", (x * 7 + shift) % TILES) for x in range(side)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, cli = sys.argv[1:]
    maps = os.path.join(folder, "map")
    os.makedirs(maps, exist_ok=True)
    write_map(os.path.join(maps, "big.map"), "big", 255)
    write_map(os.path.join(maps, "huge.map"), "huge", 1024)
    subprocess.run([cli, "to-tmx", "map/big.map", "-o", "map/big.tmx", "--tiles", "tiles/tiles.bmp"],
                   cwd=folder, check=True)


if __name__ == "__main__":
    main()
