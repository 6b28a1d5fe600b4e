#include "render/map_image.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/map_view.h"
#include "render/tileset.h"

Image gMapImage;
Image gTileScratch;

namespace {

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

// Draws tile `tile` of `tileset` into `image` at cell (x, y): opaque tiles
// replace the cell's pixels, tiles with alpha are blended over them, and the
// parts of the tile off the sheet leave the cell as it was (or black, for an
// opaque sheet).
void drawTile(const Image& tileset, std::int64_t tile, Image& image, int x, int y, Image& scratch)
{
    const std::int64_t left = std::int64_t{x} * kTileSize;
    const std::int64_t top = std::int64_t{y} * kTileSize;
    if (left < 0 || top < 0 || left >= image.width || top >= image.height) {
        return;
    }
    if (!cutTile(tileset, tile, scratch)) {
        return;
    }
    drawImage(scratch, image, static_cast<int>(left), static_cast<int>(top));
}

}  // namespace

bool createMapImage()
{
    releaseImage(gMapImage);
    invalidateView();
    const int width = cellsToPixels(gDocument.width);
    const int height = cellsToPixels(gDocument.height);
    return width == 0 || height == 0 || createImage(gMapImage, width, height, PixelFormat::Rgb24);
}

bool drawCell(int x, int y)
{
    if (!isOnMap(gDocument, x, y) || isEmpty(gMapImage)) {
        return false;
    }
    drawTile(gTileset, gDocument.tiles.at(x, y), gMapImage, x, y, gTileScratch);
    markCellChanged(x, y);
    return true;
}

bool redrawAllCells()
{
    for (int x = 0; x < gDocument.tiles.width; ++x) {
        for (int y = 0; y < gDocument.tiles.height; ++y) {
            drawCell(x, y);
        }
    }
    return refreshView();
}

bool renderMapImage(const MapDocument& document, const Image& tileset, Image& image)
{
    const int width = cellsToPixels(document.tiles.width);
    const int height = cellsToPixels(document.tiles.height);
    Image picture;
    if (width == 0 || height == 0 || !createImage(picture, width, height, PixelFormat::Rgb24)) {
        return false;
    }
    Image scratch;
    for (int x = 0; x < document.tiles.width; ++x) {
        for (int y = 0; y < document.tiles.height; ++y) {
            drawTile(tileset, document.tiles.at(x, y), picture, x, y, scratch);
        }
    }
    image = std::move(picture);
    return true;
}
