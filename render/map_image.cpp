#include "render/map_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "render/tileset.h"

Image gMapImage;
Image gTileScratch;

namespace {

bool isInGrid(const TileGrid& tiles, int x, int y)
{
    return x >= 0 && y >= 0 && x < tiles.width && y < tiles.height;
}

// Pixel size of `cells` cells, or 0 when it does not fit an image side.
int cellsToPixels(std::int32_t cells)
{
    const std::int64_t pixels = std::int64_t{cells} * kTileSize;
    if (pixels <= 0 || pixels > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(pixels);
}

// Cuts tile `tile` (rows 8 * tile to 8 * tile + 7, columns 0 to 7) from the
// sheet into `scratch`, reusing its pixels once it has the tile's size and
// format; the pixels of the rectangle off the sheet are zero. A tile wholly
// off the sheet is tested in tile units, so no row number wraps.
bool cutTile(const Image& tileset, std::int64_t tile, Image& scratch)
{
    if (scratch.width != kTileSize || scratch.height != kTileSize || scratch.format != tileset.format) {
        Image fresh;
        if (!createImage(fresh, kTileSize, kTileSize, tileset.format)) {
            return false;
        }
        scratch = std::move(fresh);
    }
    const std::int64_t tilesOnSheet = (std::int64_t{tileset.height} + kTileSize - 1) / kTileSize;
    const bool onSheet = tile >= 0 && tile < tilesOnSheet;
    const std::size_t rowBytes = static_cast<std::size_t>(kTileSize * bytesPerPixel(tileset.format));
    const std::size_t sheetBytes =
        static_cast<std::size_t>(std::min(tileset.width, kTileSize) * bytesPerPixel(tileset.format));
    for (int row = 0; row < kTileSize; ++row) {
        std::uint8_t* out = pixelAt(scratch, 0, row);
        const std::int64_t sheetRow = tile * kTileSize + row;
        std::size_t copied = 0;
        if (onSheet && sheetRow < tileset.height) {
            std::memcpy(out, pixelAt(tileset, 0, static_cast<int>(sheetRow)), sheetBytes);
            copied = sheetBytes;
        }
        std::memset(out + copied, 0, rowBytes - copied);
    }
    return true;
}

// A tile's black cut, copied for the tiles off a sheet without alpha.
constexpr std::uint8_t kBlackTile[kTileBytes] = {};

// The rows to copy into a cell for tile `tile`: its own opaque rows, black
// rows for a tile off a sheet without alpha; nullptr for a tile off a sheet
// with alpha, which is wholly transparent and leaves the cell as it was, and
// for a tile with transparent pixels, which `cutsAndBlends` tells apart.
const std::uint8_t* tileRows(const TileTable& table, std::int64_t tile)
{
    if (tile < 0 || tile >= table.count) {
        return table.sheetHasAlpha ? nullptr : kBlackTile;
    }
    const std::size_t index = static_cast<std::size_t>(tile);
    return index < table.opaque.size() && table.opaque[index] != 0 ? table.rows.data() + index * kTileBytes
                                                                  : nullptr;
}

// A tile on the sheet that is not copied: cut and drawn pixel by pixel.
bool cutsAndBlends(const TileTable& table, std::int64_t tile)
{
    return tile >= 0 && tile < table.count && tileRows(table, tile) == nullptr;
}

// Draws tile `tile` of `tileset` into `image` (24-bit) at cell (x, y): opaque
// tiles replace the cell's pixels, tiles with alpha are blended over them,
// and the parts of the tile off the sheet leave the cell as it was (or black,
// for a sheet without alpha).
void drawTile(const Image& tileset, const TileTable& table, std::int64_t tile, Image& image, int x, int y,
              Image& scratch)
{
    const std::int64_t left = std::int64_t{x} * kTileSize;
    const std::int64_t top = std::int64_t{y} * kTileSize;
    if (left < 0 || top < 0 || left + kTileSize > image.width || top + kTileSize > image.height) {
        return;
    }
    if (const std::uint8_t* rows = tileRows(table, tile)) {
        std::uint8_t* out = pixelAt(image, static_cast<int>(left), static_cast<int>(top));
        for (int row = 0; row < kTileSize; ++row, rows += kTileRowBytes, out += image.stride) {
            std::memcpy(out, rows, kTileRowBytes);
        }
    } else if (cutsAndBlends(table, tile) && cutTile(tileset, tile, scratch)) {
        drawImage(scratch, image, static_cast<int>(left), static_cast<int>(top));
    }
}

// Maps from this many bytes of picture up are drawn on every core.
constexpr std::size_t kParallelPictureBytes = std::size_t{1} << 20;

// Map columns [left, right) of map rows [firstRow, endRow), all within the
// picture.
struct CellBand {
    int left = 0;
    int right = 0;
    int firstRow = 0;
    int endRow = 0;
};

// The cells of a row whose tiles are looked up at once, on the stack: a whole
// row of the widest map.
constexpr int kCellsAtOnce = kMaxMapSide;

// Draws the cells of `band` in the picture's row order: each pixel row of up
// to kCellsAtOnce cells of a row is written from left to right with the
// copied tiles' rows, then those of the cells' tiles that blend are drawn.
void drawCellBand(const Image& tileset, const TileTable& table, const TileGrid& tiles, Image& image,
                  const CellBand& band, Image& scratch)
{
    std::array<const std::uint8_t*, kCellsAtOnce> sources;
    for (int y = band.firstRow; y < band.endRow; ++y) {
        for (int left = band.left; left < band.right; left += kCellsAtOnce) {
            const int count = std::min(band.right - left, kCellsAtOnce);
            bool blends = false;
            for (int i = 0; i < count; ++i) {
                const std::int32_t tile = tiles.at(left + i, y);
                sources[static_cast<std::size_t>(i)] = tileRows(table, tile);
                blends = blends || cutsAndBlends(table, tile);
            }
            for (int row = 0; row < kTileSize; ++row) {
                std::uint8_t* out = pixelAt(image, left * kTileSize, y * kTileSize + row);
                const std::size_t offset = static_cast<std::size_t>(row) * kTileRowBytes;
                for (int i = 0; i < count; ++i, out += kTileRowBytes) {
                    if (const std::uint8_t* source = sources[static_cast<std::size_t>(i)]) {
                        std::memcpy(out, source + offset, kTileRowBytes);
                    }
                }
            }
            for (int x = left; blends && x < left + count; ++x) {
                if (cutsAndBlends(table, tiles.at(x, y))) {
                    drawTile(tileset, table, tiles.at(x, y), image, x, y, scratch);
                }
            }
        }
    }
}

// Draws every column of map rows [firstRow, endRow): the work of one core.
void drawCellRows(const Image& tileset, const TileTable& table, const TileGrid& tiles, Image& image,
                  int firstRow, int endRow, int columns)
{
    Image scratch;
    drawCellBand(tileset, table, tiles, image, CellBand{0, columns, firstRow, endRow}, scratch);
}

// Draws every cell of `tiles` that `image` holds, split into bands of rows,
// one per core for a large picture; a band whose thread cannot be started is
// drawn on the calling thread.
void drawCellsInto(const Image& tileset, const TileTable& table, const TileGrid& tiles, Image& image)
{
    if (isEmpty(image) || image.format != PixelFormat::Rgb24) {
        return;
    }
    const int columns = std::min(tiles.width, image.width / kTileSize);
    const int rows = std::min(tiles.height, image.height / kTileSize);
    if (columns <= 0 || rows <= 0) {
        return;
    }
    const int bands = image.pixels.size() < kParallelPictureBytes
                          ? 1
                          : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                                        static_cast<unsigned>(rows)));
    const auto bandStart = [rows, bands](int band) {
        return static_cast<int>(std::int64_t{rows} * band / bands);
    };
    std::vector<std::thread> workers;
    int band = 1;
    try {
        for (; band < bands; ++band) {
            workers.emplace_back(drawCellRows, std::cref(tileset), std::cref(table), std::cref(tiles),
                                 std::ref(image), bandStart(band), bandStart(band + 1), columns);
        }
    } catch (const std::exception&) {
        drawCellRows(tileset, table, tiles, image, bandStart(band), bandStart(bands), columns);
    }
    drawCellRows(tileset, table, tiles, image, 0, bandStart(1), columns);
    for (std::thread& worker : workers) {
        worker.join();
    }
}

}  // namespace

bool createMapImage(int cellsWide, int cellsHigh)
{
    const int width = cellsToPixels(cellsWide);
    const int height = cellsToPixels(cellsHigh);
    if (width == 0 || height == 0) {
        releaseImage(gMapImage);
        return true;
    }
    // The earlier picture's memory is used again when it is about the size
    // needed: a large map opened again is not first touched page by page.
    return createImage(gMapImage, width, height, PixelFormat::Rgb24);
}

bool drawCell(const TileGrid& tiles, int x, int y)
{
    if (!isInGrid(tiles, x, y) || isEmpty(gMapImage)) {
        return false;
    }
    drawTile(gTileset, gTileTable, tiles.at(x, y), gMapImage, x, y, gTileScratch);
    return true;
}

int drawCellRun(const TileGrid& tiles, int x, int y, int count)
{
    const int left = std::max(x, 0);
    const int right = std::min(x + count, tiles.width);
    if (!isInGrid(tiles, left, y) || right <= left || isEmpty(gMapImage) || right * kTileSize > gMapImage.width ||
        (y + 1) * kTileSize > gMapImage.height) {
        return 0;
    }
    drawCellBand(gTileset, gTileTable, tiles, gMapImage, CellBand{left, right, y, y + 1}, gTileScratch);
    return right - left;
}

bool drawAllCells(const TileGrid& tiles)
{
    if (!isInGrid(tiles, 0, 0) || isEmpty(gMapImage)) {
        return false;
    }
    drawCellsInto(gTileset, gTileTable, tiles, gMapImage);
    return true;
}

bool renderMapImage(const MapDocument& document, const Image& tileset, Image& image)
{
    const int width = cellsToPixels(document.tiles.width);
    const int height = cellsToPixels(document.tiles.height);
    Image picture;
    if (width == 0 || height == 0 || !createImage(picture, width, height, PixelFormat::Rgb24)) {
        return false;
    }
    drawCellsInto(tileset, makeTileTable(tileset), document.tiles, picture);
    image = std::move(picture);
    return true;
}
