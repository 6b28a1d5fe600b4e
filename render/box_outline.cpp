#include "render/box_outline.h"

#include <algorithm>

namespace {

// The line from (x1, y1) to (x2, y2) where it lies inside `clip`.
void drawLineInside(Image& image, PixelRect clip, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                    std::int64_t y2, Rgb colour)
{
    if (x1 != x2 && y1 != y2) {
        return;
    }
    const std::int64_t left = std::max<std::int64_t>(std::min(x1, x2), clip.x);
    const std::int64_t right = std::min<std::int64_t>(std::max(x1, x2), std::int64_t{clip.x} + clip.width - 1);
    const std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), clip.y);
    const std::int64_t bottom = std::min<std::int64_t>(std::max(y1, y2), std::int64_t{clip.y} + clip.height - 1);
    if (left > right || top > bottom) {
        return;
    }
    drawLine(image, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
             static_cast<int>(bottom), colour);
}

PixelRect wholeImage(const Image& image)
{
    return PixelRect{0, 0, image.width, image.height};
}

}  // namespace

void drawClippedLine(Image& image, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                     std::int64_t y2, Rgb colour)
{
    drawLineInside(image, wholeImage(image), x1, y1, x2, y2, colour);
}

void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge)
{
    drawBoxOutlines(image, left, top, edge, wholeImage(image));
}

void drawBoxOutlines(Image& image, std::int64_t left, std::int64_t top, std::int64_t edge,
                     PixelRect clip)
{
    const std::int64_t clipLeft = std::max(clip.x, 0);
    const std::int64_t clipTop = std::max(clip.y, 0);
    const std::int64_t clipRight = std::min<std::int64_t>(std::int64_t{clip.x} + clip.width, image.width);
    const std::int64_t clipBottom = std::min<std::int64_t>(std::int64_t{clip.y} + clip.height, image.height);
    if (clipLeft >= clipRight || clipTop >= clipBottom) {
        return;
    }
    const PixelRect inside{static_cast<int>(clipLeft), static_cast<int>(clipTop),
                           static_cast<int>(clipRight - clipLeft), static_cast<int>(clipBottom - clipTop)};
    const Rgb colours[3] = {kBoxBlack, kBoxWhite, kBoxBlack};
    for (std::int64_t k = 0; k < 3; ++k) {
        const std::int64_t x1 = left + k;
        const std::int64_t y1 = top + k;
        const std::int64_t x2 = left + edge - k;
        const std::int64_t y2 = top + edge - k;
        const Rgb colour = colours[k];
        drawLineInside(image, inside, x1, y1, x2, y1, colour);  // top
        drawLineInside(image, inside, x1, y1, x1, y2, colour);  // left
        drawLineInside(image, inside, x2, y2, x2, y1, colour);  // right, drawn upwards
        drawLineInside(image, inside, x2, y2, x1, y2, colour);  // bottom, drawn leftwards
    }
}
