#pragma once
// The view's pixels, worked out without any state: a map image pixel
// enlarged into zoom x zoom view pixels, the grey grid on the first pixel row
// and column of every cell but those of row and column 0, and where the
// cursor box lies. Words as in map_view.h.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/image.h"
#include "platform/rect.h"
#include "render/tileset.h"

constexpr Rgb kGridGrey{192, 192, 192};

// The side of a cell in view pixels.
constexpr int cellEdge(int zoom)
{
    return kTileSize * zoom;
}

// The view's size for a map image at `zoom`; false when it is no image size.
bool viewSize(const Image& mapImage, int zoom, int& width, int& height);

// Enlarges the map image pixels `pixels` into `view` with their top-left at
// (viewX, viewY), with the grid lines that cross them when `grid`.
void enlargePixels(const Image& mapImage, Image& view, int zoom, bool grid, Rect pixels, int viewX, int viewY);

// The view pixels that the cursor box around the cells `box` covers: its
// outer outline runs along the box's edges, both included.
constexpr Rect cursorBoxPixels(Rect box, int zoom)
{
    const std::int64_t edge = cellEdge(zoom);
    const std::int64_t left = box.x * edge;
    const std::int64_t top = box.y * edge;
    return rectBetween(left, top, left + box.width * edge + 1, top + box.height * edge + 1);
}

// The map image pixels whose view a cursor box around `box` covers, in up to
// four rectangles (`count` of `pieces`; they may overlap). The outlines cover
// the box's cells and reach one view pixel into the next column and row,
// which lie in the first pixel column and row of the map image past the box.
// A box of a cell or two is given whole; around a larger block the outlines
// lie along its sides, three view pixels deep, and a strip of three map image
// pixels along each side covers them at every zoom.
struct PixelsUnderBox {
    std::array<Rect, 4> pieces;
    int count = 0;
};
constexpr PixelsUnderBox pixelsUnderCursorBox(Rect box)
{
    const std::int64_t left = std::int64_t{box.x} * kTileSize;
    const std::int64_t top = std::int64_t{box.y} * kTileSize;
    const std::int64_t right = left + std::int64_t{box.width} * kTileSize + 1;
    const std::int64_t bottom = top + std::int64_t{box.height} * kTileSize + 1;
    if (box.width <= 2 && box.height <= 2) {
        return PixelsUnderBox{{rectBetween(left, top, right, bottom)}, 1};
    }
    constexpr std::int64_t kDepth = 3;
    return PixelsUnderBox{{rectBetween(left, top, right, std::min(top + kDepth, bottom)),
                           rectBetween(left, std::max(bottom - kDepth, top), right, bottom),
                           rectBetween(left, top, std::min(left + kDepth, right), bottom),
                           rectBetween(std::max(right - kDepth, left), top, right, bottom)},
                          4};
}

