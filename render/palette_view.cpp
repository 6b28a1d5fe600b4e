/*
 * Rebuilds the palette picture on each drawPalette call. The tile sheet is enlarged by nearest
 * neighbour into gPaletteImage, copied onto the white surface made by createPaletteSurface, and
 * outlined at the current tile. The whole surface is then presented on the canvas remembered at
 * creation. Until createPaletteSurface succeeds, the surface is empty and drawPalette shows
 * nothing.
 */
#include "render/palette_view.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "render/box_outline.h"
#include "render/tileset.h"

Image gPaletteImage;
Image gPaletteSurface;

namespace {

// One tile's edge in palette pixels: 8 x 3 = 24.
constexpr int kPaletteTileEdge = kTileSize * kPaletteScale;

CanvasId gPaletteCanvas = 0;

// gPaletteImage becomes the tile sheet enlarged kPaletteScale times, or empty
// when that is no image size.
void buildPaletteImage()
{
    // Sizes are worked out in 64 bits so that a sheet wider or taller than a third of INT_MAX is
    // refused instead of overflowing.
    const std::int64_t width = std::int64_t{gTileset.width} * kPaletteScale;
    const std::int64_t height = std::int64_t{gTileset.height} * kPaletteScale;
    if (isEmpty(gTileset) || width > std::numeric_limits<int>::max() ||
        height > std::numeric_limits<int>::max() ||
        !resizeNearest(gTileset, gPaletteImage, static_cast<int>(width),
                       static_cast<int>(height))) {
        // Emptied on failure, so no enlargement of an earlier sheet remains.
        releaseImage(gPaletteImage);
    }
}

}  // namespace

void createPaletteSurface(CanvasId canvas, int width, int height)
{
    gPaletteCanvas = canvas;
    releaseImage(gPaletteSurface);
    if (createImage(gPaletteSurface, width, height, PixelFormat::Rgb24)) {
        // Every byte 0xFF makes each 24-bit pixel white; this runs only when the surface could be
        // created.
        std::memset(gPaletteSurface.pixels.data(), 0xFF, gPaletteSurface.pixels.size());
    }
}

void releasePaletteSurface()
{
    releaseImage(gPaletteSurface);
}

void drawPalette(std::int32_t currentTile)
{
    // Rebuilt on every draw, so a sheet changed through setTileset shows at once.
    buildPaletteImage();
    if (isEmpty(gPaletteSurface)) {
        return;
    }
    drawImage(gPaletteImage, gPaletteSurface, 0, 0);
    // Computed in 64 bits: tile 5 lies at 5 x 24 = 120 palette pixels down the single column of
    // tiles.
    const std::int64_t top = std::int64_t{currentTile} * kPaletteTileEdge;
    drawBoxOutlines(gPaletteSurface, 0, top, kPaletteTileEdge - 1);
    const Rect whole{0, 0, gPaletteSurface.width, gPaletteSurface.height};
    presentCanvas(gPaletteCanvas, gPaletteSurface, whole, whole);
}
