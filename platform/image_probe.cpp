/*
 * Reads and writes single pixels and copies rectangles out of images, building on pixelAt,
 * drawLine and createImage from image.h.
 */
#include "platform/image_probe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// There is no bounds check: x and y must lie inside the image, as pixelAt requires.
Rgb pixelColour(const Image& image, int x, int y)
{
    const std::uint8_t* p = pixelAt(image, x, y);
    return Rgb{p[0], p[1], p[2]};
}

// Coordinates off the image are ignored, because drawLine clips.
void setPixelColour(Image& image, int x, int y, Rgb colour)
{
    // A line of one pixel.
    drawLine(image, x, y, x, y, colour);
}

bool cutRect(const Image& source, int x, int y, int width, int height, Image& destination)
{
    if (&source == &destination || !createImage(destination, width, height, source.format)) {
        return false;
    }
    // The part of the rectangle on the source, in 64 bits: x + width may
    // pass the range of int.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, source.width);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, source.height);
    // An empty source, or a rectangle wholly off it, leaves the zeroed image; for x = -2 and width
    // 5 on a 4-wide source, source columns 0 to 2 land at destination column 2.
    if (isEmpty(source) || left >= right) {
        return true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(right - left) * bytesPerPixel(source.format);
    for (std::int64_t sy = top; sy < bottom; ++sy) {
        std::memcpy(pixelAt(destination, static_cast<int>(left - x), static_cast<int>(sy - y)),
                    pixelAt(source, static_cast<int>(left), static_cast<int>(sy)), rowBytes);
    }
    return true;
}
