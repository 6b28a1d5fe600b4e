#!/usr/bin/env python3
"""Draws the demo tile sheet, demo/tiles/tiles.bmp.

The sheet is one column of 8x8 tiles for a small village: grass, dirt paths,
a pond with its shores, trees, rocks, houses, fences and village props. Each
tile is kept below as a text grid, one character per pixel, coloured through
PALETTE. Terrain edge tiles are named after the side where the grass lies
(path_n has grass along its top); the "i" corners are inner corners, where
grass only fills that corner. path_v and path_h are narrow footpaths, and
path_join is a road's top edge opened for a footpath coming down into it.
Multi-tile pictures (the big tree, the well) are drawn as one grid and cut
into tiles row by row.

Usage: make_tiles.py [--preview contact_sheet.png]
"""

import argparse
import os
import sys

from pixel_files import scale_rows, write_bmp, write_png

TILE = 8

PALETTE = {
    "G": (100, 180, 70),    # grass
    "g": (64, 140, 56),     # grass shade
    "h": (156, 214, 96),    # grass highlight
    "D": (204, 164, 104),   # dirt
    "d": (160, 118, 70),    # dirt shade
    "e": (232, 204, 144),   # dirt highlight, sand
    "W": (60, 120, 212),    # water
    "w": (40, 84, 170),     # deep water
    "v": (150, 204, 248),   # ripple, glass
    "z": (16, 52, 40),      # foliage outline
    "l": (28, 92, 56),      # foliage shade
    "L": (44, 128, 72),     # foliage
    "k": (96, 176, 96),     # foliage highlight
    "B": (136, 88, 46),     # wood
    "b": (84, 52, 28),      # dark wood
    "O": (190, 136, 78),    # light wood
    "R": (156, 156, 168),   # stone
    "r": (100, 100, 116),   # stone shade
    "q": (212, 212, 220),   # stone highlight
    "K": (32, 26, 40),      # outline
    "P": (140, 76, 164),    # roof
    "p": (92, 44, 116),     # roof shade
    "Q": (186, 122, 206),   # roof highlight
    "C": (238, 222, 182),   # plaster
    "c": (194, 170, 128),   # plaster shade
    "F": (226, 60, 60),     # red petals
    "f": (246, 150, 184),   # pink petals
    "y": (250, 216, 64),    # yellow petals, brass
    "X": (250, 250, 242),   # white petals
}

SHEET = [
    ("grass", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        GgGGGGGG
        GGGGGGGG
        GGGGGGgG
        GGgGGGGG
        GGGGGGGG
    """),
    ("grass_tufts", """
        GGGGGGGG
        GGGGGgGG
        GhGhGGGG
        GgGgGGGG
        GGgGGGGG
        GGGGhGhG
        GGgGgGgG
        GGGGGgGG
    """),
    ("grass_flowers", """
        GGGGGGGG
        GGXGGgGG
        GXyXGGGG
        GgXGGGGG
        GGGGGGGG
        GGGGGfGG
        GGgGfyfG
        GGGGGfGG
    """),
    ("grass_pebbles", """
        GGGGGGGG
        GGGGGgGG
        GGqRGGGG
        GGRrGGGG
        GgGGGGGG
        GGGGGGqG
        GGgGGGrG
        GGGGGGGG
    """),
    ("path", """
        DDDDDDDD
        DeDDDDdD
        DDDDDDDD
        DDDDDDDD
        DDDDDeDD
        DDdDDDDD
        DDDDDDDD
        DDDDdDDD
    """),
    ("path_n", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        dddddddd
        DDDDDeDD
        DDdDDDDD
        DDDDDDDD
        DDDDdDDD
    """),
    ("path_s", """
        DDDDDDDD
        DeDDDDdD
        DDDDDDDD
        DDDDDDDD
        dddddddd
        GGGGGGGG
        GGgGGGGG
        GGGGGGGG
    """),
    ("path_w", """
        GGGdDDDD
        GGGdDDdD
        GGGdDDDD
        GgGdDDDD
        GGGdDeDD
        GGGdDDDD
        GGGdDDDD
        GGGddDDD
    """),
    ("path_e", """
        DDDDdGGG
        DeDDdGGG
        DDDDdGGG
        DDDDdGGG
        DDDDdGGG
        DDdDdGgG
        DDDDdGGG
        DDDDdGGG
    """),
    ("path_nw", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        GgGGdddd
        GGGdDeDD
        GGGdDDDD
        GGGdDDDD
        GGGddDDD
    """),
    ("path_ne", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        ddddGGGG
        DDDDdGGG
        DDdDdGgG
        DDDDdGGG
        DDDDdGGG
    """),
    ("path_sw", """
        GGGdDDDD
        GGGdDDdD
        GGGdDDDD
        GgGdDDDD
        GGGGdddd
        GGGGGGGG
        GGgGGGGG
        GGGGGGGG
    """),
    ("path_se", """
        DDDDdGGG
        DeDDdGGG
        DDDDdGGG
        DDDDdGGG
        ddddGGGG
        GGGGGGgG
        GGgGGGGG
        GGGGGGGG
    """),
    ("path_inw", """
        GGGdDDDD
        GGGdDDdD
        GGdDDDDD
        ddDDDDDD
        DDDDDeDD
        DDdDDDDD
        DDDDDDDD
        DDDDdDDD
    """),
    ("path_ine", """
        DDDDdGGG
        DeDDdGGG
        DDDDDdGG
        DDDDDDdd
        DDDDDeDD
        DDdDDDDD
        DDDDDDDD
        DDDDdDDD
    """),
    ("path_isw", """
        DDDDDDDD
        DeDDDDdD
        DDDDDDDD
        DDDDDDDD
        ddDDDeDD
        GGdDDDDD
        GGGdDDDD
        GGGddDDD
    """),
    ("path_ise", """
        DDDDDDDD
        DeDDDDdD
        DDDDDDDD
        DDDDDDDD
        DDDDDedd
        DDdDDdGG
        DDDDdGGG
        DDDDdGGG
    """),
    ("path_v", """
        GGdDDdGG
        GGdDDdGG
        GgdDDdGG
        GGdDedGG
        GGdDDdGG
        GGdDDdgG
        GGdDDdGG
        GGdeDdGG
    """),
    ("path_h", """
        GGGGGgGG
        GGGGGGGG
        dddddddd
        DDDDDeDD
        DeDDDDDD
        dddddddd
        GGgGGGGG
        GGGGGGgG
    """),
    ("path_join", """
        GGdDDdGG
        GGdDDdgG
        GGdDDdGG
        ddDDDDdd
        DDDDDeDD
        DDdDDDDD
        DDDDDDDD
        DDDDdDDD
    """),
    ("water", """
        WWWWWWWW
        WWWWWWWW
        WvvWWWWW
        WWWWWWWW
        WWWWWWWW
        WWWWWWWW
        WWWWWvvW
        WWWWWWWW
    """),
    ("shore_n", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        eeeeeeee
        wwwwwwww
        WWWWWWWW
        WWWWWvvW
        WWWWWWWW
    """),
    ("shore_s", """
        WWWWWWWW
        WWWWWWWW
        WvvWWWWW
        wwwwwwww
        eeeeeeee
        GGGGGGGG
        GGgGGGGG
        GGGGGGGG
    """),
    ("shore_w", """
        GGGewWWW
        GGGewWWW
        GGGewWWW
        GgGewWWW
        GGGewWWW
        GGGewWWW
        GGGewvvW
        GGGewWWW
    """),
    ("shore_e", """
        WWWweGGG
        WWWweGGG
        WvvweGGG
        WWWweGGG
        WWWweGGG
        WWWweGgG
        WWWweGGG
        WWWweGGG
    """),
    ("shore_nw", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        GgGGeeee
        GGGewwww
        GGGewWWW
        GGGewvvW
        GGGewWWW
    """),
    ("shore_ne", """
        GGGGGGGG
        GGGGGgGG
        GGGGGGGG
        eeeeGGGG
        wwwweGGG
        WWWweGgG
        WWWweGGG
        WWWweGGG
    """),
    ("shore_sw", """
        GGGewWWW
        GGGewWWW
        GGGewWWW
        GgGewwww
        GGGGeeee
        GGGGGGGG
        GGgGGGGG
        GGGGGGGG
    """),
    ("shore_se", """
        WWWweGGG
        WWWweGGG
        WvvweGGG
        wwwweGGG
        eeeeGGGG
        GGGGGGgG
        GGgGGGGG
        GGGGGGGG
    """),
    ("shore_inw", """
        GGGewWWW
        GGGewWWW
        GGewWWWW
        eewWWWWW
        wwWWWWWW
        WWWWWWWW
        WWWWWvvW
        WWWWWWWW
    """),
    ("shore_ine", """
        WWWweGGG
        WWWweGGG
        WvvWweGG
        WWWWWwee
        WWWWWWww
        WWWWWWWW
        WWWWWvvW
        WWWWWWWW
    """),
    ("shore_isw", """
        WWWWWWWW
        WWWWWWWW
        WvvWWWWW
        wwWWWWWW
        eewWWWWW
        GGewWWWW
        GGGewvvW
        GGGewWWW
    """),
    ("shore_ise", """
        WWWWWWWW
        WWWWWWWW
        WvvWWWWW
        WWWWWWww
        WWWWWwee
        WWWWweGG
        WWWweGGG
        WWWweGGG
    """),
    ("water_lily", """
        WWWWWWWW
        WWWWWWWW
        WWLLLWWW
        WLkfLlWW
        WLLfLLWW
        WWlLLlWW
        WWWwwWvv
        WWWWWWWW
    """),
    (("tree_tl", "tree_tr", "tree_bl", "tree_br"), """
        GGGGGzzzzzzGGGGG
        GGGzzkkkLLLzzGGG
        GGzkkkkLLLLLLzGG
        GzkkkLLLLLLLLlzG
        GzkkLLLLLLkLLlzG
        zkkLLLLLLkkLLllz
        zkLLLkLLLLLLLllz
        zLLLkkLLLLLLlllz
        zLLLLLLLLLLllllz
        zlLLLLLlLLLllllz
        GzllLLLlLLllllzG
        GGzzlllllllllzGG
        GGGGzzbBBbzzGGGG
        GGGGGGbBBbGGGGGG
        GGGGGbBBBBbGGGGG
        GGGGgggggggGGGGG
    """),
    ("bush", """
        GGGGGGGG
        GGzzzzGG
        GzkkLLzG
        zkkLFLlz
        zkLLLLlz
        zLFLlllz
        GzllllzG
        GgzzzzgG
    """),
    ("pine", """
        GGGzzGGG
        GGzkLzGG
        GzkLLlzG
        GGzkLzGG
        GzkLLlzG
        zkLLLllz
        GzzbBzzG
        GGgbBgGG
    """),
    ("rock", """
        GGGGGGGG
        GGKKKKGG
        GKqqRRKG
        KqqRRRrK
        KqRRRRrK
        KRRRRrrK
        GKKKKKKG
        GggggggG
    """),
    ("stump", """
        GGGGGGGG
        GGGGGGGG
        GGbbbbGG
        GbOeOObG
        GbOOOObG
        GbBBBBbG
        bBBbBBBb
        GgbggbgG
    """),
    ("flowers_red", """
        GGGGGGGG
        GGFGGGGG
        GFyFGGFG
        GgFgGFyF
        GGgGGgFg
        GGGFGGgG
        GGFyFGGG
        GGgFgGGG
    """),
    ("flowers_mixed", """
        GGGGGGGG
        GGXGGGGG
        GXyXGGfG
        GgXgGfyf
        GGgGGgfg
        GGGyGGgG
        GGyFyGGG
        GGgygGGG
    """),
    ("roof_tl", """
        GKKKKKKK
        KQQQQQQQ
        Kppppppp
        KPPPPPPP
        KPPppPPp
        KPPQQPPQ
        KPPPPPPP
        KPPPPPPP
    """),
    ("roof_t", """
        KKKKKKKK
        QQQQQQQQ
        pppppppp
        PPPPPPPP
        pPPppPPp
        QPPQQPPQ
        PPPPPPPP
        PPPPPPPP
    """),
    ("roof_tr", """
        KKKKKKKG
        QQQQQQQK
        pppppppK
        PPPPPPPK
        pPPppPPK
        QPPQQPPK
        PPPPPPPK
        PPPPPPPK
    """),
    ("roof_l", """
        KppPPppP
        KQQPPQQP
        KPPPPPPP
        KPPPPPPP
        KPPppPPp
        KPPQQPPQ
        KPPPPPPP
        KPPPPPPP
    """),
    ("roof_m", """
        PppPPppP
        PQQPPQQP
        PPPPPPPP
        PPPPPPPP
        pPPppPPp
        QPPQQPPQ
        PPPPPPPP
        PPPPPPPP
    """),
    ("roof_r", """
        PppPPppK
        PQQPPQQK
        PPPPPPPK
        PPPPPPPK
        pPPppPPK
        QPPQQPPK
        PPPPPPPK
        PPPPPPPK
    """),
    ("roof_bl", """
        KppPPppP
        KQQPPQQP
        KPPPPPPP
        KPPPPPPP
        KPPppPPp
        KPPPPPPP
        Kppppppp
        KKKKKKKK
    """),
    ("roof_b", """
        PppPPppP
        PQQPPQQP
        PPPPPPPP
        PPPPPPPP
        pPPppPPp
        PPPPPPPP
        pppppppp
        KKKKKKKK
    """),
    ("roof_br", """
        PppPPppK
        PQQPPQQK
        PPPPPPPK
        PPPPPPPK
        pPPppPPK
        PPPPPPPK
        pppppppK
        KKKKKKKK
    """),
    ("roof_chimney", """
        KKKKKKKK
        QQKbbbbK
        ppKBOOBK
        PPKBBBbK
        pPKbbbbK
        QPKBOBbK
        PPKBBBbK
        PPPKKKPP
    """),
    ("wall_l", """
        gbcccccc
        GbBCCCCC
        GbBCCcCC
        GbBCCCCC
        GbBCCCCC
        GbBcCCCC
        GbBCCCCC
        GKrrRrrR
    """),
    ("wall", """
        cccccccc
        CCCCCCCC
        CCCCCcCC
        CCCCCCCC
        CCCCCCCC
        CcCCCCCC
        CCCCCCCC
        rrRrrrRr
    """),
    ("wall_r", """
        ccccccbg
        CCCCCBbG
        CCCCcBbG
        CCCCCBbG
        CCCCCBbG
        CcCCCBbG
        CCCCCBbG
        rRrrrRKG
    """),
    ("wall_window", """
        cccccccc
        CbbbbbbC
        CbvvvWbC
        CbvWWWbC
        CbWWWwbC
        COOOOOOC
        CCCCCCCC
        rrRrrrRr
    """),
    ("wall_door", """
        cccccccc
        CbbbbbbC
        CbOBOBbC
        CbOBOBbC
        CbOBOybC
        CbOBOBbC
        CbOBOBbC
        rbOBOBbr
    """),
    ("fence", """
        GGGGGGGG
        GGGOBGGG
        OOOOBOOO
        bbbOBbbb
        OOOOBOOO
        bbbOBbbb
        GGgOBgGG
        GGGggGGG
    """),
    ("fence_v", """
        GGGObGGG
        GGGObGGG
        GGOOBbGG
        GGOBBbGG
        GGOBBbGG
        GGbbbbGG
        GGGObgGG
        GGGObGGG
    """),
    ("fence_nw", """
        GGGGGGGG
        GGGOBGGG
        GGGOBOOO
        GGGOBbbb
        GGGOBOOO
        GGGOBbbb
        GGGObgGG
        GGGObGGG
    """),
    ("fence_ne", """
        GGGGGGGG
        GGGOBGGG
        OOOOBGGG
        bbbOBGGG
        OOOOBGGG
        bbbOBGGG
        GGgObGGG
        GGGObGGG
    """),
    ("fence_sw", """
        GGGObGGG
        GGGObGGG
        GGGOBOOO
        GGGOBbbb
        GGGOBOOO
        GGGOBbbb
        GGgOBgGG
        GGGggGGG
    """),
    ("fence_se", """
        GGGObGGG
        GGGObGGG
        OOOOBGGG
        bbbOBGGG
        OOOOBGGG
        bbbOBGGG
        GGgOBgGG
        GGGggGGG
    """),
    (("well_top", "well_bottom"), """
        GGGKKGGG
        GGKQQKGG
        GKQPPPKG
        KQPPPPpK
        KKKKKKKK
        GbGGGGbG
        GbBBBBbG
        GbGGyGbG
        GbGGyGbG
        KbKKKKbK
        KqRRRRrK
        KwwwwwwK
        KqRRRRrK
        KRrRRrRK
        GKKKKKKG
        GggggggG
    """),
    ("sign", """
        GGGGGGGG
        GbbbbbbG
        bOOOOOOb
        bObbbOOb
        bOOObbOb
        GbbBBbbG
        GGGBbGGG
        GGgBbgGG
    """),
    ("bridge_n", """
        bbbbbbbb
        OOOOOOOO
        BbBBBbBB
        OOObOOOb
        OOObOOOb
        BOObBOOb
        OOObOOOb
        OOObOOOb
    """),
    ("bridge_s", """
        OOObOOOb
        BOObBOOb
        OOObOOOb
        OOObOOOb
        bbbbbbbb
        OOOOOOOO
        bBbbbBbb
        wwwwwwww
    """),
    ("bridge_v", """
        bOBBBBOb
        bObbbbOb
        bOBBBBOb
        bOBBBBOb
        bObbbbOb
        bOBBBBOb
        bOBBBBOb
        bObbbbOb
    """),
    ("barrel", """
        GGGGGGGG
        GGbbbbGG
        GbOBBObG
        GrrrrrrG
        GbOBBObG
        GrrrrrrG
        GbOBBObG
        GgbbbbgG
    """),
    ("crate", """
        GGGGGGGG
        GbbbbbbG
        bOOOOOOb
        bObOObOb
        bOObbOOb
        bObOObOb
        bOOOOOOb
        gbbbbbbg
    """),
    ("crops", """
        dDDdDDdD
        DLkDDLkD
        dlLdDlLd
        DDDDDDDD
        dDDdDDdD
        DLkDDLkD
        dlLdDlLd
        DDDDDDDD
    """),
    ("logs", """
        GGGGGGGG
        GbbbbbOG
        bBBBBOeO
        bbbbbbOG
        bBBBBOeO
        bbbbbbOG
        bBBBBOeO
        gbbbbbOg
    """),
]


def _grid_rows(text):
    return [line.strip() for line in text.strip().splitlines()]


def _cut_tiles(names, text):
    """Cuts one text grid into its named 8x8 tiles, row by row."""
    rows = _grid_rows(text)
    if isinstance(names, str):
        names = (names,)
    across = len(rows[0]) // TILE
    if (len(rows) % TILE or any(len(row) != across * TILE for row in rows)
            or across * (len(rows) // TILE) != len(names)):
        raise ValueError("grid of %s is not %d tiles of 8x8" % (names[0], len(names)))
    tiles = []
    for index, name in enumerate(names):
        left, top = (index % across) * TILE, (index // across) * TILE
        tiles.append((name, [row[left:left + TILE] for row in rows[top:top + TILE]]))
    return tiles


def sheet_tiles():
    """Every tile of the sheet in order, as (name, eight strings of eight characters)."""
    tiles = [tile for names, text in SHEET for tile in _cut_tiles(names, text)]
    seen = set()
    for name, rows in tiles:
        if name in seen:
            raise ValueError("tile name used twice: " + name)
        seen.add(name)
        for row in rows:
            for char in row:
                if char not in PALETTE:
                    raise ValueError("tile %s uses unknown colour %r" % (name, char))
    return tiles


TILE_INDEX = {name: index for index, (name, _) in enumerate(sheet_tiles())}


def sheet_pixels():
    """The sheet as rows of RGB pixels, 8 wide, tiles stacked top to bottom."""
    return [[PALETTE[char] for char in row] for _, rows in sheet_tiles() for row in rows]


def contact_sheet(per_row=8, scale=6, gap=2):
    """The tiles laid out in rows of per_row, enlarged, on a dark background."""
    tiles = sheet_tiles()
    cell = TILE * scale + gap
    lines = (len(tiles) + per_row - 1) // per_row
    width, height = per_row * cell + gap, lines * cell + gap
    rows = [[(40, 40, 48)] * width for _ in range(height)]
    for index, (_, tile) in enumerate(tiles):
        enlarged = scale_rows([[PALETTE[char] for char in row] for row in tile], scale)
        left = gap + (index % per_row) * cell
        top = gap + (index // per_row) * cell
        for y, row in enumerate(enlarged):
            rows[top + y][left:left + len(row)] = row
    return width, height, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", help="also write an enlarged contact sheet PNG here")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "demo", "tiles", "tiles.bmp")
    pixels = sheet_pixels()
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_bmp(out, TILE, len(pixels), pixels)
    print("%s: %d tiles" % (out, len(pixels) // TILE))
    if args.preview:
        write_png(args.preview, *contact_sheet())
    return 0


if __name__ == "__main__":
    sys.exit(main())
