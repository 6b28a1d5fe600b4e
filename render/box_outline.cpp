/*
 * Draws the cursor box as three nested outlines, each made of four lines and pulled in a pixel per
 * step. Every line is cut to the part of clip that lies on the image before drawLine sees it, so
 * 64-bit coordinates far off the image never reach its int arguments.
 */
#include "render/box_outline.h"

#include <algorithm>

namespace {

// The line from (x1, y1) to (x2, y2) where it lies inside `bounds`.
void drawLineInside(Image& image, Rect bounds, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                    std::int64_t y2, Rgb colour)
{
    // Only horizontal and vertical lines are drawn, so clamping both ends to the bounds keeps the
    // line on its own row or column.
    if (x1 != x2 && y1 != y2) {
        return;
    }
    // The bounds' right and bottom edges are exclusive, hence the -1: a line from x = -5 to x = 20
    // in bounds 0 to 10 wide becomes columns 0 to 9.
    const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), bounds.x);
    const std::int64_t right = std::min(std::max(x1, x2), rightOf(bounds) - 1);
    const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), bounds.y);
    const std::int64_t bottom = std::min(std::max(y1, y2), bottomOf(bounds) - 1);
    if (left > right || top > bottom) {
        return;
    }
    drawLine(image, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
             static_cast<int>(bottom), colour);
}

Rect wholeImage(const Image& image)
{
    return Rect{0, 0, image.width, image.height};
}

}  // namespace

void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge)
{
    drawBoxOutlines(image, left, top, edge, edge, wholeImage(image));
}

void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t width,
                     std::int64_t height, Rect clip)
{
    const Rect bounds = intersection(clip, wholeImage(image));
    if (isEmpty(bounds)) {
        return;
    }
    const Rgb colours[3] = {kBoxBlack, kBoxWhite, kBoxBlack};
    // Each outline includes its far edge: with left 0 and width 8, k = 0 covers columns 0 to 8, k
    // = 1 covers 1 to 7, and k = 2 covers 2 to 6.
    for (std::int64_t k = 0; k < 3; ++k) {
        const std::int64_t x1 = left + k;
        const std::int64_t y1 = top + k;
        const std::int64_t x2 = left + width - k;
        const std::int64_t y2 = top + height - k;
        const Rgb colour = colours[k];
        drawLineInside(image, bounds, x1, y1, x2, y1, colour);  // top
        drawLineInside(image, bounds, x1, y1, x1, y2, colour);  // left
        drawLineInside(image, bounds, x2, y2, x2, y1, colour);  // right, drawn upwards
        drawLineInside(image, bounds, x2, y2, x1, y2, colour);  // bottom, drawn leftwards
    }
}
