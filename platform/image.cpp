#include "platform/image.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The part of [start, start + length) that lies inside [0, limit), one axis of
// a clipped rectangle, as half-open 64-bit bounds so huge coordinates cannot
// overflow.
struct Interval {
    std::int64_t begin = 0;
    std::int64_t end = 0;
};

Interval clipInterval(std::int64_t start, std::int64_t length, std::int64_t limit)
{
    Interval interval{std::max<std::int64_t>(start, 0), std::min<std::int64_t>(start + length, limit)};
    if (interval.end < interval.begin) {
        interval.end = interval.begin;
    }
    return interval;
}

// Copies `count` pixels between rows of possibly different formats, without
// blending: alpha 255 is added or alpha dropped as needed.
void copyPixels(const std::uint8_t* source, PixelFormat sourceFormat, std::uint8_t* target,
                PixelFormat targetFormat, std::int64_t count)
{
    if (sourceFormat == targetFormat) {
        std::memcpy(target, source, static_cast<std::size_t>(count) * bytesPerPixel(sourceFormat));
        return;
    }
    if (sourceFormat == PixelFormat::Rgb24) {
        for (std::int64_t i = 0; i < count; ++i, source += 3, target += 4) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            target[3] = 255;
        }
        return;
    }
    for (std::int64_t i = 0; i < count; ++i, source += 4, target += 3) {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
    }
}

// Blends `count` Rgba32 source pixels over target pixels, keeping the target's alpha.
void blendPixels(const std::uint8_t* source, std::uint8_t* target, int targetBpp, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i, source += 4, target += targetBpp) {
        const unsigned a = source[3];
        const unsigned inverse = 255 - a;
        target[0] = static_cast<std::uint8_t>((source[0] * a + target[0] * inverse) / 255);
        target[1] = static_cast<std::uint8_t>((source[1] * a + target[1] * inverse) / 255);
        target[2] = static_cast<std::uint8_t>((source[2] * a + target[2] * inverse) / 255);
    }
}

// Writes `colour` into `count` pixels `step` bytes apart; drawn pixels are opaque.
void fillPixels(std::uint8_t* target, int bpp, std::int64_t count, std::int64_t step, Rgb colour)
{
    for (std::int64_t i = 0; i < count; ++i, target += step) {
        target[0] = colour.r;
        target[1] = colour.g;
        target[2] = colour.b;
        if (bpp == 4) {
            target[3] = 255;
        }
    }
}

// Buffers from this size up (views of the largest maps) come straight from the
// system and are first touched when they are zeroed.
constexpr std::size_t kHugePageAdviceBytes = std::size_t{32} << 20;

// Asks the system to back the buffer with huge pages where it can: the first
// touch of a view of a hundred megabytes then takes a few dozen page faults
// instead of tens of thousands, which otherwise cost several times the
// building of the view.
void adviseHugePages(std::uint8_t* data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (size >= kHugePageAdviceBytes && end > begin) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace

int bytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::Rgba32 ? 4 : 3;
}

bool isEmpty(const Image& image)
{
    return image.width <= 0 || image.height <= 0 || image.pixels.empty();
}

bool hasAlpha(const Image& image)
{
    return image.format == PixelFormat::Rgba32;
}

bool createImage(Image& image, int width, int height, PixelFormat format)
{
    if (width <= 0 || height <= 0) {
        releaseImage(image);
        return false;
    }
    const std::uint64_t bpp = static_cast<std::uint64_t>(bytesPerPixel(format));
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 3) / 4 * 4;
    const std::uint64_t total = stride * static_cast<std::uint64_t>(height);
    if (total > kMaxImageBytes) {
        releaseImage(image);
        return false;
    }
    // Views are rebuilt at the same size again and again: reusing the buffer
    // spares a fresh allocation of up to a hundred megabytes each time. A
    // buffer far larger than needed is given back instead.
    if (image.pixels.capacity() / 2 > total) {
        releaseImage(image);
    }
    try {
        if (image.pixels.capacity() < total) {
            releaseImage(image);
            image.pixels.reserve(static_cast<std::size_t>(total));
            adviseHugePages(image.pixels.data(), static_cast<std::size_t>(total));
        }
        image.pixels.assign(static_cast<std::size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        releaseImage(image);
        return false;
    }
    image.width = width;
    image.height = height;
    image.format = format;
    image.stride = static_cast<std::size_t>(stride);
    return true;
}

void releaseImage(Image& image)
{
    image.pixels.clear();
    image.pixels.shrink_to_fit();
    image.width = 0;
    image.height = 0;
    image.stride = 0;
}

std::uint8_t* pixelAt(Image& image, int x, int y)
{
    return image.pixels.data() + static_cast<std::size_t>(y) * image.stride +
           static_cast<std::size_t>(x) * bytesPerPixel(image.format);
}

const std::uint8_t* pixelAt(const Image& image, int x, int y)
{
    return image.pixels.data() + static_cast<std::size_t>(y) * image.stride +
           static_cast<std::size_t>(x) * bytesPerPixel(image.format);
}

bool resizeNearest(const Image& source, Image& destination, int width, int height)
{
    if (isEmpty(source) || &source == &destination) {
        return false;
    }
    if (!createImage(destination, width, height, source.format)) {
        return false;
    }
    const int bpp = bytesPerPixel(source.format);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bpp;
    const bool wholeFactor = width % source.width == 0;
    const int factor = width / source.width;
    int previousRow = -1;
    for (int y = 0; y < height; ++y) {
        const int sourceY = static_cast<int>(static_cast<std::int64_t>(y) * source.height / height);
        std::uint8_t* target = pixelAt(destination, 0, y);
        if (sourceY == previousRow) {
            std::memcpy(target, target - destination.stride, rowBytes);
            continue;
        }
        previousRow = sourceY;
        const std::uint8_t* row = pixelAt(source, 0, sourceY);
        if (width == source.width) {
            std::memcpy(target, row, rowBytes);
        } else if (wholeFactor) {
            for (int x = 0; x < source.width; ++x, row += bpp) {
                for (int k = 0; k < factor; ++k) {
                    for (int c = 0; c < bpp; ++c) {
                        *target++ = row[c];
                    }
                }
            }
        } else {
            for (int x = 0; x < width; ++x, target += bpp) {
                const std::int64_t sourceX = static_cast<std::int64_t>(x) * source.width / width;
                std::memcpy(target, row + sourceX * bpp, static_cast<std::size_t>(bpp));
            }
        }
    }
    return true;
}

void drawImage(const Image& source, Image& target, int x, int y)
{
    if (isEmpty(source) || isEmpty(target) || &source == &target) {
        return;
    }
    const Interval columns = clipInterval(x, source.width, target.width);
    const Interval rows = clipInterval(y, source.height, target.height);
    const std::int64_t count = columns.end - columns.begin;
    if (count <= 0) {
        return;
    }
    const int sourceX = static_cast<int>(columns.begin - x);
    for (std::int64_t ty = rows.begin; ty < rows.end; ++ty) {
        const std::uint8_t* from = pixelAt(source, sourceX, static_cast<int>(ty - y));
        std::uint8_t* to = pixelAt(target, static_cast<int>(columns.begin), static_cast<int>(ty));
        if (hasAlpha(source)) {
            blendPixels(from, to, bytesPerPixel(target.format), count);
        } else {
            copyPixels(from, source.format, to, target.format, count);
        }
    }
}

void drawLine(Image& image, int x1, int y1, int x2, int y2, Rgb colour)
{
    if (isEmpty(image) || (x1 != x2 && y1 != y2)) {
        return;
    }
    const int bpp = bytesPerPixel(image.format);
    if (y1 == y2) {
        if (y1 < 0 || y1 >= image.height) {
            return;
        }
        const std::int64_t low = std::min(x1, x2);
        const Interval columns = clipInterval(low, std::int64_t{std::max(x1, x2)} - low + 1, image.width);
        if (columns.begin >= columns.end) {
            return;
        }
        fillPixels(pixelAt(image, static_cast<int>(columns.begin), y1), bpp, columns.end - columns.begin, bpp,
                   colour);
        return;
    }
    if (x1 < 0 || x1 >= image.width) {
        return;
    }
    const std::int64_t low = std::min(y1, y2);
    const Interval rows = clipInterval(low, std::int64_t{std::max(y1, y2)} - low + 1, image.height);
    if (rows.begin >= rows.end) {
        return;
    }
    fillPixels(pixelAt(image, x1, static_cast<int>(rows.begin)), bpp, rows.end - rows.begin,
               static_cast<std::int64_t>(image.stride), colour);
}
