#include "render/view_pixels.h"

#include <algorithm>
#include <cstring>
#include <limits>


namespace {

constexpr int kRgbBytes = 3;

void fillGrey(std::uint8_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, pixels += kRgbBytes) {
        pixels[0] = kGridGrey.r;
        pixels[1] = kGridGrey.g;
        pixels[2] = kGridGrey.b;
    }
}

// Each of `count` pixels of `source` becomes `zoom` pixels of `target`. Every
// target pixel but the last is stored as four bytes, the fourth of which the
// next pixel overwrites: one store instead of three.
template <int kZoom>
void expandRowBy(const std::uint8_t* source, std::uint8_t* target, int count, int zoom)
{
    if (count <= 0) {
        return;
    }
    const int copies = kZoom > 0 ? kZoom : zoom;
    for (int i = 0; i < count; ++i, source += kRgbBytes) {
        const std::uint8_t bytes[4] = {source[0], source[1], source[2], 0};
        const int wide = i + 1 < count ? copies : copies - 1;
        for (int k = 0; k < wide; ++k, target += kRgbBytes) {
            std::memcpy(target, bytes, 4);
        }
    }
    std::memcpy(target, source - kRgbBytes, kRgbBytes);
}

// The editor's zooms get a loop with a fixed copy count, which the compiler
// unrolls; a step of the pen at x3 is mostly this loop.
void expandRow(const std::uint8_t* source, std::uint8_t* target, int count, int zoom)
{
    switch (zoom) {
    case 1:
        std::memcpy(target, source, static_cast<std::size_t>(count) * kRgbBytes);
        break;
    case 2:
        expandRowBy<2>(source, target, count, zoom);
        break;
    case 3:
        expandRowBy<3>(source, target, count, zoom);
        break;
    default:
        expandRowBy<0>(source, target, count, zoom);
        break;
    }
}

}  // namespace

bool viewSize(const Image& mapImage, int zoom, int& width, int& height)
{
    const std::int64_t w = std::int64_t{mapImage.width} * zoom;
    const std::int64_t h = std::int64_t{mapImage.height} * zoom;
    if (zoom < 1 || w <= 0 || h <= 0 || w > std::numeric_limits<int>::max() ||
        h > std::numeric_limits<int>::max()) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Each source row is expanded once, gets its vertical grid pixels, and is then
// copied into the other rows of its block; a row on a horizontal grid line is
// grey from end to end.
void enlargePixels(const Image& mapImage, Image& view, int zoom, bool grid, Rect pixels, int viewX, int viewY)
{
    if (isEmpty(pixels)) {
        return;
    }
    const int x0 = pixels.x;
    const int y0 = pixels.y;
    const int x1 = pixels.x + pixels.width;
    const int y1 = pixels.y + pixels.height;
    const int cellsWide = mapImage.width / kTileSize;
    const int cellsHigh = mapImage.height / kTileSize;
    const int count = pixels.width;
    const std::size_t rowBytes = static_cast<std::size_t>(count) * zoom * kRgbBytes;
    const int firstLine = std::max(1, (x0 + kTileSize - 1) / kTileSize);
    const std::size_t blockBytes = view.stride * static_cast<std::size_t>(zoom);
    const std::uint8_t* source = pixelAt(mapImage, x0, y0);
    std::uint8_t* first = pixelAt(view, viewX, viewY);
    for (int sy = y0; sy < y1; ++sy, source += mapImage.stride, first += blockBytes) {
        expandRow(source, first, count, zoom);
        if (grid) {
            for (int c = firstLine; c < cellsWide && c * kTileSize < x1; ++c) {
                fillGrey(first + static_cast<std::size_t>(c * kTileSize - x0) * zoom * kRgbBytes, 1);
            }
        }
        for (int r = 1; r < zoom; ++r) {
            std::memcpy(first + static_cast<std::size_t>(r) * view.stride, first, rowBytes);
        }
        const int mapRow = sy / kTileSize;
        if (grid && sy % kTileSize == 0 && mapRow >= 1 && mapRow < cellsHigh) {
            fillGrey(first, static_cast<std::size_t>(count) * zoom);
        }
    }
}
