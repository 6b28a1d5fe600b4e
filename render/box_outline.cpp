#include "render/box_outline.h"

#include <algorithm>


void drawClippedLine(Image& image, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                     std::int64_t y2, Rgb colour)
{
    if (x1 != x2 && y1 != y2) {
        return;
    }
    const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), 0);
    const std::int64_t right = std::min<std::int64_t>(std::max(x1, x2), image.width - 1);
    const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::max(y1, y2), image.height - 1);
    if (left > right || top > bottom) {
        return;
    }
    drawLine(image, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
             static_cast<int>(bottom), colour);
}

void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge)
{
    const Rgb colours[3] = {kBoxBlack, kBoxWhite, kBoxBlack};
    for (std::int64_t k = 0; k < 3; ++k) {
        const std::int64_t x1 = left + k;
        const std::int64_t y1 = top + k;
        const std::int64_t x2 = left + edge - k;
        const std::int64_t y2 = top + edge - k;
        const Rgb colour = colours[k];
        drawClippedLine(image, x1, y1, x2, y1, colour);  // top
        drawClippedLine(image, x1, y1, x1, y2, colour);  // left
        drawClippedLine(image, x2, y2, x2, y1, colour);  // right, drawn upwards
        drawClippedLine(image, x2, y2, x1, y2, colour);  // bottom, drawn leftwards
    }
}
