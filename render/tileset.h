#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/result.h"

constexpr int kTileSize = 8;
constexpr const char* kTilesetPath = "tiles/tiles.bmp";

// How the tiles of a sheet are drawn, decided once per tile when the sheet is
// set: a tile whose 8 x 8 cut has no transparent pixel (every tile of a sheet
// without alpha, the parts off the sheet black) is drawn by copying its rows,
// kept here as 24-bit pixels; the others are blended pixel by pixel.
struct TileTable {
    bool sheetHasAlpha = false;
    std::int64_t count = 0;             // tiles with at least one row on the sheet
    std::vector<std::uint8_t> opaque;   // per tile: 1 when it has no transparent pixel
    std::vector<std::uint8_t> rows;     // per tile, kTileBytes: its 8 rows of 8 RGB pixels
};

constexpr std::size_t kTileRowBytes = kTileSize * 3;
constexpr std::size_t kTileBytes = kTileRowBytes * kTileSize;

// The table of `sheet`; without opaque tiles when the memory cannot be had
// for their rows, so that every tile is then blended.
TileTable makeTileTable(const Image& sheet);

// The tile sheet and its table; set only through setTileset and loadTileset.
extern const Image& gTileset;
extern const TileTable& gTileTable;

// `sheet` becomes the tile sheet.
void setTileset(Image sheet);
void releaseTileset();

// Reads "tiles/tiles.bmp" (BMP or PNG, recognised by content) into gTileset;
// on failure gTileset stays as it was.
Result loadTileset();
