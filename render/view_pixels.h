#pragma once
// The view's pixels, worked out without any state: a map image pixel
// enlarged into zoom x zoom view pixels, the grey grid on the first pixel row
// and column of every cell but those of row and column 0, and where the
// cursor box lies. Words as in map_view.h.

#include <array>

#include "platform/image.h"

constexpr Rgb kGridGrey{192, 192, 192};

// The side of a cell in view pixels.
int cellEdge(int zoom);

// The view's size for a map image at `zoom`; false when it is no image size.
bool viewSize(const Image& mapImage, int zoom, int& width, int& height);

// Enlarges the map image pixels `pixels` into `view` with their top-left at
// (viewX, viewY), with the grid lines that cross them when `grid`.
void enlargePixels(const Image& mapImage, Image& view, int zoom, bool grid, Rect pixels, int viewX, int viewY);

// The view pixels that the cursor box around the cells `box` covers: its
// outer outline runs along the box's edges, both included.
Rect cursorBoxPixels(Rect box, int zoom);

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
PixelsUnderBox pixelsUnderCursorBox(Rect box);

