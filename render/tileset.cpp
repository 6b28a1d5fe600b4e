/*
 * Keeps the tile sheet together with a per-tile table made whenever the sheet is set. Tiles are 8
 * x 8 cuts stacked down the sheet's left edge. Each cut is tested for full opacity, and an opaque
 * cut's rows are copied out as RGB. setTileset rebuilds the table from the stored sheet, so the
 * two stay in step. When memory runs short, no tile is marked opaque.
 */
#include "render/tileset.h"

#include <cstring>
#include <new>

#include "platform/image_file.h"

namespace {

Image gSheet;
TileTable gTable;

// Whether every pixel of the tile's cut is opaque: its rows and columns on
// the sheet all have alpha 255, and none lies off the sheet (a cut is
// transparent there).
bool cutIsOpaque(const Image& sheet, std::int64_t tile)
{
    // Without alpha every tile counts as opaque, even a partial last one, whose missing pixels
    // copyTileRows leaves black.
    if (!hasAlpha(sheet)) {
        return true;
    }
    // Pixels off the sheet count as transparent: with height 20, tile 2 needs rows 16 to 23, and
    // 24 > 20 gives false.
    if (sheet.width < kTileSize || (tile + 1) * kTileSize > sheet.height) {
        return false;
    }
    for (int row = 0; row < kTileSize; ++row) {
        const std::uint8_t* pixel = pixelAt(sheet, 0, static_cast<int>(tile * kTileSize + row));
        for (int column = 0; column < kTileSize; ++column, pixel += 4) {
            // Pixels are read four bytes apart, with alpha as the fourth byte.
            if (pixel[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// The tile's 24-bit rows: its pixels on the sheet without their alpha, black off it.
void copyTileRows(const Image& sheet, std::int64_t tile, std::uint8_t* out)
{
    const int bpp = bytesPerPixel(sheet.format);
    // Columns past a narrow sheet's edge keep the zeros the rows were filled with, so they stay
    // black.
    const int columns = sheet.width < kTileSize ? sheet.width : kTileSize;
    for (int row = 0; row < kTileSize; ++row, out += kTileRowBytes) {
        const std::int64_t sheetRow = tile * kTileSize + row;
        if (sheetRow >= sheet.height) {
            continue;
        }
        const std::uint8_t* pixel = pixelAt(sheet, 0, static_cast<int>(sheetRow));
        for (int column = 0; column < columns; ++column, pixel += bpp) {
            std::memcpy(out + column * 3, pixel, 3);
        }
    }
}

}  // namespace

const Image& gTileset = gSheet;
const TileTable& gTileTable = gTable;

TileTable makeTileTable(const Image& sheet)
{
    TileTable table;
    table.sheetHasAlpha = hasAlpha(sheet);
    if (isEmpty(sheet)) {
        return table;
    }
    // Rounds up, so a partial strip is a tile: a height of 20 gives 3.
    const std::int64_t count = (std::int64_t{sheet.height} + kTileSize - 1) / kTileSize;
    table.count = count;
    try {
        table.opaque.assign(static_cast<std::size_t>(count), 0);
        table.rows.assign(static_cast<std::size_t>(count) * kTileBytes, 0);
    } catch (const std::bad_alloc&) {
        table.opaque = std::vector<std::uint8_t>();
        table.rows = std::vector<std::uint8_t>();
        return table;
    }
    for (std::int64_t tile = 0; tile < count; ++tile) {
        if (cutIsOpaque(sheet, tile)) {
            table.opaque[static_cast<std::size_t>(tile)] = 1;
            copyTileRows(sheet, tile, table.rows.data() + static_cast<std::size_t>(tile) * kTileBytes);
        }
    }
    return table;
}

void setTileset(Image sheet)
{
    // The sheet is stored before its table is made, so the table describes the stored image.
    gSheet = std::move(sheet);
    gTable = makeTileTable(gSheet);
}

void releaseTileset()
{
    setTileset(Image{});
}

Result loadTileset()
{
    Image sheet;
    // Returns before setTileset, so the current sheet and table stay as they are.
    if (Result loaded = loadImageFile(kTilesetPath, sheet); !loaded) {
        return loaded;
    }
    setTileset(std::move(sheet));
    return {};
}
