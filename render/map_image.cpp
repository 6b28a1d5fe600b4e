#include "render/map_image.h"

#include <limits>

#include "render/map_view.h"
#include "render/tileset.h"

Image gMapImage;
Image gTileScratch;

namespace {

std::uint64_t gCellsDrawn = 0;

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
// sheet into `scratch`; the pixels of the rectangle off the sheet are zero. A
// tile wholly off the sheet is tested in tile units, so no row number wraps.
bool cutTile(const Image& tileset, std::int64_t tile, Image& scratch)
{
    const std::int64_t tilesOnSheet = (std::int64_t{tileset.height} + kTileSize - 1) / kTileSize;
    Image cut;
    if (tile >= 0 && tile < tilesOnSheet) {
        const int top = static_cast<int>(tile * kTileSize);
        if (!cutRect(tileset, 0, top, kTileSize, kTileSize, cut)) {
            return false;
        }
    } else if (!createImage(cut, kTileSize, kTileSize, tileset.format)) {
        return false;
    }
    scratch = std::move(cut);
    return true;
}

}  // namespace

void createMapImage()
{
    releaseImage(gMapImage);
    const int width = cellsToPixels(gDocument.width);
    const int height = cellsToPixels(gDocument.height);
    if (width > 0 && height > 0) {
        createImage(gMapImage, width, height, PixelFormat::Rgb24);
    }
    invalidateView();
}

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

void drawCell(int x, int y)
{
    if (!isOnMap(gDocument, x, y) || isEmpty(gMapImage)) {
        return;
    }
    drawTile(gTileset, gDocument.tiles.at(x, y), gMapImage, x, y, gTileScratch);
    ++gCellsDrawn;
    markCellChanged(x, y);
}

void redrawAllCells()
{
    for (int x = 0; x < gDocument.tiles.width; ++x) {
        for (int y = 0; y < gDocument.tiles.height; ++y) {
            drawCell(x, y);
        }
    }
    refreshView();
}

std::uint64_t drawnCellCount()
{
    return gCellsDrawn;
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
