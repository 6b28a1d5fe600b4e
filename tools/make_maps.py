#!/usr/bin/env python3
"""Builds the demo maps demo/map/small.map and demo/map/village.map.

A map is laid out here by tile name (see make_tiles.py): paths and water are
painted as areas and then given their edge and corner tiles from their
neighbours; houses, trees, fences and props are placed over them; plain
grass is finally sprinkled with tufts, flowers and pebbles.

".map" layout, little-endian: the name's bytes, CR LF, int32 width,
int32 height, then one int32 tile index per cell, row after row.

Usage: make_maps.py [--preview-dir DIR]   (DIR receives NAME.png previews
drawn with demo/tiles/tiles.bmp at three times their size)
"""

import argparse
import os
import struct
import sys

from make_tiles import TILE, TILE_INDEX
from pixel_files import read_bmp, scale_rows, write_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Terrain kinds: the tile name of the open area and the prefix of its edges.
TERRAIN = {"path": ("path", "path"), "water": ("water", "shore")}


def new_map(name, width, height):
    return {"name": name, "width": width, "height": height,
            "terrain": {kind: set() for kind in TERRAIN},
            "doors": set(), "objects": {}}


def paint(plan, kind, left, top, right, bottom):
    """Marks the cells of an inclusive rectangle as path or water."""
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            plan["terrain"][kind].add((x, y))


def put(plan, x, y, name):
    """Places one tile over whatever terrain lies there; two objects on one
    cell are a layout mistake. Cells past the border are dropped."""
    if name not in TILE_INDEX:
        raise ValueError("no tile named " + name)
    if (x, y) in plan["objects"]:
        raise ValueError("%s at (%d, %d) would cover %s" % (name, x, y, plan["objects"][(x, y)]))
    if 0 <= x < plan["width"] and 0 <= y < plan["height"]:
        plan["objects"][(x, y)] = name


def put_rows(plan, x, y, rows):
    """Places a block of tiles given as rows of names."""
    for dy, row in enumerate(rows):
        for dx, name in enumerate(row):
            put(plan, x + dx, y + dy, name)


def house(plan, x, y, walls, roof_rows=2, chimney=None):
    """A house whose wall row is spelt by `walls` ("d" door, "w" window,
    "." plain); the roof of roof_rows rows sits above it, with an optional
    chimney at that column of the ridge. Returns the door's cell, if any."""
    width = len(walls) + 2
    ridge = ["roof_tl"] + ["roof_t"] * (width - 2) + ["roof_tr"]
    if chimney is not None:
        ridge[chimney] = "roof_chimney"
    middle = ["roof_l"] + ["roof_m"] * (width - 2) + ["roof_r"]
    eave = ["roof_bl"] + ["roof_b"] * (width - 2) + ["roof_br"]
    wall_names = {"d": "wall_door", "w": "wall_window", ".": "wall"}
    wall = ["wall_l"] + [wall_names[c] for c in walls] + ["wall_r"]
    put_rows(plan, x, y, [ridge] + [middle] * (roof_rows - 2) + [eave, wall])
    if "d" not in walls:
        return None
    door = (x + 1 + walls.index("d"), y + roof_rows)
    plan["doors"].add(door)
    return door


def footpath(plan, door, road_y):
    """A narrow path from below a door down to the road's first row."""
    paint(plan, "path", door[0], door[1] + 1, door[0], road_y - 1)


def big_tree(plan, x, y):
    put_rows(plan, x, y, [["tree_tl", "tree_tr"], ["tree_bl", "tree_br"]])


def fence_ring(plan, left, top, right, bottom, gates=()):
    """A fence around an inclusive rectangle, leaving the `gates` cells open."""
    for x in range(left + 1, right):
        put(plan, x, top, "fence")
        put(plan, x, bottom, "fence")
    for y in range(top + 1, bottom):
        put(plan, left, y, "fence_v")
        put(plan, right, y, "fence_v")
    put(plan, left, top, "fence_nw")
    put(plan, right, top, "fence_ne")
    put(plan, left, bottom, "fence_sw")
    put(plan, right, bottom, "fence_se")
    for gate in gates:
        del plan["objects"][gate]


def edge_tile(kind, same):
    """The tile of a terrain cell given same(dx, dy): whether that neighbour
    is of the same terrain. Edge suffixes name the grass side."""
    open_name, prefix = TERRAIN[kind]
    n, s, w, e = not same(0, -1), not same(0, 1), not same(-1, 0), not same(1, 0)
    if w and e and kind == "path":
        return "path_v"
    if n and s and kind == "path":
        return "path_h"
    if (n and s) or (w and e):
        raise ValueError("%s strip one cell wide has no tile" % kind)
    side = ("n" if n else "s" if s else "") + ("w" if w else "e" if e else "")
    if side:
        return prefix + "_" + side
    corners = [corner for corner, dx, dy in (("inw", -1, -1), ("ine", 1, -1),
                                             ("isw", -1, 1), ("ise", 1, 1))
               if not same(dx, dy)]
    if len(corners) == 1:
        return prefix + "_" + corners[0]
    if kind == "path" and corners == ["inw", "ine"]:
        return "path_join"
    return open_name


def resolve(plan, seed):
    """Turns the plan into rows of tile names. Terrain runs on past the map's
    border, so a road leaving the map gets no edge there; doors count as path,
    so the path below a door meets it without a grass edge."""
    width, height = plan["width"], plan["height"]
    cells = [["grass"] * width for _ in range(height)]
    for kind, area in plan["terrain"].items():
        joined = area | plan["doors"] if kind == "path" else area

        def same(x, y, joined=joined):
            return not (0 <= x < width and 0 <= y < height) or (x, y) in joined
        for x, y in area:
            cells[y][x] = edge_tile(kind, lambda dx, dy: same(x + dx, y + dy))
    for (x, y), name in plan["objects"].items():
        on_water = (x, y) in plan["terrain"]["water"]
        if (x, y) in plan["terrain"]["path"] and not name.startswith("bridge"):
            raise ValueError("%s at (%d, %d) blocks a path" % (name, x, y))
        if on_water != (name.startswith("bridge") or name == "water_lily"):
            raise ValueError("%s at (%d, %d) does not belong %s water"
                             % (name, x, y, "on" if on_water else "off"))
        cells[y][x] = name
    for y in range(height):
        for x in range(width):
            if cells[y][x] == "grass":
                cells[y][x] = grass_detail(x, y, seed)
    return cells


def grass_detail(x, y, seed):
    """Plain grass, or now and then a tuft, a flower or pebbles, chosen by a
    fixed hash of the cell so that the maps are the same on every run."""
    value = (x * 73856093) ^ (y * 19349663) ^ (seed * 83492791)
    value = (value * 2654435761) & 0xFFFFFFFF
    pick = (value >> 16) % 100
    if pick < 8:
        return "grass_tufts"
    if pick < 12:
        return "grass_flowers"
    if pick < 14:
        return "grass_pebbles"
    return "grass"


def encode_map(name, cells):
    """The bytes of a ".map" file."""
    height, width = len(cells), len(cells[0])
    data = bytearray(name.encode("cp1252") + b"\r\n")
    data += struct.pack("<ii", width, height)
    for row in cells:
        data += struct.pack("<%di" % width, *(TILE_INDEX[cell] for cell in row))
    return bytes(data)


def decode_map(blob):
    """Name, width, height and cell indices of a ".map" file written by encode_map."""
    line_end = blob.index(b"\r\n")
    width, height = struct.unpack_from("<ii", blob, line_end + 2)
    body = line_end + 10
    if len(blob) != body + 4 * width * height:
        raise ValueError("map file size does not match its width and height")
    cells = list(struct.unpack_from("<%di" % (width * height), blob, body))
    return blob[:line_end].decode("cp1252"), width, height, cells


def render_preview(path, blob, sheet, scale=3):
    """Draws a map file's cells with the tile sheet into an enlarged PNG."""
    _, width, height, cells = decode_map(blob)
    _, sheet_height, sheet_rows = sheet
    tiles = sheet_height // TILE
    rows = [[] for _ in range(height * TILE)]
    for index, tile in enumerate(cells):
        x, y = index % width, index // width
        if not 0 <= tile < tiles:
            raise ValueError("cell (%d, %d) holds tile %d, not on the sheet" % (x, y, tile))
        for line in range(TILE):
            rows[y * TILE + line].extend(sheet_rows[tile * TILE + line][:TILE])
    write_png(path, width * TILE * scale, height * TILE * scale, scale_rows(rows, scale))


def small_map():
    plan = new_map("small", 16, 12)
    paint(plan, "path", 0, 7, 15, 8)
    paint(plan, "water", 11, 0, 15, 4)
    footpath(plan, house(plan, 2, 2, "wdw", chimney=3), 7)
    big_tree(plan, 7, 1)
    big_tree(plan, 1, 10)
    for x, y, name in ((9, 4, "bush"), (2, 5, "flowers_red"), (5, 5, "flowers_mixed"),
                       (7, 4, "barrel"), (7, 5, "logs"), (10, 6, "sign"),
                       (13, 2, "water_lily"), (4, 10, "stump"), (8, 10, "rock"),
                       (11, 10, "pine"), (14, 9, "pine"), (12, 9, "flowers_mixed")):
        put(plan, x, y, name)
    return plan


def village_map():
    plan = new_map("village", 48, 32)
    # Roads: the high street across, a lane from the big house in the north
    # down past the crossroads and out of the village, a back street for the
    # southern houses; a stream runs under a bridge into the pond.
    paint(plan, "path", 0, 15, 47, 16)
    paint(plan, "path", 20, 6, 21, 31)
    paint(plan, "path", 3, 27, 19, 28)
    paint(plan, "water", 34, 0, 35, 22)
    paint(plan, "water", 29, 21, 43, 28)
    paint(plan, "water", 27, 23, 28, 27)
    put_rows(plan, 34, 15, [["bridge_n", "bridge_n"], ["bridge_s", "bridge_s"]])
    for y in (26, 27, 28):
        put(plan, 39, y, "bridge_v")
    for x, y in ((31, 23), (41, 22), (33, 26), (28, 24)):
        put(plan, x, y, "water_lily")

    # Houses: along the high street, the big house at the lane's head, the
    # back street's houses and the farmhouse with its vegetable garden.
    for x, walls, chimney in ((3, "wdw", 1), (10, "w.dw", 4), (25, "wdw", 3)):
        footpath(plan, house(plan, x, 10, walls, chimney=chimney), 15)
    house(plan, 17, 2, "wwdww", roof_rows=3, chimney=5)
    for x, walls, chimney in ((4, "wdw", 3), (11, "wdww", 2)):
        footpath(plan, house(plan, x, 23, walls, chimney=chimney), 27)
    farm_door = house(plan, 38, 2, "wdw.", chimney=4)
    fence_ring(plan, 38, 7, 45, 12, gates=((40, 7), (42, 12)))
    for y in range(8, 12):
        for x in range(39, 45):
            put(plan, x, y, "crops")
    footpath(plan, farm_door, 8)
    paint(plan, "path", 42, 13, 42, 14)

    # Crossroads with the well and the signpost; barrels and firewood.
    put_rows(plan, 23, 12, [["well_top"], ["well_bottom"]])
    put(plan, 19, 14, "sign")
    for x, y, name in ((8, 13, "barrel"), (16, 13, "logs"), (16, 12, "barrel"),
                       (30, 13, "crate"), (37, 5, "logs"), (9, 26, "barrel"),
                       (17, 25, "crate")):
        put(plan, x, y, name)

    # Flower beds and bushes in front of the houses.
    for x, y, name in ((2, 13, "flowers_red"), (4, 13, "bush"), (6, 13, "flowers_mixed"),
                       (9, 13, "flowers_red"), (12, 13, "flowers_mixed"),
                       (14, 13, "flowers_red"), (24, 13, "flowers_red"),
                       (26, 13, "bush"), (28, 13, "flowers_mixed"),
                       (16, 5, "flowers_mixed"), (18, 6, "bush"), (23, 6, "bush"),
                       (24, 5, "flowers_red"), (3, 26, "flowers_mixed"),
                       (7, 26, "flowers_red"), (10, 26, "bush"), (14, 26, "flowers_red"),
                       (16, 26, "flowers_mixed"), (39, 5, "flowers_red"),
                       (44, 5, "bush")):
        put(plan, x, y, name)

    # Woods round the village and an orchard south of the high street.
    for x, y in ((0, 0), (3, 0), (6, 1), (9, 0), (12, 1), (15, 0), (25, 0), (28, 1),
                 (31, 0), (37, 0), (40, 0), (44, 0), (46, 1), (0, 3), (1, 6),
                 (46, 4), (46, 9), (0, 18), (0, 22), (1, 29), (5, 29), (9, 30),
                 (13, 29), (17, 30), (24, 29), (27, 30), (44, 29), (46, 26),
                 (46, 18), (45, 22), (30, 4), (5, 18), (9, 19), (13, 18), (7, 21),
                 (15, 21), (25, 19), (29, 17)):
        big_tree(plan, x, y)
    for x, y in ((8, 3), (14, 4), (27, 4), (33, 1), (36, 3), (2, 9), (46, 13),
                 (2, 23), (1, 26), (23, 25), (26, 27), (31, 30), (35, 30), (39, 30),
                 (42, 30), (32, 8), (37, 18), (44, 18), (18, 21), (11, 22)):
        put(plan, x, y, "pine")
    for x, y, name in ((24, 22, "rock"), (19, 24, "stump"), (31, 12, "rock"),
                       (4, 21, "stump"), (41, 18, "bush"), (38, 14, "bush"),
                       (30, 19, "flowers_mixed"), (33, 12, "flowers_red"),
                       (36, 12, "bush"), (44, 13, "rock"), (27, 22, "bush"),
                       (23, 9, "flowers_mixed"), (10, 6, "rock"), (44, 24, "flowers_red")):
        put(plan, x, y, name)
    return plan


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview-dir", help="also draw NAME.png previews here")
    args = parser.parse_args()
    out_dir = os.path.join(ROOT, "demo", "map")
    os.makedirs(out_dir, exist_ok=True)
    sheet = read_bmp(os.path.join(ROOT, "demo", "tiles", "tiles.bmp"))
    if sheet[1] != TILE * len(TILE_INDEX):
        print("demo/tiles/tiles.bmp does not match make_tiles.py: run make_tiles.py first",
              file=sys.stderr)
        return 1
    for seed, plan in enumerate((small_map(), village_map())):
        blob = encode_map(plan["name"], resolve(plan, seed))
        path = os.path.join(out_dir, plan["name"] + ".map")
        with open(path, "wb") as out:
            out.write(blob)
        print("%s: %d x %d, %d bytes" % (path, plan["width"], plan["height"], len(blob)))
        if args.preview_dir:
            render_preview(os.path.join(args.preview_dir, plan["name"] + ".png"), blob, sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main())
