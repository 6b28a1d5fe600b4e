/*
 * Builds the reference pictures that tests compare the editor's output against. composeFullView
 * scales the whole map image by nearest neighbour to its view size, then draws the grid and then
 * the cursor box on top. cutCanvasPicture reproduces what a canvas shows for an area of an image:
 * the pixels wrap and everything outside the area is white. Both assign their output only after
 * every step succeeded, leaving it untouched when they return false.
 */
#include "tests/support/reference_view.h"

#include <cstring>
#include <utility>

#include "render/box_outline.h"
#include "render/tileset.h"
#include "render/view_pixels.h"

namespace {

// The grey lines between the cells, one view pixel wide.
void drawGridLines(Image& view, int zoom, int cellsWide, int cellsHigh)
{
    // The cell edge is kept in 64 bits so the products k * edge are compared with the image size
    // before being narrowed to int.
    const std::int64_t edge = cellEdge(zoom);
    // Starts at k = 1, so no line is drawn on the outer border. Stopping inside the image keeps
    // every cast and coordinate in range.
    for (std::int64_t k = 1; k < cellsHigh && k * edge < view.height; ++k) {
        drawLine(view, 0, static_cast<int>(k * edge), view.width - 1, static_cast<int>(k * edge), kGridGrey);
    }
    for (std::int64_t k = 1; k < cellsWide && k * edge < view.width; ++k) {
        drawLine(view, static_cast<int>(k * edge), 0, static_cast<int>(k * edge), view.height - 1, kGridGrey);
    }
}

}  // namespace

bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor, Cell hover, Image& view)
{
    // A hovered cell is a 1×1 box at that cell.
    return composeFullView(mapImage, zoom, gridVisible, withCursor, Rect{hover.x, hover.y, 1, 1}, view);
}

bool composeFullView(const Image& mapImage, int zoom, bool gridVisible, bool withCursor, Rect box, Image& view)
{
    int width = 0;
    int height = 0;
    if (isEmpty(mapImage) || !viewSize(mapImage, zoom, width, height)) {
        return false;
    }
    Image composed;
    if (!resizeNearest(mapImage, composed, width, height)) {
        return false;
    }
    if (gridVisible) {
        // Cell counts are whole tiles of the map image. A map four tiles wide gives k = 1 to 3,
        // three vertical lines.
        drawGridLines(composed, zoom, mapImage.width / kTileSize, mapImage.height / kTileSize);
    }
    if (withCursor) {
        // Turns the box from cells to view pixels and clips the outline to the composed image.
        const std::int64_t edge = cellEdge(zoom);
        drawBoxOutlines(composed, box.x * edge, box.y * edge, box.width * edge, box.height * edge,
                        Rect{0, 0, composed.width, composed.height});
    }
    view = std::move(composed);
    return true;
}

bool cutCanvasPicture(const Image& image, Rect area, Rect rect, Image& out)
{
    Image cut;
    if (!createImage(cut, rect.width, rect.height, PixelFormat::Rgb24)) {
        return false;
    }
    // 0xFF in every byte makes the whole cut white before any image pixel is copied.
    std::memset(cut.pixels.data(), 0xFF, cut.pixels.size());
    const bool hasPixels = !isEmpty(image);
    for (int row = 0; row < rect.height && hasPixels; ++row) {
        const std::int64_t y = std::int64_t{rect.y} + row;
        if (y < area.y || y >= bottomOf(area)) {
            continue;
        }
        for (int column = 0; column < rect.width; ++column) {
            const std::int64_t x = std::int64_t{rect.x} + column;
            if (x < area.x || x >= rightOf(area)) {
                continue;
            }
            // The double modulo wraps negative coordinates too. With x = -1 and width 10: (-1 % 10
            // + 10) % 10 = 9.
            const int imageX = static_cast<int>(((x % image.width) + image.width) % image.width);
            const int imageY = static_cast<int>(((y % image.height) + image.height) % image.height);
            // Three bytes, one Rgb24 pixel.
            std::memcpy(pixelAt(cut, column, row), pixelAt(image, imageX, imageY), 3);
        }
    }
    out = std::move(cut);
    return true;
}
